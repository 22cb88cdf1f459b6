#pragma once

// prepress-check --report: the saved report the window writes, as a PDF
// beside the check's own output, for the web page and the prepress
// departments' scripts; the same sheets, drawn by the same library.

#include <atomic>
#include <filesystem>

#include "arguments.h"
#include "pdf_check/check.h"

namespace prepress_check {

// Before the check, so that a long one is not run for nothing: false, with
// the sentence said, for a report that could not take the place asked.
bool reportTargetUsable(const Invocation &invocation);

// The saved report of the file checked: its pages with a fault drawn as
// --draw draws them, written through a temporary file beside the target.
// 0 when written, 2 with the sentence said when not.
int writeSavedReport(const Invocation &invocation, const std::filesystem::path &file,
                     const pdf_check::Report &report, const layout_rules::Selection &selection,
                     const pdf_check::RenderOptions &render, const std::atomic<bool> &cancel);

} // namespace prepress_check
