#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pdf_check/report.h"

// How a finding's figures and pages read, in the window's table, on the
// drawing and in the saved report alike.
namespace saved_report {

// "8,0", "8,5": millimetres as every report writes them, without the unit.
QString millimetres(double value);
// "8,0" for millimetres, as the column's heading names them; "240 %" and
// "300 ppi" with their unit; "—" for a value that is not a number and
// nothing without a value.
QString figure(const std::optional<double> &value, pdf_check::Unit unit);
// "найдено 8,0 мм, нужно 10,0 мм", as the text report says it
QString foundAgainstRequired(const pdf_check::Finding &finding);
// "весь файл, 1–3, 5": page 0 is the whole file, the rest as the text
// report writes ranges.
QString pagesText(std::vector<int> pages);
// A text of the report (a file's name, a finding with a font's name or a
// text run in it, Ghostscript's words) as the window and the saved report
// show it: on one line, its controls escaped as the text report has them.
QString shownText(const std::string &text);
// One of the engine's texts with its one "{}" filled: "Файл: {}".
QString filled(const char *pattern, const QString &value);

} // namespace saved_report
