// A corrected copy against its parts run alone: on a generated 24-page А2
// newspaper exported without a TrimBox, fix() (the check, the copy written,
// the copy's check) against the same check, qpdf writing the file unchanged
// and a check of the copy, alternated (goal: at most 1.2); the same through
// prepress-check --fix --json, as the window runs it (goal: at most 1.2);
// and the check with the fix plan its report carries against the check
// alone (goal: at most 1.1). Then the selections a 1,000-page file fits
// against `pdfinfo -box -f 1 -l 1000` (goal: at most 1). The last lines are
// the ratios of the fastest repetitions.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "bench/pdf_check/fastest_runs.h"
#include "pdf_check/fix.h"
#include "pdf_check/suggest.h"
#include "pdf_check/template.h"
#include "bench/support/interleaved.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 10 mm becomes 28.346 pt.
constexpr double kPtPerMm = 72.0 / 25.4;
const layout_rules::Selection kNewspaper { 0, 0, 1 };
// Filled in by main before the benchmarks run, as the registered functions receive nothing but
// their state.
fs::path g_folder, g_newspaper, g_thousand;

// Fixed notation, because PDF syntax has no exponent form for numbers.
std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

// Pages the trim plus 10 mm, artwork over the trim, text columns, no marks,
// and no TrimBox (as an export at the page size leaves them) unless asked.
void generate(const fs::path &file, int count, const pdf_check::TrimSize &trim, bool trimBox)
{
    QPDF pdf;
    pdf.emptyPDF();
    // The page tree is an indirect object so that every page can point back to it through /Parent
    // while its /Kids is still growing.
    QPDFObjectHandle pages = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    // The 20 is 10 mm on each side: a trim 420 mm wide gives a page of 440 mm, or 1247.244 pt. m
    // is that margin in points, the offset of the trim from the page edge.
    const double w = (trim.width + 20) * kPtPerMm, h = (trim.height + 20) * kPtPerMm, m = 10 * kPtPerMm;
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle page = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + num(w) + " " + num(h) + "] >>"));
        if (trimBox)
            page.replaceKey(
                "/TrimBox",
                QPDFObjectHandle::parse("[" + num(m) + " " + num(m) + " " + num(w - m) + " " + num(h - m) + "]"));
        page.replaceKey("/Parent", pages);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
        resources.getKey("/Font").replaceKey("/F1", font);
        page.replaceKey("/Resources", resources);
        // The rectangle stays 40 pt inside the trim at the left, right and top and starts at
        // mid-height: h/2 plus its height h/2 - m - 40 ends at h - m - 40. The text starts 20 pt
        // below the middle.
        std::string content = "0.4 0.3 0.3 0.1 k " + num(m + 40) + " " + num(h / 2) + " " + num(w - 2 * m - 80)
            + " " + num(h / 2 - m - 40) + " re f 0 0 0 1 k BT /F1 9 Tf 11 TL " + num(m + 40) + " "
            + num(h / 2 - 20) + " Td ";
        // The ' operator moves down by the 11 pt leading set with TL and then shows its string, so
        // lines need no coordinates. The page number in each line makes every page's stream
        // different.
        for (int line = 0; line < 120; ++line)
            content += "(Page " + std::to_string(i + 1) + " line " + std::to_string(line)
                + ": printing newsprint roll press margin bleed trim plate ink column) ' ";
        page.replaceKey("/Contents", pdf.newStream(content + "ET\n"));
        pages.getKey("/Kids").appendItem(page);
    }
    // /Count has to equal the number of pages appended above; it was parsed as 0.
    pages.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
    // Puts this tree in place of the empty one that emptyPDF() made.
    pdf.getRoot().replaceKey("/Pages", pages);
    QPDFWriter writer(pdf, file.c_str());
    // A fixed file ID instead of a generated one, so the ID does not vary between runs.
    writer.setStaticID(true);
    writer.write();
}

void fixWhole(benchmark::State &state)
{
    const fs::path out = g_folder / "whole.pdf";
    pdf_check::FixOptions options;
    // Every pass writes to the same path, where the copy of the pass before already lies.
    options.overwrite = true;
    for (auto _ : state) {
        const pdf_check::FixResult result = pdf_check::fix(g_newspaper, out, kNewspaper, options);
        // A pass counts only if a copy was written and its check ran; rules the copy may fail are
        // not looked at here.
        if (!result.written || !result.copy.checked)
            state.SkipWithError(("no copy: " + result.refusal).c_str());
    }
}

// The check without the plan its report carries.
pdf_check::CheckOptions alone()
{
    pdf_check::CheckOptions options;
    options.planFixes = false;
    return options;
}

void fixParts(benchmark::State &state)
{
    const fs::path copy = g_folder / "parts.pdf";
    for (auto _ : state) {
        const pdf_check::Report first = pdf_check::check(g_newspaper, kNewspaper, alone());
        QPDF pdf;
        pdf.processFile(g_newspaper.c_str());
        QPDFWriter writer(pdf, copy.c_str());
        writer.write();
        const pdf_check::Report second = pdf_check::check(copy, kNewspaper, alone());
        if (!first.checked || !second.checked)
            state.SkipWithError("not checked");
    }
}

// prepress-check --fix --json, its report thrown away.
void fixTool(benchmark::State &state)
{
    const std::string copy = (g_folder / "tool.pdf").string(), file = g_newspaper.string();
    const char *words[] = { "prepress-check", "--press", "UniSet-70", "--roll",     "840", "--format",  "А2",
                            "--json",         "--force", "--fix",     copy.c_str(), "--",  file.c_str() };
    std::vector<char *> argv;
    for (const char *word : words)
        argv.push_back(const_cast<char *>(word));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, PR_PREPRESS_CHECK, &actions, nullptr, argv.data(), environ) != 0
            || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            state.SkipWithError("prepress-check --fix wrote no copy");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void checkWithPlan(benchmark::State &state)
{
    for (auto _ : state) {
        const pdf_check::Report report = pdf_check::check(g_newspaper, kNewspaper, {});
        if (!report.checked || !report.fixPlan)
            state.SkipWithError("not checked");
    }
}

void checkAlone(benchmark::State &state)
{
    for (auto _ : state) {
        const pdf_check::Report report = pdf_check::check(g_newspaper, kNewspaper, alone());
        if (!report.checked)
            state.SkipWithError("not checked");
    }
}

void suggestEngine(benchmark::State &state)
{
    for (auto _ : state) {
        // Declared inside the loop so that each pass starts with empty results.
        std::vector<layout_rules::Selection> fitting;
        pdf_check::RectMm trim;
        std::string refusal;
        // An empty list is an error as well: the file is generated at the trim proposed for
        // kNewspaper, so a selection is expected to fit.
        if (!pdf_check::fittingSelections(g_thousand, &fitting, &trim, &refusal) || fitting.empty())
            state.SkipWithError("the generated file fits nothing");
        benchmark::DoNotOptimize(fitting.data());
    }
}

void suggestPdfinfo(benchmark::State &state)
{
    // Has to equal the page count main generates for g_thousand, or the two sides would cover
    // different pages.
    bench_pdf::pdfinfoBoxes(state, g_thousand.string(), 1000);
}

BENCHMARK(fixWhole)
    ->Name("fix/whole_24_pages")
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", bench_pdf::fastest);
BENCHMARK(fixParts)
    ->Name("fix/parts_24_pages")
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", bench_pdf::fastest);
BENCHMARK(fixTool)
    ->Name("fix/tool_24_pages")
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", bench_pdf::fastest);
BENCHMARK(checkWithPlan)
    ->Name("check/with_plan_24_pages")
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", bench_pdf::fastest);
BENCHMARK(checkAlone)
    ->Name("check/alone_24_pages")
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", bench_pdf::fastest);
BENCHMARK(suggestEngine)
    ->Name("suggest/engine_1000_pages")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_pdf::fastest);
BENCHMARK(suggestPdfinfo)
    ->Name("suggest/pdfinfo_1000_pages")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_pdf::fastest);

} // namespace

int main(int argc, char **argv)
{
    std::string pattern = (fs::temp_directory_path() / "fix-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("fix-bench");
        return 1;
    }
    g_folder = pattern;
    g_newspaper = g_folder / "newspaper-24.pdf";
    g_thousand = g_folder / "newspaper-1000.pdf";
    const pdf_check::TrimSize trim = pdf_check::proposedTrim(layout_rules::conditionsOf(kNewspaper));
    generate(g_newspaper, 24, trim, false);
    generate(g_thousand, 1000, trim, true);

    bench_support::initializeInterleaved(argc, argv);
    bench_pdf::Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    fs::remove_all(pattern);

    auto ratio = [&](const char *what, const char *ours, const char *reference) {
        const double a = recorder.times[ours], b = recorder.times[reference];
        if (a > 0 && b > 0)
            std::printf("%s ratio %.2f\n", what, a / b);
    };
    ratio("fix of 24 А2 pages over check, qpdf and check alone", "fix/whole_24_pages", "fix/parts_24_pages");
    ratio("--fix over qpdf rewrite plus two checks", "fix/tool_24_pages", "fix/parts_24_pages");
    ratio("check with its plan over check alone", "check/with_plan_24_pages", "check/alone_24_pages");
    ratio("suggest on 1000 pages over pdfinfo -box", "suggest/engine_1000_pages", "suggest/pdfinfo_1000_pages");
    return 0;
}
