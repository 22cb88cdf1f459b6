// Cost of one whole repaint of a main-window button face.
//
// PR_BENCH_ITERATIONS=N fixes the iteration count, so that an instruction
// count (valgrind --tool=callgrind --toggle-collect='*repaintOnce*') is the
// same from run to run.

#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/fonts.h"
#include "platform/system_colors.h"
#include "xp_button/xp_button.h"

namespace {

// The using declarations make the two state members public here, so that refresh() can set a look
// directly, with no mouse events to send.
struct Bench : XpB {
    using XpB::XpB;
    using XpB::IsHover;
    using XpB::IsPressed;
};

enum Look { Rest, Hovered, Pressed };

// clang-format off
struct Case { const char *name; int w; int h; const char *caption; Look look; };
// Lives for the whole run, which the registered lambdas rely on: they keep references to these
// entries.
constexpr Case kCases[] = {
    { "refresh/88x22_rest",    88, 22, "Что это?", Rest    },
    { "refresh/88x22_hovered", 88, 22, "Что это?", Hovered },
    { "refresh/88x22_pressed", 88, 22, "Что это?", Pressed },
    { "refresh/16x16_rest",    16, 16, "?",        Rest    },
    { "refresh/16x16_hovered", 16, 16, "?",        Hovered },
    { "refresh/16x16_pressed", 16, 16, "?",        Pressed },
};
// clang-format on

// Out of line, so that a profiler can count exactly the timed repaints.
[[gnu::noinline]] void repaintOnce(Bench &button)
{
    button.Refresh();
}

void refresh(benchmark::State &state, const Case &c)
{
    // Everything up to the loop is setup and stays out of the timing; a fresh button is built on
    // every call, so no state passes from one case to the next.
    Bench button(nullptr, QStringLiteral("XpB1"));
    button.setFont(platform::font(platform::FontKind::Regular));
    button.setGeometry(0, 0, c.w, c.h);
    platform::PropertyBag bag;
    bag.write(QStringLiteral("Caption"), QString::fromUtf8(c.caption), QString());
    bag.write(QStringLiteral("ButtonStyle"), 3, 2);
    bag.write(QStringLiteral("XPDefaultColors"), false, 1);
    bag.write(QStringLiteral("XPColor_Pressed"), platform::BgrColor(0x00FF8080), platform::BgrColor(0x80000014));
    bag.write(QStringLiteral("XPColor_Hover"), platform::BgrColor(0x00C0C0FF), platform::BgrColor(0x80000016));
    button.restore(bag);
    // At most one of the two is 1, and Rest leaves both at 0.
    button.IsHover = c.look == Hovered ? 1 : 0;
    button.IsPressed = c.look == Pressed ? 1 : 0;
    for (auto _ : state) {
        repaintOnce(button);
        benchmark::DoNotOptimize(button.surface().constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, whose constructor picks the platform plugin; a platform
    // named by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setPalette(platform::standardPalette());
    platform::loadFonts();
    // Gives 0 when the variable is unset or not a number, and then the library chooses the
    // iteration count itself.
    const int iterations = qEnvironmentVariableIntValue("PR_BENCH_ITERATIONS");
    for (const Case &c : kCases) {
        // The lambda runs only later, in RunSpecifiedBenchmarks, after this loop has ended; the
        // reference stays good because it names an element of kCases, not a loop copy.
        auto *b = benchmark::RegisterBenchmark(c.name, [&c](benchmark::State &state) { refresh(state, c); });
        if (iterations > 0)
            b->Iterations(iterations);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
