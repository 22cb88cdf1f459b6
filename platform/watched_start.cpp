/*
 * Runs a program detached from the caller and reports its failure as a single line on standard
 * error. The caller prepares every buffer, then forks a middle process, which opens a new session,
 * forks the watcher and exits at once, so the caller's wait is short. The watcher forks again, the
 * child becomes the program, and the watcher waits for its end. Prepared carries the data across
 * these forks, so whatever a child needs must be in it before the first one.
 */
#include "platform/watched_start.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace platform {

namespace {

// After fork() in a threaded program only async-signal-safe calls are
// allowed, so everything the watcher and the helper need is made before.
struct Prepared {
    // argv points into these byte arrays, so they must stay alive and unchanged once argv is
    // filled.
    std::vector<QByteArray> strings; // program, then the arguments
    std::vector<char *> argv;
    std::vector<char> line; // failureText, with room for the end
    size_t lineLength = 0;
    int devNull = -1;
    long maxFd = 0;
};

size_t put(std::vector<char> &line, size_t at, const char *text)
{
    const size_t n = std::min(std::strlen(text), line.size() - at);
    std::memcpy(line.data() + at, text, n);
    return at + n;
}

size_t putNumber(std::vector<char> &line, size_t at, int value)
{
    char digits[16];
    int n = 0;
    // Negating in unsigned arithmetic also works for the lowest int, whose positive value does not
    // fit an int. Digits come out last first, 11 as '1', '1' and 15 as '5', '1', and are then
    // copied backwards.
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 15);
    if (value < 0)
        digits[n++] = '-';
    while (n > 0 && at < line.size())
        line[at++] = digits[--n];
    return at;
}

void closeOtherDescriptors(const Prepared &p)
{
    // The display connection and every other descriptor would keep their
    // peers open for as long as the helper runs.
    const unsigned keep = unsigned(p.devNull);
    // With devNull at 7 this closes 3 to 6 and then 8 upwards; at 3 the lower range would be empty
    // and is skipped. If the kernel refuses the call, the loop below closes the numbers one by
    // one.
    const bool closed = keep < 3
        ? ::close_range(3, ~0u, 0) == 0
        : (keep == 3 || ::close_range(3, keep - 1, 0) == 0) && ::close_range(keep + 1, ~0u, 0) == 0;
    if (closed)
        return;
    for (long fd = 3; fd < p.maxFd; ++fd)
        if (fd != p.devNull)
            ::close(int(fd));
}

[[noreturn]] void watch(Prepared &p)
{
    closeOtherDescriptors(p);
    // Ignored signals and the signal mask pass through fork and execve, so the helper would
    // inherit the program's settings. An ignored SIGCHLD would also make waitpid lose the helper's
    // status.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &byDefault, nullptr);
    ::sigaction(SIGPIPE, &byDefault, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    size_t at = p.lineLength;
    const pid_t helper = ::fork();
    if (helper == 0) {
        ::dup2(p.devNull, STDIN_FILENO);
        ::dup2(p.devNull, STDOUT_FILENO);
        ::dup2(p.devNull, STDERR_FILENO);
        ::execve(p.argv[0], p.argv.data(), environ);
        ::_exit(127);
    }
    if (helper < 0) {
        at = put(p.line, at, " could not be started");
    } else {
        int status = 0;
        while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ::_exit(0);
        if (WIFSIGNALED(status)) {
            at = put(p.line, at, " was ended by signal ");
            at = putNumber(p.line, at, WTERMSIG(status));
        } else {
            at = put(p.line, at, " exited with status ");
            at = putNumber(p.line, at, WEXITSTATUS(status));
        }
    }
    if (at < p.line.size())
        p.line[at++] = '\n';
    // One write: the line does not mix with another process's output.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, p.line.data(), at);
    ::_exit(0);
}

} // namespace

bool startWatched(const QByteArray &program, const QList<QByteArray> &arguments, const QByteArray &failureText)
{
    Prepared p;
    p.strings.push_back(program);
    p.strings.insert(p.strings.end(), arguments.cbegin(), arguments.cend());
    for (QByteArray &s : p.strings)
        p.argv.push_back(s.data());
    p.argv.push_back(nullptr);
    p.line.assign(failureText.cbegin(), failureText.cend());
    p.lineLength = p.line.size();
    // Room for the longest ending: " exited with status 255" and the line break take 24 bytes.
    p.line.resize(p.line.size() + 64);
    p.maxFd = ::sysconf(_SC_OPEN_MAX);
    p.devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (p.devNull < 0)
        return false;

    const pid_t middle = ::fork();
    if (middle == 0) {
        // Its own session: a terminal's interrupt does not reach the helper.
        ::setsid();
        const pid_t watcher = ::fork();
        if (watcher == 0)
            watch(p);
        ::_exit(watcher < 0 ? 1 : 0);
    }
    ::close(p.devNull);
    if (middle < 0)
        return false;
    // The middle process is reaped here, and its exit status tells whether the watcher was forked.
    // The helper's own failure is not known yet at this point.
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform
