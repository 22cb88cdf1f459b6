// Painting a window label and a frame in the regular strike and in the
// overstruck bold (drawn twice, measured with widened advances), into an
// offscreen image, to show what the second pass costs.

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/frame.h"
#include "platform/label.h"

namespace {

// Plain UTF-8 bytes, so it has to go through QString::fromUtf8 before a widget can show it.
const char *const kPhones = "Тел.: (495) 123-45-67, 123-45-68, 123-45-69";

void paintLabel(benchmark::State &state, platform::FontKind kind)
{
    // Never shown: render() paints a widget whether it is visible or not, so no window system
    // takes part in the figures.
    QWidget host;
    auto *label = new platform::Label(&host, "Label31", { 90, 7200, 2985, 465 }, QString::fromUtf8(kPhones),
                                      0x8000000Fu, 0x80000012u, platform::font(kind), false);
    // Made before the loop, so its allocation is not timed, and sized from the built label, not
    // from the numbers passed to it.
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        label->render(&image);
        // constBits() reads the pixels without the deep copy that bits() could cause on a shared
        // image.
        benchmark::DoNotOptimize(image.constBits());
    }
}

void paintFrame(benchmark::State &state, platform::FontKind kind)
{
    QWidget host;
    auto *frame = new platform::Frame(&host, "Frame1", { 180, 90, 2445, 645 },
                                      QString::fromUtf8("Виды печатных машин:"), platform::font(kind));
    QImage image(frame->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

// Captures run before main, so they hold only the font kind; the font itself is asked for inside
// the benchmark, once QApplication exists.
BENCHMARK_CAPTURE(paintLabel, regular, platform::FontKind::Regular);
BENCHMARK_CAPTURE(paintLabel, overstruckBold, platform::FontKind::Bold);
BENCHMARK_CAPTURE(paintFrame, regular, platform::FontKind::Regular);
BENCHMARK_CAPTURE(paintFrame, overstruckBold, platform::FontKind::Bold);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::applyApplicationLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
