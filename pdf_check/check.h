#pragma once

// The PDF check: reads a customer's file (never writes it), measures it
// against the conditions of a selection and returns the report. Free of
// widgets: the command-line tool, the window and the tests all call this.
// The rules themselves are functions of a page's facts (rules.h); this
// gathers the facts, with qpdf for the structure and Ghostscript processes
// for ink and text (render.h), and builds the report from their findings.

#include <atomic>
#include <filesystem>
#include <functional>

#include "layout_rules/conditions.h"
#include "pdf_check/check_values.h"
#include "pdf_check/render.h"
#include "pdf_check/report.h"
#include "pdf_check/report_read.h" // toJson, which used to live here

namespace pdf_check {

// Where ink and content come from: render.h's functions unless set, so that
// a test can hand over facts of its own.
using InkSource = std::function<bool(const std::filesystem::path &, int pageCount, const RenderOptions &,
                                     const InkCallback &, const std::atomic<bool> *cancel, RenderError *)>;
using ContentSource
    = std::function<bool(const std::filesystem::path &, int pageCount, const RenderOptions &,
                         std::vector<PageContent> *, const std::atomic<bool> *cancel, RenderError *)>;

struct CheckOptions {
    RenderOptions render;
    InkSource ink;
    ContentSource content;
    bool planFixes = true; // the report's fixPlan, from the facts the check gathers
};

Report check(const std::filesystem::path &file, const layout_rules::Selection &selection,
             const CheckOptions &options, const Progress &progress = {},
             const std::atomic<bool> *cancel = nullptr);

// The rules that need no rendering (the file, its boxes and the trim size),
// at once; the report holds rules 1 to 5 only.
Report checkBoxes(const std::filesystem::path &file, const layout_rules::Selection &selection);

// The readable Russian report; the machine-readable one is report_read.h's.
std::string toText(const Report &report, const layout_rules::Selection &selection);

} // namespace pdf_check
