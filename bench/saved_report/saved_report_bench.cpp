// Saving the report of a 24-page А2 newspaper with faults on three pages,
// as "Сохранить отчёт…" does it in a report window: the pages with a
// fault drawn by Ghostscript, then the sheets written. The reference, in
// turns with it, is Ghostscript drawing those three pages for the window at
// 100 %, one after another, as a customer looking at them would have them
// drawn. Prints the ratio and the report's size last.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "bench/photo_jpeg.h"
#include "tests/pdf_check/fixture.h"
#include "check_window/check_window.h"
#include "check_window/page_view.h"
#include "check_window/report_window.h"
#include "saved_report/report_pdf.h"
#include "bench/support/window_bench.h"

namespace {

namespace fs = std::filesystem;

const layout_rules::Selection kNewspaper { 0, 0, 1 };
constexpr int kPages = 24;
const std::vector<int> kFaulty { 3, 11, 20 };

// Every page's image made the one photograph.
bool usePhotograph(const fs::path &file, int width, int height)
{
    QPDF pdf;
    pdf.processFile(file.c_str());
    QPDFObjectHandle photo = QPDFObjectHandle::newStream(&pdf);
    photo.replaceStreamData(bench_photo::photoJpeg(width, height), QPDFObjectHandle::newName("/DCTDecode"),
                            QPDFObjectHandle::newNull());
    QPDFObjectHandle dict = photo.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceCMYK"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle xobjects = page.getObjectHandle().getKey("/Resources").getKey("/XObject");
        if (!xobjects.isDictionary())
            return false;
        for (const std::string &name : xobjects.getKeys())
            xobjects.replaceKey(name, photo);
    }
    const fs::path written = file.string() + ".new";
    QPDFWriter writer(pdf, written.c_str());
    writer.write();
    fs::rename(written, file);
    return true;
}

struct Fixture {
    QTemporaryDir folder;
    fs::path file;
    pdf_check::Report report;
    std::string error;

    Fixture()
    {
        file = fs::path(folder.path().toStdString()) / "newspaper.pdf";
        const layout_rules::Conditions conditions = layout_rules::conditionsOf(kNewspaper);
        fixture::Document document;
        document.pages.assign(kPages, fixture::conformingPage(conditions));
        for (fixture::Page &page : document.pages)
            page.items.push_back(fixture::image({ 30, 300, 400, 560 }, 8, 8));
        // Ink in the unprintable band above the trim's top on three pages
        for (int page : kFaulty) {
            const pdf_check::RectMm trim = *document.pages[std::size_t(page - 1)].trim.rect;
            document.pages[std::size_t(page - 1)].items.push_back(
                fixture::fill({ trim.left + 60, trim.top - 4, trim.left + 200, trim.top - 1 }));
        }
        if (!fixture::write(document, file, &error))
            return;
        // 200 ppi over 370 × 260 mm
        if (!usePhotograph(file, 2913, 2047)) {
            error = "the photograph was not placed";
            return;
        }
        pdf_check::CheckOptions options;
        options.render.jobs = pdf_check::usableProcessors();
        report = pdf_check::check(file, kNewspaper, options);
        if (!report.checked)
            error = report.refusal;
        else if (saved_report::pagesWithFaults(report) != kFaulty)
            error = "the faults are not on pages 3, 11 and 20";
    }
};

Fixture &shared()
{
    static Fixture f;
    return f;
}

std::vector<double> g_save, g_reference;
double g_bytes = 0;

template<typename F> double seconds(F &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A report window with the check done, saving to a new file; returns the
// file's size.
double saveInWindow(const Fixture &f, const QString &path)
{
    check_window::ReportWindow window(nullptr, f.file, [] { return kNewspaper; });
    QEventLoop loop;
    QObject::connect(&window, &check_window::ReportWindow::checkFinished, &loop, &QEventLoop::quit);
    window.show();
    window.startCheck(kNewspaper);
    loop.exec();
    // The window has drawn the page it opened on, which has no fault: the
    // save draws all three.
    bool ok = false;
    const double time = seconds([&] {
        QObject::connect(&window, &check_window::ReportWindow::saved, &loop, [&](bool saved) {
            ok = saved;
            loop.quit();
        });
        window.saveReport(path);
        loop.exec();
    });
    g_save.push_back(time);
    return ok ? double(QFileInfo(path).size()) : 0;
}

void referenceRenders(const Fixture &f, double pixelsPerMm)
{
    const auto render = check_window::engine().renderPage;
    g_reference.push_back(seconds([&] {
        for (int page : kFaulty) {
            pdf_check::RgbImage image;
            render(f.file, page, pixelsPerMm, &image, nullptr, nullptr);
            benchmark::DoNotOptimize(image.rgb.data());
        }
    }));
}

void savedReport(benchmark::State &state)
{
    Fixture &f = shared();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // The report's own check, as the window would get it from the engine.
    check_window::setEngine({ [&f](auto &&...) { return f.report; }, {} });
    static int turn = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("report.pdf"));
        double bytes = 0;
        const double pixelsPerMm = 96 / 25.4;
        if (turn++ % 2) {
            bytes = saveInWindow(f, path);
            referenceRenders(f, pixelsPerMm);
        } else {
            referenceRenders(f, pixelsPerMm);
            bytes = saveInWindow(f, path);
        }
        if (bytes <= 0) {
            state.SkipWithError("the report was not saved");
            break;
        }
        g_bytes = bytes;
        state.SetIterationTime(g_save.back());
        state.counters["reference_s"] = g_reference.back();
        state.counters["report_MB"] = bytes / 1e6;
    }
    check_window::setEngine({});
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

BENCHMARK(savedReport)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const auto app = bench_window::application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(g_save.size(), g_reference.size()); ++i)
        ratios.push_back(g_save[i] / g_reference[i]);
    if (!ratios.empty())
        std::printf("saved report of 24 А2 pages, faults on 3, over drawing those 3 at 100 %% ratio %.2f "
                    "(medians %.2f s and %.2f s; %.2f MB)\n",
                    median(ratios), median(g_save), median(g_reference), g_bytes / 1e6);
    benchmark::Shutdown();
    return 0;
}
