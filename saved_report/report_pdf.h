#pragma once

// The saved report: a checked file's report as a PDF for the prepress
// department's file, one drawing code for whoever writes it, the report
// window or prepress-check --report. QtGui alone (QPdfWriter, QPainter,
// QImage, QFont): no widget, so that it runs without a display, and no
// qpdf, so that the window's process maps none. The page pictures come
// from the caller, drawn as --draw draws them.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/report.h"

class QIODevice;

namespace saved_report {

// Everything the saved report shows, held by value: it is written on a
// thread of its own while the window goes on.
struct ReportContents {
    pdf_check::Report report;
    QString verdict; // the verdict line, said for a file not checked
    layout_rules::Selection selection; // the one checked for
    std::map<int, QImage> rendered; // pages drawn, by number
    QDateTime when;
};

struct WriteControl {
    // Called on the writing thread after each sheet, with the sheets done
    // and their count.
    std::function<void(int done, int count)> progress;
    const std::atomic<bool> *cancel = nullptr;
};

// The pages where a failed condition has a fault: those the saved report
// draws and the page list marks.
std::vector<int> pagesWithFaults(const pdf_check::Report &report);

// The resolution the saved report keeps a page's picture at, in pixels per
// millimetre of the page: a finer one only swells the file.
double picturePixelsPerMm(const pdf_check::PageBoxes &boxes);

// The report as a PDF for the prepress department's file: a summary sheet
// (the file, the selection, the verdict as a stamp, what to do), then one
// sheet per page with a fault, its drawing beside its findings. False when
// cancelled or when the device refuses the bytes.
bool writeReportPdf(QIODevice &device, const ReportContents &contents, const WriteControl &control = {});

} // namespace saved_report
