// The whole check against Ghostscript alone: a generated 24-page А2
// newspaper and a 16-page А4 magazine, each page half CMYK photograph at
// 200 ppi and half text columns, checked by pdf_check::check() for their
// selections at the default resolution. The reference is Ghostscript
// writing the same pages with the same arguments and the same number of
// processes; ours adds reading the structure and the content, reading each
// page's raster and every rule on it. The two run in turns, as do one
// process and eight; the peak memory of this process during the check is
// set against the pages in flight. Also the check with total ink as the
// mean over 15 × 15 mm against the darkest pixel it replaced, and one
// process of the check against MuPDF's mutool drawing the newspaper in CMYK.
// Prints the ratios last.

#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <atomic>
#include <map>
#include <thread>

#include "bench/support/publication.h"
#include "pdf_check/check.h"
#include "pdf_check/render.h"
#include "pdf_check/rules.h"
#include "pdf_check/structure.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

using namespace bench_publication;

fs::path fixtureFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "pdf-render-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

double pixelsPerMm()
{
    return pdf_check::RenderOptions {}.pixelsPerMm;
}

// Ghostscript alone, with the arguments renderInk gives it, on the same page
// ranges.
void ghostscriptAlone(const fs::path &file, int pageCount, int jobs)
{
    const fs::path out = fixtureFolder() / "reference";
    fs::create_directories(out);
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "-r%.4f", pixelsPerMm() * 25.4);
    std::vector<pid_t> pids;
    for (int j = 0; j < jobs; ++j) {
        const int first = 1 + pageCount * j / jobs, last = pageCount * (j + 1) / jobs;
        std::vector<std::string> args
            = { "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dPrinted", "-sDEVICE=pamcmyk32",
                // as renderInk renders a file of device colours only
                "-dUseFastColor=true", resolution, "-dFirstPage=" + std::to_string(first),
                "-dLastPage=" + std::to_string(last),
                "-sOutputFile=" + (out / ("ref-" + std::to_string(j) + "-%d.pam")).string(), "-f", file.string() };
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "gs", nullptr, nullptr, argv.data(), environ) == 0)
            pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

void clearReference()
{
    std::error_code ec;
    fs::remove_all(fixtureFolder() / "reference", ec);
}

// Resident memory of this process: now, and the peak since the last reset.
double statusMiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field))) / 1024;
    return 0;
}
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::map<std::string, std::vector<double>> g_seconds;
std::map<std::string, double> g_peakMiB;
std::map<std::string, bool> g_fastColour;

template<typename F> double seconds(F &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string key(const Publication &p, const char *what, int jobs)
{
    return std::string(p.name) + "/" + what + "/" + std::to_string(jobs);
}

// The whole check of the publication; returns the peak memory above the
// start, in MiB.
double checkOurs(benchmark::State &state, const Publication &p, const fs::path &file, int jobs)
{
    pdf_check::CheckOptions options;
    options.render.jobs = jobs;
    // Freed pages of an earlier run stay in the heap unless returned.
    ::malloc_trim(0);
    resetPeakMemory();
    const double before = statusMiB("VmRSS:");
    const pdf_check::Report report = pdf_check::check(file, p.selection, options);
    if (!report.checked)
        state.SkipWithError(report.refusal.c_str());
    else if (int(report.rules.size()) <= 10 || report.pageCount != p.pages)
        state.SkipWithError("the report lacks rules or pages");
    const double peak = statusMiB("VmHWM:") - before;
    benchmark::DoNotOptimize(report.rules.data());
    return peak;
}

// One page's CMYK raster, as each process hands it over.
double pageMiB(const Publication &p)
{
    const double ppm = pixelsPerMm();
    return std::lround((p.trimWidth + 2 * kMargin) * ppm) * std::lround((p.trimHeight + 2 * kMargin) * ppm) * 4.0
        / (1 << 20);
}

// Ours and Ghostscript alone in turns, the order swapped each time, so that
// both meet the same load of a shared machine. The time reported is ours.
void againstGhostscript(benchmark::State &state, const Publication *p)
{
    const int jobs = int(state.range(0));
    const fs::path file = makePublication(*p, fixtureFolder());
    static int turn = 0;
    for (auto _ : state) {
        double reference = 0, ours = 0, peak = 0;
        auto runReference = [&] {
            reference = seconds([&] { ghostscriptAlone(file, p->pages, jobs); });
            clearReference();
        };
        auto runOurs = [&] { ours = seconds([&] { peak = checkOurs(state, *p, file, jobs); }); };
        if (turn++ % 2) {
            runOurs();
            runReference();
        } else {
            runReference();
            runOurs();
        }
        state.SetIterationTime(ours);
        g_seconds[key(*p, "gs", jobs)].push_back(reference);
        g_seconds[key(*p, "ours", jobs)].push_back(ours);
        state.counters["gs_alone_s"] = reference;
        state.counters["peak_MiB"] = peak;
    }
}

// One process against eight, in turns likewise, and the same for
// Ghostscript alone, to tell the machine's limit from ours; the time
// reported is eight processes of ours.
void oneAgainstEight(benchmark::State &state, const Publication *p)
{
    const fs::path file = makePublication(*p, fixtureFolder());
    for (auto _ : state) {
        double peakOne = 0, peakEight = 0;
        const double one = seconds([&] { peakOne = checkOurs(state, *p, file, 1); });
        const double eight = seconds([&] { peakEight = checkOurs(state, *p, file, 8); });
        g_seconds[key(*p, "gs", 1)].push_back(seconds([&] { ghostscriptAlone(file, p->pages, 1); }));
        clearReference();
        g_seconds[key(*p, "gs-scaling", 8)].push_back(seconds([&] { ghostscriptAlone(file, p->pages, 8); }));
        clearReference();
        state.SetIterationTime(eight);
        g_seconds[key(*p, "ours", 1)].push_back(one);
        g_seconds[key(*p, "ours-scaling", 8)].push_back(eight);
        g_peakMiB[key(*p, "ours", 1)] = std::max(g_peakMiB[key(*p, "ours", 1)], peakOne);
        g_peakMiB[key(*p, "ours", 8)] = std::max(g_peakMiB[key(*p, "ours", 8)], peakEight);
        state.counters["one_process_s"] = one;
        state.counters["peak_MiB"] = peakEight;
    }
}

// MuPDF drawing the same pages in CMYK at the same resolution, one
// process: a renderer that only draws. False when mutool is not installed.
bool mutoolAlone(const fs::path &file)
{
    const fs::path out = fixtureFolder() / "reference";
    fs::create_directories(out);
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%.4f", pixelsPerMm() * 25.4);
    std::vector<std::string> args = { "mutool",     "draw",     "-q",
                                      "-r",         resolution, "-c",
                                      "cmyk",       "-o",       (out / "mupdf-%d.pam").string(),
                                      file.string() };
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "mutool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool g_noMutool = false;

void againstMupdf(benchmark::State &state, const Publication *p)
{
    const fs::path file = makePublication(*p, fixtureFolder());
    static int turn = 0;
    for (auto _ : state) {
        double reference = 0, ours = 0;
        bool drawn = true;
        auto runReference = [&] {
            reference = seconds([&] { drawn = mutoolAlone(file); });
            clearReference();
        };
        auto runOurs = [&] { ours = seconds([&] { checkOurs(state, *p, file, 1); }); };
        if (turn++ % 2) {
            runOurs();
            runReference();
        } else {
            runReference();
            runOurs();
        }
        if (!drawn) {
            g_noMutool = true;
            state.SkipWithError("mutool draw is not installed (Debian package mupdf-tools)");
            return;
        }
        state.SetIterationTime(ours);
        g_seconds[key(*p, "mupdf", 1)].push_back(reference);
        g_seconds[key(*p, "ours-vs-mupdf", 1)].push_back(ours);
        state.counters["mutool_s"] = reference;
    }
}

// Today's total ink: the darkest pixel inside the BleedBox, marks left out.
double darkestPixel(const pdf_check::PageBoxes &b, const pdf_check::InkMap &ink,
                    const std::vector<pdf_check::RectMm> &marks)
{
    const pdf_check::RectMm &box = b.bleed;
    const double ppm = ink.pixelsPerMm, px = 1 / ppm;
    const int c0 = std::max(0, int(std::ceil((box.left + px) * ppm - 0.5)));
    const int c1 = std::min(ink.width - 1, int(std::floor((box.right - px) * ppm - 0.5)));
    const int r0 = std::max(0, int(std::ceil(ink.height - 0.5 - (box.top - px) * ppm)));
    const int r1 = std::min(ink.height - 1, int(std::floor(ink.height - 0.5 - (box.bottom + px) * ppm)));
    int percent[256];
    for (int v = 0; v < 256; ++v)
        percent[v] = pdf_check::InkMap::percent(std::uint8_t(v));
    int best = 0;
    for (int r = r0; r <= r1; ++r) {
        const double y = (ink.height - r - 0.5) / ppm;
        const std::uint8_t *q = ink.pixel(c0, r);
        for (int col = c0; col <= c1; ++col, q += 4) {
            const int total = percent[q[0]] + percent[q[1]] + percent[q[2]] + percent[q[3]];
            if (total <= best)
                continue;
            const double x = (col + 0.5) / ppm;
            if (std::any_of(marks.begin(), marks.end(), [&](const pdf_check::RectMm &m) {
                    return x >= m.left && x <= m.right && y >= m.bottom && y <= m.top;
                }))
                continue;
            best = total;
        }
    }
    return best;
}

// The mean over 15 × 15 mm against the darkest pixel on every page's ink,
// each in the thread that received the page; with the whole check's time
// of the same run this gives the check as it was over the check as it is.
void totalInkMeasures(benchmark::State &state, const Publication *p)
{
    const fs::path file = makePublication(*p, fixtureFolder());
    pdf_check::FileStructure structure;
    std::string refusal;
    if (!pdf_check::readStructure(file, &structure, &refusal)) {
        state.SkipWithError(refusal.c_str());
        return;
    }
    const layout_rules::Conditions conditions = layout_rules::conditionsOf(p->selection);
    for (auto _ : state) {
        std::atomic<long long> meanNs { 0 }, darkestNs { 0 };
        const double check = seconds([&] { checkOurs(state, *p, file, 8); });
        pdf_check::RenderOptions options;
        options.jobs = 8;
        options.deviceColoursOnly = pdf_check::deviceColoursOnly(*structure.pdf);
        pdf_check::RenderError error;
        const bool ok = pdf_check::renderInk(
            file, p->pages, options,
            [&](int page, pdf_check::InkMap &&ink) {
                const pdf_check::PageBoxes &b = structure.pages.at(std::size_t(page - 1));
                const pdf_check::rules::CropMarks marks = pdf_check::rules::cropMarksRule(b, ink);
                auto ns = [](auto &&work) {
                    const auto start = std::chrono::steady_clock::now();
                    work();
                    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now()
                                                                                - start)
                        .count();
                };
                // The page's mapping read once before either is timed.
                benchmark::DoNotOptimize(darkestPixel(b, ink, marks.marks));
                meanNs += ns([&] {
                    benchmark::DoNotOptimize(pdf_check::rules::totalInkAdvice(b, ink, marks.marks, conditions));
                });
                darkestNs += ns([&] { benchmark::DoNotOptimize(darkestPixel(b, ink, marks.marks)); });
            },
            nullptr, &error);
        if (!ok) {
            state.SkipWithError(error.sentence.c_str());
            return;
        }
        state.SetIterationTime(check);
        g_seconds[key(*p, "check-now", 8)].push_back(check);
        g_seconds[key(*p, "mean", 8)].push_back(meanNs * 1e-9);
        g_seconds[key(*p, "darkest", 8)].push_back(darkestNs * 1e-9);
        g_fastColour[p->name] = options.deviceColoursOnly;
    }
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of the ratios of runs made in turns, which a drifting load
// of the machine spoils less than a ratio of medians.
double pairedRatio(const std::string &over, const std::string &under)
{
    const auto a = g_seconds.find(over), b = g_seconds.find(under);
    if (a == g_seconds.end() || b == g_seconds.end() || a->second.size() != b->second.size())
        return 0;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a->second.size(); ++i)
        ratios.push_back(a->second[i] / b->second[i]);
    return median(ratios);
}

void printRatios()
{
    const int cores = int(std::thread::hardware_concurrency());
    auto m = [](const std::string &k) {
        auto it = g_seconds.find(k);
        return it == g_seconds.end() ? 0.0 : median(it->second);
    };
    const double onePage = pageMiB(kNewspaper);
    std::printf("cores %d, %.2f mm a pixel, one А2 page %.1f MiB\n", cores, 1 / pixelsPerMm(), onePage);
    for (const Publication *p : { &kNewspaper, &kMagazine }) {
        const double ratio = pairedRatio(key(*p, "ours", 8), key(*p, "gs", 8));
        if (ratio > 0)
            std::printf(
                "pdf %s check over Ghostscript alone ratio %.2f (medians %.2f s and %.2f s, 8 processes)\n",
                p->name, ratio, m(key(*p, "ours", 8)), m(key(*p, "gs", 8)));
    }
    for (const Publication *p : { &kNewspaper, &kMagazine }) {
        const auto now = g_seconds.find(key(*p, "check-now", 8));
        if (now == g_seconds.end())
            continue;
        // Both measures' whole time, as if none of it overlapped the render
        // nor ran beside another page's: the most the mean can cost.
        std::vector<double> ratios;
        for (std::size_t i = 0; i < now->second.size(); ++i) {
            const double mean = g_seconds[key(*p, "mean", 8)][i], darkest = g_seconds[key(*p, "darkest", 8)][i];
            ratios.push_back(now->second[i] / (now->second[i] - mean + darkest));
        }
        std::printf(
            "pdf %s check with the 15 mm mean over the darkest pixel ratio %.2f (check %.2f s; over %d pages "
            "the mean %.3f s, the darkest pixel %.3f s of CPU; ink without colour management: %s)\n",
            p->name, median(ratios), m(key(*p, "check-now", 8)), p->pages, m(key(*p, "mean", 8)),
            m(key(*p, "darkest", 8)), g_fastColour[p->name] ? "yes" : "no");
    }
    if (g_noMutool)
        std::printf("pdf newspaper check over mutool draw: skipped, mutool is not installed (Debian package "
                    "mupdf-tools)\n");
    const double overMupdf = pairedRatio(key(kNewspaper, "ours-vs-mupdf", 1), key(kNewspaper, "mupdf", 1));
    if (overMupdf > 0)
        std::printf(
            "pdf newspaper check over mutool draw -c cmyk ratio %.2f (medians %.2f s and %.2f s, 1 process)\n",
            overMupdf, m(key(kNewspaper, "ours-vs-mupdf", 1)), m(key(kNewspaper, "mupdf", 1)));
    const double speedUp = pairedRatio(key(kNewspaper, "ours", 1), key(kNewspaper, "ours-scaling", 8));
    if (speedUp > 0)
        std::printf("pdf newspaper 8 processes over 1 speed-up ratio %.2f (%.2f per core used, %d cores; "
                    "Ghostscript alone %.2f)\n",
                    speedUp, speedUp / std::min(8, cores), cores,
                    pairedRatio(key(kNewspaper, "gs", 1), key(kNewspaper, "gs-scaling", 8)));
    for (int jobs : { 1, 8 }) {
        const auto peak = g_peakMiB.find(key(kNewspaper, "ours", jobs));
        if (peak != g_peakMiB.end() && onePage > 0)
            // Each process's page being read or scanned bounds what is held.
            std::printf(
                "pdf newspaper peak memory over pages in flight ratio %.2f (%d processes: %.0f MiB above the "
                "start; %d pages %.0f MiB, all %d pages %.0f MiB)\n",
                peak->second / (jobs * onePage), jobs, peak->second, jobs, jobs * onePage, kNewspaper.pages,
                kNewspaper.pages * onePage);
    }
}

} // namespace

BENCHMARK_CAPTURE(againstGhostscript, newspaper, &kNewspaper)
    ->Arg(8)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(againstGhostscript, magazine, &kMagazine)
    ->Arg(8)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(oneAgainstEight, newspaper, &kNewspaper)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_CAPTURE(totalInkMeasures, newspaper, &kNewspaper)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(totalInkMeasures, magazine, &kMagazine)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(againstMupdf, newspaper, &kNewspaper)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    // Every page raster its own mapping, returned when freed, so that the
    // resident peak of one run is not hidden in what an earlier run left.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    std::error_code ec;
    fs::remove_all(fixtureFolder(), ec);
    return 0;
}
