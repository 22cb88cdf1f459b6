#pragma once

// prepress-check's output: every byte of a report to its descriptor, and a
// write that fails is an error of the run, said once on standard error.

#include <string>
#include <string_view>

namespace prepress_check {

// The whole text to the descriptor; false with errno set when it fails.
bool writeAll(int fd, std::string_view text);

// A write error in the words of the rest of the output.
std::string writeError(int error);

// The sentence on standard error; the exit status of a refusal.
int refuse(const std::string &sentence);

// Standard output that cannot take the report ends the run.
class Output {
public:
    bool put(std::string_view text);
    bool failed() const { return m_failed != 0; }
    // Says why on standard error; the exit status.
    int refusal() const;

private:
    int m_failed = 0;
};

} // namespace prepress_check
