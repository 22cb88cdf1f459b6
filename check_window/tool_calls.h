#pragma once

#include <string>
#include <vector>

#include "check_window/child_process.h"
#include "layout_rules/conditions.h"
#include "pdf_check/template.h"

namespace check_window {

// The one sentence for a child that gave no report to read: not started,
// too much output, killed by a signal or an undocumented status.
std::string failureOf(const ChildResult &result);

// The selection as prepress-check's options name it.
std::vector<std::string> selectionArguments(const layout_rules::Selection &selection);

// The template's bytes, written by prepress-check; false with one sentence
// in error when it could not write them.
bool templateFromTool(const layout_rules::Selection &selection, pdf_check::TrimSize trim, std::string *pdf,
                      std::string *error);

} // namespace check_window
