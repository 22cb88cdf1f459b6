#pragma once

#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/template.h"

namespace check_window {

// The selection as prepress-check's options name it.
std::vector<std::string> selectionArguments(const layout_rules::Selection &selection);

// The template's bytes, written by prepress-check; false with one sentence
// in error when it could not write them.
bool templateFromTool(const layout_rules::Selection &selection, pdf_check::TrimSize trim, std::string *pdf,
                      std::string *error);

} // namespace check_window
