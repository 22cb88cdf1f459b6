// How the main window answers a selection while a PDF check runs. Each
// timed iteration posts a change of a list to the window's event loop, as
// the window system hands over a click, and ends once its handler has run
// and the window, schematic included, has been repainted into an offscreen
// image; whatever the check posted to the event loop before it is processed
// first, as it would be. The check is the window's own: a report window
// opened the way a dropped file opens one, its check thread, the shared pool
// of rendering processes, on a generated file of А2 newspaper pages, started
// again whenever it ends, and no iteration is timed while none runs. The
// reference is the same with the report window open and idle. The two take
// turns; the last line is the ratio of their medians (goal: at most 1.5).

#include <QEventLoop>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "check_window/check_window.h"
#include "check_window/process_slots.h"
#include "check_window/report_window.h"
#include "layout_rules/layout_rules.h"
#include "main_window/main_window.h"
#include "tests/pdf_check/fixture.h"
#include "bench/support/interleaved.h"
#include "bench/support/window_bench.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// clang-format off
enum Format { A2 = 1, A3 = 2 };
// clang-format on

const layout_rules::Selection kNewspaper { 0, 0, A2 };

// Pages enough for every process of the pool to render several in turn, so
// that a check is mostly rendering, not starting or ending.
int pageCount()
{
    return std::max(24, 8 * check_window::ProcessSlots::shared().size());
}

// What the engine is doing, seen from a wrapper around the production one.
std::atomic<int> g_checksRunning { 0 };
std::atomic<int> g_engineCalls { 0 };
std::atomic<int> g_checksEnded { 0 };
std::atomic<long long> g_checkNanoseconds { 0 };

void watchEngine()
{
    const check_window::Engine production = check_window::engine();
    check_window::setEngine(
        { [production](const fs::path &file, const layout_rules::Selection &selection,
                       const pdf_check::Progress &progress, const std::atomic<bool> *cancel) {
             ++g_engineCalls;
             ++g_checksRunning;
             const auto start = Clock::now();
             pdf_check::Report report = production.check(file, selection, progress, cancel);
             if (!(cancel && cancel->load())) {
                 g_checkNanoseconds += std::chrono::nanoseconds(Clock::now() - start).count();
                 ++g_checksEnded;
             }
             --g_checksRunning;
             --g_engineCalls;
             return report;
         },
          [production](const fs::path &file, int page, double pixelsPerMm, pdf_check::RgbImage *image,
                       const std::atomic<bool> *cancel, std::string *error) {
              ++g_engineCalls;
              const bool drawn = production.renderPage(file, page, pixelsPerMm, image, cancel, error);
              --g_engineCalls;
              return drawn;
          } });
}

// Runs the event loop until ready() holds, in short slices.
template<typename Ready> void spinUntil(Ready ready)
{
    while (!ready()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Bench {
    Glavn glavn;
    QImage image;
    fs::path folder;
    fs::path file;
    check_window::ReportWindow *report = nullptr;
    bool keepChecking = false;
    int turn = 0;
    std::vector<double> idle, duringCheck; // seconds, every timed iteration

    Bench()
    {
        glavn.Form_Load();
        glavn.show();
        image = QImage(glavn.size(), QImage::Format_ARGB32_Premultiplied);

        std::string pattern = (fs::temp_directory_path() / "responsiveness-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        file = folder / "newspaper.pdf";
        fixture::Document document;
        document.pages.assign(std::size_t(pageCount()),
                              fixture::conformingPage(layout_rules::conditionsOf(kNewspaper)));
        std::string error;
        if (!fixture::write(document, file, &error)) {
            std::fprintf(stderr, "responsiveness-bench: %s\n", error.c_str());
            std::abort();
        }

        watchEngine();
        // Opened as a dropped file opens it; its check is stopped at once,
        // the timed turns start their own.
        check_window::checkFile(&glavn, file, kNewspaper, [] { return kNewspaper; });
        report = glavn.findChild<check_window::ReportWindow *>();
        if (!report)
            std::abort();
        QObject::connect(report, &check_window::ReportWindow::checkFinished, report, [this] {
            if (keepChecking)
                report->startCheck(kNewspaper);
        });
        stopChecking();
    }

    ~Bench()
    {
        stopChecking();
        delete report;
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void startChecking()
    {
        keepChecking = true;
        if (!report->isChecking())
            report->startCheck(kNewspaper);
        spinUntil([] { return g_checksRunning > 0; });
    }

    // Until the machine is quiet again: no check, no page being drawn.
    void stopChecking()
    {
        keepChecking = false;
        report->cancelCheck();
        spinUntil([this] { return !report->isChecking() && g_engineCalls == 0; });
    }

    // One change of the selection, posted, until the window is repainted.
    double changeSelection()
    {
        ++turn;
        QEventLoop loop;
        const auto start = Clock::now();
        QMetaObject::invokeMethod(
            &glavn,
            [&] {
                switch (turn % 3) {
                case 0:
                    glavn.Combo1->setListIndex(turn % 2);
                    break;
                case 1:
                    glavn.Combo2->setListIndex((turn / 3) % 3);
                    break;
                default:
                    glavn.Combo3->setListIndex(turn % 2 ? A2 : A3);
                    break;
                }
                glavn.render(&image);
                loop.quit();
            },
            Qt::QueuedConnection);
        loop.exec();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

Bench *g_bench = nullptr;

void selectionRepaint(benchmark::State &state, bool duringCheck)
{
    Bench &b = *g_bench;
    std::vector<double> &times = duringCheck ? b.duringCheck : b.idle;
    if (duringCheck)
        b.startChecking();
    for (auto _ : state) {
        // Between two checks none runs: wait for the next one.
        if (duringCheck && g_checksRunning == 0)
            spinUntil([] { return g_checksRunning > 0; });
        const double seconds = b.changeSelection();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    if (duringCheck)
        b.stopChecking();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile90(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() * 9 / 10];
}

} // namespace

BENCHMARK_CAPTURE(selectionRepaint, idle, false)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(selectionRepaint, during_check, true)
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    const auto app = bench_window::application(argc, argv);

    // Turns of the two in random order, five of each unless told otherwise,
    // so that a change in the machine's load falls on both.
    bench_support::initializeInterleaved(argc, argv, { "--benchmark_repetitions=5" });
    {
        Bench bench;
        g_bench = &bench;
        benchmark::RunSpecifiedBenchmarks();
        g_bench = nullptr;

        const double idle = median(bench.idle), busy = median(bench.duringCheck);
        const int ended = g_checksEnded;
        if (idle > 0 && busy > 0) {
            std::printf("selection to repaint: median %.2f ms without a check, %.2f ms during one (90th "
                        "percentile %.2f and %.2f ms); %d А2 pages, %d rendering processes at most, %u cores, "
                        "%d checks ended, %.1f s each\n",
                        idle * 1e3, busy * 1e3, percentile90(bench.idle) * 1e3,
                        percentile90(bench.duringCheck) * 1e3, pageCount(),
                        check_window::ProcessSlots::shared().size(), std::thread::hardware_concurrency(), ended,
                        ended > 0 ? g_checkNanoseconds * 1e-9 / ended : 0.0);
            std::printf("window repaint during a check over without one ratio %.2f\n", busy / idle);
        }
    }
    benchmark::Shutdown();
    return 0;
}
