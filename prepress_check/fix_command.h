#pragma once

// prepress-check --fix and --fix-into: a corrected copy of each file, and
// the copy's report.

#include <atomic>

#include "arguments.h"
#include "pdf_check/check.h"

namespace prepress_check {

// Prints each copy's report (or the original's, with why no copy was
// written) and returns the exit status.
int fixFiles(const Invocation &invocation, const pdf_check::CheckOptions &options,
             const std::atomic<bool> &cancel);

} // namespace prepress_check
