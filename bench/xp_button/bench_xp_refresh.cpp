// Cost of one whole repaint of a main-window button face.

#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/fonts.h"
#include "platform/system_colors.h"
#include "xp_button/xp_button.h"

namespace {

struct Bench : XpB {
    using XpB::XpB;
    using XpB::IsHover;
    using XpB::IsPressed;
};

enum Look { Rest, Hovered, Pressed };

void refresh(benchmark::State &state, int w, int h, const char *caption, Look look)
{
    Bench button(nullptr, QStringLiteral("XpB1"));
    button.setFont(platform::font(platform::FontKind::Regular));
    button.setGeometry(0, 0, w, h);
    platform::PropertyBag bag;
    bag.write(QStringLiteral("Caption"), QString::fromUtf8(caption), QString());
    bag.write(QStringLiteral("ButtonStyle"), 3, 2);
    bag.write(QStringLiteral("XPDefaultColors"), false, 1);
    bag.write(QStringLiteral("XPColor_Pressed"), platform::BgrColor(0x00FF8080), platform::BgrColor(0x80000014));
    bag.write(QStringLiteral("XPColor_Hover"), platform::BgrColor(0x00C0C0FF), platform::BgrColor(0x80000016));
    button.restore(bag);
    button.IsHover = look == Hovered ? 1 : 0;
    button.IsPressed = look == Pressed ? 1 : 0;
    for (auto _ : state) {
        button.Refresh();
        benchmark::DoNotOptimize(button.surface().constBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(refresh, 88x22_rest, 88, 22, "Что это?", Rest);
BENCHMARK_CAPTURE(refresh, 88x22_hovered, 88, 22, "Что это?", Hovered);
BENCHMARK_CAPTURE(refresh, 88x22_pressed, 88, 22, "Что это?", Pressed);
BENCHMARK_CAPTURE(refresh, 16x16_rest, 16, 16, "?", Rest);
BENCHMARK_CAPTURE(refresh, 16x16_hovered, 16, 16, "?", Hovered);
BENCHMARK_CAPTURE(refresh, 16x16_pressed, 16, 16, "?", Pressed);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setPalette(platform::standardPalette());
    platform::loadFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
