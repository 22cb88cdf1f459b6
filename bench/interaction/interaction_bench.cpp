// Each user action of the selection panel, from the control's change (which
// runs its handler at once) until the window, schematic included, has been
// repainted into an offscreen image. Every timed iteration really changes the
// selection; the way back, where one is needed, is not timed.

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "main_window/main_window.h"
#include "platform/form.h"
#include "platform/message_box.h"

namespace {

// clang-format off
enum Press  { UniSet = 0, RondoSet = 1 };
// The values are list indices handed straight to Combo3, so they start at 1 and must match the
// order of its entries.
enum Format { A2 = 1, A3 = 2, A4 = 3 };
// clang-format on

int g_messages = 0;

// Each benchmark builds its own Window, so a selection left by one never becomes the starting
// point of the next.
struct Window {
    Glavn glavn;
    QImage image;

    Window()
    {
        glavn.Form_Load();
        glavn.show();
        // Sized after the form is loaded and shown, and reused by every repaint, so no timed pass
        // pays for allocating an image.
        image = QImage(glavn.size(), QImage::Format_ARGB32_Premultiplied);
    }
    void repaint() { glavn.render(&image); }
};

// g_messages runs on through the whole process, so the count is a difference: 5 before and 8 now
// gives 3. It is the total of all iterations, not a figure for each.
void finish(benchmark::State &state, int messagesBefore)
{
    state.counters["messages"] = g_messages - messagesBefore;
}

void renderOnly(benchmark::State &state)
{
    Window w;
    for (auto _ : state)
        w.repaint();
}

void pickPress(benchmark::State &state)
{
    Window w;
    const int before = g_messages;
    int press = UniSet;
    for (auto _ : state) {
        // The first pass selects RondoSet and later ones alternate. The toggle follows this local
        // variable and does not read the control back.
        press = press == UniSet ? RondoSet : UniSet;
        w.glavn.Combo1->setListIndex(press);
        w.repaint();
    }
    finish(state, before);
}

void pickWidth(benchmark::State &state)
{
    Window w;
    const int before = g_messages;
    int width = 0;
    for (auto _ : state) {
        // Runs 1, 2, 0, 1 and so on, so neighbouring passes never set the same index.
        width = (width + 1) % 3;
        w.glavn.Combo2->setListIndex(width);
        w.repaint();
    }
    finish(state, before);
}

void pickFormat(benchmark::State &state)
{
    Window w;
    const int before = g_messages;
    int format = A3;
    for (auto _ : state) {
        format = format == A3 ? A2 : A3;
        w.glavn.Combo3->setListIndex(format);
        w.repaint();
    }
    finish(state, before);
}

void pickA4(benchmark::State &state)
{
    Window w;
    const int before = g_messages;
    for (auto _ : state) {
        w.glavn.Combo3->setListIndex(A4);
        w.repaint();
        // The return to А3 is repainted too while the clock is stopped, so the next timed pass
        // starts from a fully drawn А3 window.
        state.PauseTiming();
        w.glavn.Combo3->setListIndex(A3);
        w.repaint();
        state.ResumeTiming();
    }
    finish(state, before);
}

void pickMagazineOption(benchmark::State &state)
{
    Window w;
    // Chosen before the message count is taken and before the loop, so neither the time nor the
    // counter includes the move to А4.
    w.glavn.Combo3->setListIndex(A4);
    const int before = g_messages;
    bool pinHoles = false;
    for (auto _ : state) {
        pinHoles = !pinHoles;
        (pinHoles ? w.glavn.Option4 : w.glavn.Option3)->setValue(true);
        w.repaint();
    }
    finish(state, before);
}

// The same cascades without the repaint: how much of a selection is the rules.
void pickPressRulesOnly(benchmark::State &state)
{
    Window w;
    int press = UniSet;
    for (auto _ : state) {
        press = press == UniSet ? RondoSet : UniSet;
        w.glavn.Combo1->setListIndex(press);
    }
}

void pickA4RulesOnly(benchmark::State &state)
{
    Window w;
    // Both directions are timed here, so one iteration covers two selections, unlike pickA4; the
    // label says so in the output.
    for (auto _ : state) {
        w.glavn.Combo3->setListIndex(A4);
        w.glavn.Combo3->setListIndex(A3);
    }
    state.SetLabel("А4 and back to А3");
}

} // namespace

BENCHMARK(renderOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(pickPress)->Unit(benchmark::kMicrosecond);
BENCHMARK(pickWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(pickFormat)->Unit(benchmark::kMicrosecond);
BENCHMARK(pickA4)->Unit(benchmark::kMicrosecond);
BENCHMARK(pickMagazineOption)->Unit(benchmark::kMicrosecond);
BENCHMARK(pickPressRulesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(pickA4RulesOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Qt reads this variable while QApplication is constructed, so it has to be set first. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::applyApplicationLook();
    // Installed before any Window loads its form, since finish() reports from the count kept here.
    platform::setMessageBoxHandler([](const platform::MessageCall &) { ++g_messages; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
