// The window's resident memory across a check. The main window is up, a
// report window is opened on a generated file of А2 newspaper pages, checks
// it through prepress-check and is closed; the resident memory after its
// close is compared with that before it opened. The check runs in another
// process, so what it leaves in the window is the report alone (goal:
// within 2 MiB). The last line is the ratio, after over before.

#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "check_window/report_window.h"
#include "layout_rules/layout_rules.h"
#include "main_window/main_window.h"
#include "tests/pdf_check/fixture.h"
#include "bench/support/window_bench.h"

namespace {

namespace fs = std::filesystem;

const layout_rules::Selection kNewspaper { 0, 0, 1 };
constexpr int kPages = 12;

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Bench {
    Glavn glavn;
    fs::path file;
    double before = 0, after = 0;

    Bench()
    {
        glavn.Form_Load();
        glavn.show();
        file = fs::temp_directory_path() / ("check-memory-" + std::to_string(::getpid()) + ".pdf");
        fixture::Document document;
        document.pages.assign(kPages, fixture::conformingPage(layout_rules::conditionsOf(kNewspaper)));
        std::string error;
        if (!fixture::write(document, file, &error))
            std::fprintf(stderr, "check-memory-bench: %s\n", error.c_str());
    }
    ~Bench() { fs::remove(file); }

    // One report window's whole life: open, check, show its first page, close.
    bool checkOnce()
    {
        auto *report = new check_window::ReportWindow(&glavn, file, {});
        report->show();
        QSignalSpy finished(report, &check_window::ReportWindow::checkFinished);
        QSignalSpy gone(report, &QObject::destroyed);
        report->startCheck(kNewspaper);
        if (!finished.wait(600000))
            return false;
        const bool checked = report->report().checked;
        report->close();
        if (!gone.wait(60000))
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return checked;
    }
};

Bench *g_bench = nullptr;

void residentAfterCheck(benchmark::State &state)
{
    // A first check fills the caches every later one shares (fonts of the
    // report window, its styles): the comparison starts after it.
    if (!g_bench->checkOnce()) {
        state.SkipWithError("the check did not end with a report");
        return;
    }
    ::malloc_trim(0);
    g_bench->before = residentMiB();
    for (auto _ : state)
        if (!g_bench->checkOnce()) {
            state.SkipWithError("the check did not end with a report");
            return;
        }
    ::malloc_trim(0);
    g_bench->after = residentMiB();
    state.counters["before_MiB"] = g_bench->before;
    state.counters["after_MiB"] = g_bench->after;
}

} // namespace

BENCHMARK(residentAfterCheck)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const auto app = bench_window::application(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Bench bench;
        g_bench = &bench;
        benchmark::RunSpecifiedBenchmarks();
        g_bench = nullptr;
        if (bench.before > 0 && bench.after > 0) {
            std::printf("resident memory of the window: %.2f MiB before a check, %.2f MiB after it closed "
                        "(%+.2f MiB)\n",
                        bench.before, bench.after, bench.after - bench.before);
            std::printf("window resident memory after a check over before ratio %.3f\n",
                        bench.after / bench.before);
        }
    }
    benchmark::Shutdown();
    return 0;
}
