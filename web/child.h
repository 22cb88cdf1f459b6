#pragma once

// prepress-check run below the server's requests: the tool's child runner
// (pdf_check/tool_process.h), on a thread of its own at nice 10.

#include "pdf_check/tool_process.h"

namespace web {

using pdf_check::ChildResult;
using pdf_check::ChildRun;
using pdf_check::lastErrorLine;
using pdf_check::progressDescriptor;

// The check's processes run below the server's requests.
inline constexpr int childNiceness = 10;

// On a thread of its own, lowered for the child to inherit its nice value,
// so that the caller's thread, a request's perhaps, keeps its own.
ChildResult runLowered(const ChildRun &run);

} // namespace web
