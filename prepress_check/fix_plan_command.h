#pragma once

// prepress-check --fix-plan: what --fix would do to one file, as JSON,
// without writing anything; the window asks it before offering a fix.

#include <atomic>

#include "arguments.h"
#include "pdf_check/check.h"

namespace prepress_check {

// 0 when something can be fixed, 1 when nothing, 2 when the file cannot be
// checked or fits no selection.
int planFixes(const Invocation &invocation, const pdf_check::CheckOptions &options,
              const std::atomic<bool> &cancel);

} // namespace prepress_check
