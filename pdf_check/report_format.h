#pragma once

// Helpers the text and the JSON report share.

#include <string>
#include <vector>

#include "pdf_check/report.h"

namespace pdf_check::format {

// The bytes of text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(const std::string &text);

// A text the file brought (its name, a font's name, a text run, a layer's
// name, Ghostscript's words) as every report shows it: on one line, and
// unable to move the terminal or forge a line of the report. Control
// characters and bytes that are not UTF-8 are written as \n, \t or \xNN;
// C1 controls, line separators and the marks that reorder text as \uNNNN.
std::string oneLine(const std::string &text);

// A finding's figures as every report says them: "найдено 2,0 мм, нужно не
// менее 5,0 мм"; empty without a found figure.
std::string measure(const Finding &finding);

// The line a report ends with, the window's too: "Все условия выполнены",
// "Не выполнено условий: 2", or "Файл не проверен: " and the refusal.
std::string verdict(const Report &report);

// "1–3, 5, 7–9"
std::string pageRanges(const std::vector<int> &pages);

// A finding's value in its unit's own precision: mm to one decimal, per
// cent and ppi whole. A value that is not finite stays as it is.
double rounded(double value, Unit unit);

// Every figure the reports, the window and the template dialog show:
// "3,0 мм", "240 %", "300 ppi", and "—" for a value that is not finite.
std::string figure(double value, Unit unit);
// The same without its unit, for a column or a sentence that names it: "3,0".
std::string number(double value, Unit unit);

// Findings that differ only in their page (or in their place on one page),
// with the pages of each, each page once, in the order they first appear.
struct Group {
    const Finding *finding;
    std::vector<int> pages;
};
std::vector<Group> groupByPage(const std::vector<Finding> &findings);

} // namespace pdf_check::format
