#include "pdf_check/tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>

extern char **environ;

namespace pdf_check {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t errorLimit = 64 * 1024;
constexpr int pollMilliseconds = 50;

class Descriptor {
public:
    Descriptor() = default;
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
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read.reset(fds[0]);
        write.reset(fds[1]);
        return true;
    }
};

// False at the end of the stream or on an error.
bool drain(int fd, std::string *into, std::size_t limit, bool *overflow)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = limit > into->size() ? limit - into->size() : 0;
            if (std::size_t(n) > room && overflow)
                *overflow = true;
            into->append(buffer, std::min(std::size_t(n), room));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

} // namespace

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
    posix_spawn_file_actions_adddup2(&actions, progress.write.get(), progressDescriptor);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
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
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, run.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    out.write.reset();
    err.write.reset();
    progress.write.reset();
    if (spawned != 0)
        return result;
    if (run.onStarted)
        run.onStarted(pid);

    for (int fd : { out.read.get(), err.read.get(), progress.read.get() })
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const Clock::time_point started = Clock::now();
    std::optional<Clock::time_point> killAt;
    bool outOpen = true, errOpen = true, progressOpen = true;
    bool overflow = false, errOverflow = false;
    std::string lines;
    bool ended = false;
    auto terminate = [&](ChildResult::Ending why) {
        if (killAt)
            return;
        result.ending = why;
        ::kill(pid, SIGTERM);
        killAt = Clock::now() + terminateGrace;
    };
    while (!ended) {
        pollfd fds[3] = { { outOpen ? out.read.get() : -1, POLLIN, 0 },
                          { errOpen ? err.read.get() : -1, POLLIN, 0 },
                          { progressOpen ? progress.read.get() : -1, POLLIN, 0 } };
        ::poll(fds, 3, pollMilliseconds);
        if (outOpen)
            outOpen = drain(out.read.get(), &result.out, run.outputLimit, &overflow);
        if (errOpen)
            errOpen = drain(err.read.get(), &result.err, errorLimit, &errOverflow);
        if (progressOpen) {
            progressOpen = drain(progress.read.get(), &lines, std::size_t(1) << 20, nullptr);
            std::size_t begin = 0;
            for (std::size_t end; (end = lines.find('\n', begin)) != std::string::npos; begin = end + 1)
                if (run.onProgressLine)
                    run.onProgressLine(std::string_view(lines).substr(begin, end - begin));
            lines.erase(0, begin);
        }
        if (overflow)
            terminate(ChildResult::TooMuchOutput);
        if (run.cancel && run.cancel->load())
            terminate(ChildResult::Cancelled);
        if (run.timeLimit.count() > 0 && Clock::now() - started > run.timeLimit)
            terminate(ChildResult::TimedOut);
        if (killAt && Clock::now() >= *killAt)
            ::kill(-pid, SIGKILL);
        // Seen ended but not yet reaped, so that its id, and its group's,
        // cannot be reused before the kill below.
        siginfo_t info {};
        int waited;
        do
            waited = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        while (waited < 0 && errno == EINTR);
        ended = waited < 0 || info.si_pid == pid;
    }
    if (outOpen)
        drain(out.read.get(), &result.out, run.outputLimit, &overflow);
    if (errOpen)
        drain(err.read.get(), &result.err, errorLimit, &errOverflow);
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (killAt)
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

std::string lastErrorLine(const std::string &err)
{
    std::string text = err;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t start = text.rfind('\n');
    std::string line = start == std::string::npos ? text : text.substr(start + 1);
    constexpr std::string_view prefix = "prepress-check: ";
    if (line.starts_with(prefix))
        line.erase(0, prefix.size());
    return line;
}

} // namespace pdf_check
