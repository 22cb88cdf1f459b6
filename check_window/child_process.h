#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace check_window {

// prepress-check runs in a process of its own, so that a file that crashes
// or hangs the reading takes only that process down. It is the one installed
// beside the program, never one found on PATH.
std::filesystem::path checkTool();

// The child writes its progress lines to this descriptor.
inline constexpr int progressDescriptor = 3;
// How long a child asked to end with SIGTERM has before SIGKILL.
inline constexpr std::chrono::milliseconds terminateGrace { 1500 };

struct ChildResult {
    enum Ending { Exited, Signalled, NotStarted, Cancelled, TooMuchOutput } ending = NotStarted;
    int code = 0; // exit status, or the signal
    std::string out; // standard output, whole
    std::string err; // standard error, its beginning
};

struct ChildRun {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::function<void(std::string_view line)> onProgressLine; // on the calling thread
    const std::atomic<bool> *cancel = nullptr;
    std::size_t outputLimit = std::size_t(1) << 28;
    // Ended as if cancelled once this much time has passed; zero for never.
    std::chrono::milliseconds timeLimit { 0 };
};

// Runs the child in a process group of its own and waits for it. A cancel
// sends SIGTERM, and SIGKILL to the whole group after terminateGrace; once
// it has ended, whatever is left in its group is killed too, so nothing it
// started outlives it.
ChildResult runChild(const ChildRun &run);

} // namespace check_window
