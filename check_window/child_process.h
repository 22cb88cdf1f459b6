#pragma once

#include <filesystem>

#include "pdf_check/tool_process.h"

namespace check_window {

using pdf_check::ChildResult;
using pdf_check::ChildRun;
using pdf_check::lastErrorLine;
using pdf_check::progressDescriptor;
using pdf_check::runChild;
using pdf_check::terminateGrace;

// prepress-check runs in a process of its own, so that a file that crashes
// or hangs the reading takes only that process down. It is the one installed
// beside the program, never one found on PATH.
std::filesystem::path checkTool();

} // namespace check_window
