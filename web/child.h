#pragma once

// prepress-check in a process of its own, as the window runs it: a group of
// its own that one kill ends whole, nice 10, bounded output and time. Free of
// Qt and of qpdf: the server never reads a customer's file itself.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The child writes "pages N" and "done K" to this descriptor.
inline constexpr int progressDescriptor = 3;
// The check's processes run below the server's requests.
inline constexpr int childNiceness = 10;

struct ChildResult {
    enum Ending { Exited, Signalled, NotStarted, Cancelled, TooMuchOutput, TimedOut } ending = NotStarted;
    int code = 0; // exit status, or the signal
    std::string out;
    std::string err; // its beginning
};

struct ChildRun {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::function<void(std::string_view line)> onProgressLine;
    std::function<void(int pid)> onStarted; // the child's id, which is also its group's
    const std::atomic<bool> *cancel = nullptr;
    std::size_t outputLimit = std::size_t(1) << 28;
    std::chrono::milliseconds timeLimit { 0 }; // zero for none
};

// Waits for the child. A cancel, the time limit or too much output sends
// SIGTERM and, after a grace, SIGKILL to its group; whatever is left of the
// group when it ends is killed too.
ChildResult runChild(const ChildRun &run);

// The tool's last line on standard error without its name: the sentence it
// gave for a run it refused.
std::string lastErrorLine(const std::string &err);

} // namespace web
