// The box rules alone (the file, its boxes, the trim size), through the
// engine's API, on a generated 1,000-page А4 magazine, against
// `pdfinfo -box -f 1 -l 1000` on the same file, alternated. Both are
// wall-clock times with the file in the page cache; the last line is the
// ratio of their fastest repetitions, the engine's over pdfinfo's (goal: at
// most 1).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "bench/pdf_check/fastest_runs.h"
#include "pdf_check/check.h"
#include "bench/support/interleaved.h"

namespace {

constexpr int kPages = 1000;
std::filesystem::path g_file;

// A4 magazine pages as a layout program writes them: the boxes, a small
// content stream and shared resources.
void generate(const std::filesystem::path &file)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle pages = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    for (int i = 0; i < kPages; ++i) {
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 632.126 827.717] /CropBox [0 0 632.126 827.717]"
            " /BleedBox [19.843 19.843 612.283 807.874] /TrimBox [28.346 28.346 603.780 799.370] >>"));
        page.replaceKey("/Parent", pages);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
        resources.getKey("/Font").replaceKey("/F1", font);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents",
                        pdf.newStream("0.4 0.3 0.3 0.1 k 20 20 592 788 re f BT /F1 24 Tf 80 700 Td (Page "
                                      + std::to_string(i + 1) + ") Tj ET\n"));
        pages.getKey("/Kids").appendItem(page);
    }
    pages.replaceKey("/Count", QPDFObjectHandle::newInteger(kPages));
    pdf.getRoot().replaceKey("/Pages", pages);
    QPDFWriter writer(pdf, file.c_str());
    writer.setStaticID(true);
    writer.write();
}

void boxRules(benchmark::State &state)
{
    const layout_rules::Selection magazine { 0, 0, 3, layout_rules::MagazineType::WithoutPinHoles,
                                             layout_rules::Binding::Staple };
    for (auto _ : state) {
        const pdf_check::Report report = pdf_check::checkBoxes(g_file, magazine);
        if (!report.checked || report.pageCount != kPages || report.failedCount() != 0)
            state.SkipWithError("the generated file did not pass");
        benchmark::DoNotOptimize(report.rules.data());
    }
}

void pdfinfo(benchmark::State &state)
{
    bench_pdf::pdfinfoBoxes(state, g_file.string(), kPages);
}

BENCHMARK(boxRules)
    ->Name("box_rules/engine_1000_pages")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_pdf::fastest);
BENCHMARK(pdfinfo)
    ->Name("box_rules/pdfinfo_1000_pages")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_pdf::fastest);

} // namespace

int main(int argc, char **argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "box-rules-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("box-rules-bench");
        return 1;
    }
    g_file = std::filesystem::path(pattern) / "magazine-1000.pdf";
    generate(g_file);

    bench_support::initializeInterleaved(argc, argv);
    bench_pdf::Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    std::filesystem::remove_all(pattern);

    const double engine = recorder.times["box_rules/engine_1000_pages"];
    const double reference = recorder.times["box_rules/pdfinfo_1000_pages"];
    if (engine > 0 && reference > 0) {
        std::printf("box rules: engine %.1f ms, pdfinfo %.1f ms, %u cores\n", engine, reference,
                    std::thread::hardware_concurrency());
        std::printf("box rules ratio %.2f\n", engine / reference);
    }
    return 0;
}
