#pragma once

// prepress-check in a process of its own, as its readers (the window, the
// web server) run it: a group of its own that one kill ends whole, bounded
// output and time, progress lines read as they come. Free of Qt and qpdf: a
// reader never opens a customer's file itself.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pdf_check {

// The child writes "pages N" and "done K" to this descriptor.
inline constexpr int progressDescriptor = 3;
// How long a child asked to end with SIGTERM has before SIGKILL.
inline constexpr std::chrono::milliseconds terminateGrace { 1500 };

struct ChildResult {
    enum Ending { Exited, Signalled, NotStarted, Cancelled, TooMuchOutput, TimedOut } ending = NotStarted;
    int code = 0; // exit status, or the signal
    std::string out; // standard output, whole
    std::string err; // standard error, its beginning
};

struct ChildRun {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::function<void(std::string_view line)> onProgressLine; // on the calling thread
    std::function<void(int pid)> onStarted; // the child's id, which is also its group's
    const std::atomic<bool> *cancel = nullptr;
    std::size_t outputLimit = std::size_t(1) << 28;
    std::chrono::milliseconds timeLimit { 0 }; // zero for none
};

// Runs the child and waits for it; it takes the calling thread's nice value.
// A cancel, the time limit or too much output sends SIGTERM and, after
// terminateGrace, SIGKILL to its group; whatever is left of the group when
// it ends is killed too, so nothing it started outlives it.
ChildResult runChild(const ChildRun &run);

// The tool's last line on standard error without its name: the sentence it
// gave for a run it refused.
std::string lastErrorLine(const std::string &err);

} // namespace pdf_check
