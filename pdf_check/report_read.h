#pragma once

// The report as JSON: written by prepress-check --json, and read back into
// a Report, so that the window can show a check run in another process.
// Free of qpdf: the window links it.

#include <optional>
#include <string>
#include <string_view>

#include "pdf_check/report.h"

namespace pdf_check {

// The machine-readable report.
std::string toJson(const Report &report);
// The same with what the window shows of it for the selection checked: the
// lead, the verdict, what to do and the grouped rows (key "summary").
std::string toJson(const Report &report, const layout_rules::Selection &selection);

// The first file's report of the array (or a lone object); nullopt, with
// what was wrong in error, when the text is not such a report.
std::optional<Report> reportFromJson(std::string_view json, std::string *error = nullptr);

} // namespace pdf_check
