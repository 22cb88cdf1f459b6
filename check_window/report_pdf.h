#pragma once

#include <QImage>
#include <QString>
#include <map>

#include "layout_rules/conditions.h"
#include "pdf_check/report.h"

class QIODevice;

namespace check_window {

struct ReportContents {
    const pdf_check::Report &report;
    QString verdict;
    const layout_rules::Conditions &conditions;
    const std::map<int, QImage> &rendered; // pages drawn so far
};

// The report as a PDF for the print request: the header, the table of rules
// and findings, and the drawing of every page with a finding.
bool writeReportPdf(QIODevice &device, const ReportContents &contents);

} // namespace check_window
