/*
 * Starts a child process with three pipes, for its output, its errors and its progress lines, and
 * gathers what it writes until it ends. One loop on the calling thread does it all: it drains the
 * pipes, passes on whole progress lines, looks at the cancel flag and the time limit, and asks
 * whether the child has ended. Stopping goes in two steps, SIGTERM first and SIGKILL to the group
 * after a grace period. The child is reaped last, after the final kill of its group, and only then
 * is its status turned into a result.
 */
#include "check_window/child_process.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace check_window {

namespace {

using Clock = std::chrono::steady_clock;

// Enough of standard error for its last line to say what went wrong.
constexpr std::size_t errorLimit = 64 * 1024;
// How often a cancel and the child's end are looked at.
constexpr int pollMilliseconds = 50;

// Sole owner of one descriptor, with -1 for none. Copies are forbidden because two owners would
// close the same number twice, and the second close could hit a descriptor opened since by another
// thread.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

struct Pipe {
    Descriptor read, write;
    bool open()
    {
        int fds[2];
        // Close-on-exec is set in the same call, so a child started meanwhile by another thread
        // cannot inherit a write end and hold off the end of the stream.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read.reset(fds[0]);
        write.reset(fds[1]);
        return true;
    }
};

// Reads what is there; false at the end of the stream or on an error.
bool drain(int fd, std::string *into, std::size_t limit, bool *overflow)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Past the limit it still reads and throws the rest away, so that the child does not
            // block on a full pipe. With a limit of 1000, 900 bytes held and 300 read, room is
            // 100: 100 are kept and overflow is set. Filling the limit exactly is no overflow.
            const std::size_t room = limit > into->size() ? limit - into->size() : 0;
            if (std::size_t(n) > room && overflow)
                *overflow = true;
            into->append(buffer, std::min(std::size_t(n), room));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // An empty pipe that is still open gives true; a read of 0 bytes, the end of the stream,
        // gives false.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

std::filesystem::path checkTool()
{
    return std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString())
        / "prepress-check";
}

ChildResult runChild(const ChildRun &run)
{
    ChildResult result;
    Pipe out, err, progress;
    if (!out.open() || !err.open() || !progress.open())
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
    // Comes after the other two copies, so that replacing descriptor 3 in the child cannot destroy
    // a pipe end still to be copied. The copies are not close-on-exec and outlive the exec, unlike
    // the originals.
    posix_spawn_file_actions_adddup2(&actions, progress.write.get(), progressDescriptor);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own group, so that one kill reaches everything it started; the
    // window's ignored and blocked signals are not the child's.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF
                                 | POSIX_SPAWN_USEVFORK);
    std::vector<std::string> words { run.program.string() };
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    // The pointers lead into the strings of words, which must stay unchanged until the spawn; the
    // null ends the list.
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, run.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write ends must go, or the reads would never see the end of the stream.
    out.write.reset();
    err.write.reset();
    progress.write.reset();
    if (spawned != 0)
        return result;

    // drain reads until nothing is left, so on a blocking pipe it would wait there while the child
    // filled another one. The child's write ends stay blocking.
    for (int fd : { out.read.get(), err.read.get(), progress.read.get() })
        setNonBlocking(fd);
    const Clock::time_point started = Clock::now();
    std::optional<Clock::time_point> killAt;
    bool outOpen = true, errOpen = true, progressOpen = true;
    bool overflow = false, errOverflow = false;
    std::string lines;
    int status = 0;
    bool ended = false;
    // Only the first call counts: the loop comes here again on every round after a cancel, and a
    // deadline set anew each time would never be reached.
    auto terminate = [&] {
        if (killAt)
            return;
        ::kill(pid, SIGTERM);
        killAt = Clock::now() + terminateGrace;
    };
    while (!ended) {
        // Closed streams are left out; the child's end is found by waitpid.
        pollfd fds[3] = { { outOpen ? out.read.get() : -1, POLLIN, 0 },
                          { errOpen ? err.read.get() : -1, POLLIN, 0 },
                          { progressOpen ? progress.read.get() : -1, POLLIN, 0 } };
        ::poll(fds, 3, pollMilliseconds);
        if (outOpen)
            outOpen = drain(out.read.get(), &result.out, run.outputLimit, &overflow);
        if (errOpen)
            errOpen = drain(err.read.get(), &result.err, errorLimit, &errOverflow);
        if (progressOpen) {
            // At most 1 MiB of unread progress text is held; more is dropped without ending the
            // child, hence no overflow flag.
            progressOpen = drain(progress.read.get(), &lines, std::size_t(1) << 20, nullptr);
            std::size_t begin = 0;
            for (std::size_t end; (end = lines.find('\n', begin)) != std::string::npos; begin = end + 1)
                if (run.onProgressLine)
                    run.onProgressLine(std::string_view(lines).substr(begin, end - begin));
            // Keeps an unfinished line for the next round: from "pages 3\ndo" the first line is
            // passed on and "do" waits for its rest.
            lines.erase(0, begin);
        }
        if (overflow && result.ending != ChildResult::TooMuchOutput) {
            result.ending = ChildResult::TooMuchOutput;
            terminate();
        }
        if ((run.cancel && run.cancel->load())
            || (run.timeLimit.count() > 0 && Clock::now() - started > run.timeLimit)) {
            // Too much output is the stronger reason and is not overwritten by a later cancel.
            if (result.ending != ChildResult::TooMuchOutput)
                result.ending = ChildResult::Cancelled;
            terminate();
        }
        if (killAt && Clock::now() >= *killAt)
            ::kill(-pid, SIGKILL);
        // Seen ended but not yet reaped, so that its id, and with it its
        // group's, cannot be taken by another process before the kill below.
        siginfo_t info {};
        // With WNOHANG a child still running gives 0 and leaves si_pid at 0, so the pid tells the
        // two cases apart. An error counts as ended too, or the loop would never stop.
        int waited;
        do
            waited = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        while (waited < 0 && errno == EINTR);
        ended = waited < 0 || info.si_pid == pid;
    }
    // What it wrote just before it ended.
    if (outOpen)
        drain(out.read.get(), &result.out, run.outputLimit, &overflow);
    if (errOpen)
        drain(err.read.get(), &result.err, errorLimit, &errOverflow);
    // Nothing it started outlives it.
    ::kill(-pid, SIGKILL);
    // The reaping, which frees the pid; the group kill above has to come before it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}

    // A child that was stopped keeps that ending however it exited, and its code stays 0.
    if (result.ending == ChildResult::Cancelled || result.ending == ChildResult::TooMuchOutput)
        return result;
    if (WIFSIGNALED(status)) {
        result.ending = ChildResult::Signalled;
        result.code = WTERMSIG(status);
    } else {
        result.ending = ChildResult::Exited;
        result.code = WEXITSTATUS(status);
    }
    return result;
}

} // namespace check_window
