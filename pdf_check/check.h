#pragma once

// The PDF check: reads a customer's file (never writes it), measures it
// against the conditions of a selection and returns the report. Free of
// widgets: the command-line tool, the window and the tests all call this.

#include <atomic>
#include <filesystem>
#include <functional>

#include "layout_rules/conditions.h"
#include "pdf_check/render.h"
#include "pdf_check/report.h"

namespace pdf_check {

struct CheckOptions {
    RenderOptions render;
};

// Called from any thread with the pages done so far and the page count.
using Progress = std::function<void(int pagesDone, int pageCount)>;

// "UniSet-70, 840, А4, без графеек, на скрепку"
std::string describeSelection(const layout_rules::Selection &selection);

Report check(const std::filesystem::path &file, const layout_rules::Selection &selection,
             const CheckOptions &options, const Progress &progress = {},
             const std::atomic<bool> *cancel = nullptr);

// The readable Russian report and the machine-readable one.
std::string toText(const Report &report);
std::string toJson(const Report &report);

} // namespace pdf_check
