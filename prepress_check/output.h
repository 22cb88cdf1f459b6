#pragma once

// prepress-check's output: every byte of a report to its descriptor, and a
// write that fails is an error of the run, said once on standard error. No
// write holds the run: a reader that does not read keeps a report waiting
// only until a stop is asked, and progress lines not at all.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace prepress_check {

// Set by SIGINT, SIGTERM and SIGHUP; the check and every write hear it.
std::atomic<bool> &stopAsked();

// A descriptor of 0, 1 and 2 that is closed would be taken by the first
// file opened, and the report written into that file: each is held by
// /dev/null open for reading instead, so that a write fails as on a closed
// one (EBADF).
void holdClosedStandardDescriptors();

// A descriptor written without blocking: a pipe through an open file
// description of this process's own (its reader's, and perhaps standard
// error's, keeps its flags), a socket with MSG_DONTWAIT.
class Channel {
public:
    explicit Channel(int fd);
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;
    // What went out at once; -1 with errno, EAGAIN where it would wait.
    long tryWrite(std::string_view text);
    // Until there is room, a signal comes or milliseconds pass.
    void waitForRoom(int milliseconds);

private:
    enum Kind { Plain, NonBlocking, Polled, Socket } m_kind = Plain;
    int m_fd;
    int m_own = -1;
};

// The whole text to the descriptor; false with errno set when it fails.
// A slow reader is waited for, until a stop is asked: then for half a
// second at most, and the write fails with EINTR.
bool writeAll(int fd, std::string_view text);

// A write error in the words of the rest of the output.
std::string writeError(int error);

// The sentence on standard error, on one line; the exit status of a refusal.
int refuse(const std::string &sentence);

// Standard output that cannot take the report ends the run.
class Output {
public:
    Output();
    ~Output();
    bool put(std::string_view text);
    bool failed() const { return m_failed != 0; }
    // Says why on standard error; the exit status.
    int refusal() const;

private:
    std::optional<Channel> m_channel;
    int m_failed = 0;
};

// Lines for a reader that may not read them: each goes whole at once or is
// dropped, and one that went out in part (a socket, a full disk) is ended
// before any other is written.
class DroppedLines {
public:
    explicit DroppedLines(int fd);
    void put(std::string_view lines);

private:
    Channel m_channel;
    std::string m_rest;
};

} // namespace prepress_check
