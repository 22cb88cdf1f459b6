#include "pdf_check/ghostscript.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace pdf_check::gs {

namespace fs = std::filesystem;

namespace {

constexpr int kPollMs = 50;
constexpr std::size_t kOutputTail = 8192;
constexpr int kExecFailed = 127;
constexpr int kHighDescriptor = 10;
constexpr int kInputDescriptor = 3;
constexpr std::size_t kErrorLineLength = 200;

std::string temporaryBase()
{
    const char *tmp = std::getenv("TMPDIR");
    if (tmp && *tmp == '/')
        return tmp;
    return "/tmp";
}

bool isFile(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Ends every process of the group and reaps its leader, whatever way the
// job is left (return or exception).
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child()
    {
        if (m_pid > 0)
            killAndReap();
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return m_pid; }
    bool isReaped() const { return m_reaped; }

    // True once the leader has exited; status is its wait status.
    bool poll(int *status)
    {
        if (m_reaped)
            return true;
        if (::waitpid(m_pid, status, WNOHANG) == m_pid) {
            m_reaped = true;
            // A stand-in or a helper may have left children in the group.
            ::kill(-m_pid, SIGKILL);
        }
        return m_reaped;
    }

    void killAndReap()
    {
        ::kill(-m_pid, SIGKILL);
        if (!m_reaped) {
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
            m_reaped = true;
        }
    }

private:
    pid_t m_pid;
    bool m_reaped = false;
};

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

bool startsWith(const char *entry, const char *prefix)
{
    return std::strncmp(entry, prefix, std::strlen(prefix)) == 0;
}

// The environment of the child: ours without Ghostscript's own variables
// (GS_OPTIONS adds options before ours, GS_LIB and GS_FONTPATH are searched
// for files and fonts before the system's) and with its temporary folders in
// the private one, so that its band files go with the folder even when it is
// killed.
std::vector<std::string> childEnvironment(const fs::path &folder)
{
    std::vector<std::string> env;
    for (char **e = environ; e && *e; ++e) {
        if (startsWith(*e, "GS_") || startsWith(*e, "TMPDIR=") || startsWith(*e, "TEMP=")
            || startsWith(*e, "TMP="))
            continue;
        env.emplace_back(*e);
    }
    env.push_back("TMPDIR=" + folder.string());
    env.push_back("TEMP=" + folder.string());
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    result.reserve(strings.size() + 1);
    for (auto &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

off_t fileSize(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
}

std::string pageFile(const Job &job, int index)
{
    return job.outputPrefix + std::to_string(index) + job.outputSuffix;
}

} // namespace

PrivateFolder::PrivateFolder()
{
    std::string pattern = temporaryBase() + "/prepress-check-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

PrivateFolder::~PrivateFolder()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::optional<fs::path> findGhostscript()
{
    const char *path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::string list = path;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        // An empty entry is the current folder.
        const std::string candidate = end == start ? std::string("./gs") : list.substr(start, end - start) + "/gs";
        if (isFile(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return fs::absolute(candidate);
        start = end + 1;
    }
    return std::nullopt;
}

int openInput(const fs::path &file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, kHighDescriptor);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return high;
}

std::string lastErrorLine(const std::string &output)
{
    std::string found, last;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t\r*");
        if (first == std::string::npos)
            continue;
        line.erase(0, first);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.pop_back();
        if (line.rfind("Error:", 0) == 0)
            found = line;
        else if (line.find("Unrecoverable error") == std::string::npos)
            last = line;
    }
    std::string line = found.empty() ? last : found;
    for (char &c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    if (line.size() > kErrorLineLength)
        line = line.substr(0, kErrorLineLength) + "...";
    return line;
}

JobResult runJob(const fs::path &executable, const PrivateFolder &folder, const Job &job, const PageFile &onPage,
                 const std::function<bool()> &shouldStop)
{
    using Clock = std::chrono::steady_clock;
    JobResult result;

    // Everything the child needs is built before vfork: after it, only
    // async-signal-safe calls that change nothing of ours.
    std::vector<std::string> args;
    args.push_back(executable.string());
    args.insert(args.end(), job.arguments.begin(), job.arguments.end());
    std::vector<std::string> env = childEnvironment(folder.path());
    std::vector<char *> argv = pointers(args);
    std::vector<char *> envp = pointers(env);
    const std::string exe = executable.string();
    const std::string dir = folder.path().string();
    const int niceness = job.niceness;
    const int input = job.input;

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.outcome = Outcome::Failed;
        result.exitCode = -1;
        return result;
    }
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);
    const pid_t parent = ::getpid();

    // Not fork: copying the program's page tables and leaving its memory
    // copy-on-write stalls all its threads, the window's too, whenever a
    // check starts its processes. Until execve the child runs in our memory,
    // where no handler of ours may run: signals stay blocked until the
    // child has set the caught ones back to their default.
    sigset_t all, callers;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &callers);
    const pid_t pid = ::vfork();
    if (pid == 0) {
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN
                || current.sa_handler == SIG_DFL)
                continue;
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            ::sigaction(signal, &byDefault, nullptr);
        }
        ::sigprocmask(SIG_SETMASK, &callers, nullptr);
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(kExecFailed);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(kExecFailed);
        // At least this nice value: a caller's thread that runs lower
        // already is not pushed further down.
        if (niceness > 0 && ::getpriority(PRIO_PROCESS, 0) < niceness)
            (void)::setpriority(PRIO_PROCESS, 0, niceness);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            ::dup2(devNull, 0);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        if (input >= 0 && ::dup2(input, kInputDescriptor) < 0)
            ::_exit(kExecFailed);
        ::execve(exe.c_str(), argv.data(), envp.data());
        ::_exit(kExecFailed);
    }
    ::pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    if (pid < 0) {
        result.outcome = Outcome::Failed;
        result.exitCode = -1;
        return result;
    }
    // Both sides set the group, so that a kill right after vfork reaches it.
    ::setpgid(pid, pid);
    Child child(pid);
    writeEnd.reset();

    // Wake-ups: the process's end (a pidfd) and a file begun or closed in the
    // folder; without them the loop falls back to its tick.
    Fd exited(int(::syscall(SYS_pidfd_open, pid, 0)));
    Fd created(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (created.get() >= 0)
        ::inotify_add_watch(created.get(), dir.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    // Files closed after writing, which Ghostscript does once a page is
    // whole: a page waits for the next one to begin only where this is not
    // heard.
    std::set<std::string> closed;

    const int count = job.lastPage - job.firstPage + 1;
    int next = 1;
    auto lastProgress = Clock::now();
    int status = 0;

    // The time the consumer takes with a page is not the process's.
    auto deliver = [&](int index) {
        const fs::path file = folder.path() / pageFile(job, index);
        ++result.pagesDone;
        const bool more = onPage(job.firstPage + index - 1, file);
        lastProgress = Clock::now();
        return more;
    };

    for (;;) {
        if (shouldStop()) {
            child.killAndReap();
            result.outcome = Outcome::Cancelled;
            return result;
        }
        pollfd fds[3]
            = { { readEnd.get(), POLLIN, 0 }, { exited.get(), POLLIN, 0 }, { created.get(), POLLIN, 0 } };
        if (::poll(fds, 3, kPollMs) > 0) {
            if (fds[0].revents) {
                char buffer[4096];
                const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
                if (n > 0) {
                    result.output.append(buffer, static_cast<std::size_t>(n));
                    if (result.output.size() > kOutputTail)
                        result.output.erase(0, result.output.size() - kOutputTail);
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    readEnd.reset();
                }
            }
            if (fds[2].revents) {
                alignas(inotify_event) char events[4096];
                ssize_t n;
                while ((n = ::read(created.get(), events, sizeof events)) > 0)
                    for (ssize_t at = 0; at < n;) {
                        const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                        if ((event->mask & IN_CLOSE_WRITE) && event->len > 0)
                            closed.insert(event->name);
                        at += ssize_t(sizeof(inotify_event) + event->len);
                    }
            }
        }

        // A page's file is finished once closed with something in it, or
        // once the next one is begun.
        auto finished = [&](int index) {
            const std::string name = pageFile(job, index);
            return (closed.count(name) && fileSize(dir + "/" + name) > 0)
                || isFile(dir + "/" + pageFile(job, index + 1));
        };
        while (next <= count && finished(next)) {
            if (!deliver(next++)) {
                child.killAndReap();
                result.outcome = Outcome::Cancelled;
                return result;
            }
        }

        if (child.poll(&status)) {
            if (WIFSIGNALED(status)) {
                result.outcome = Outcome::Crashed;
                result.signal = WTERMSIG(status);
                return result;
            }
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (code == kExecFailed && result.pagesDone == 0 && result.output.empty()) {
                result.outcome = Outcome::Missing;
                return result;
            }
            if (code != 0) {
                result.outcome = Outcome::Failed;
                result.exitCode = code;
                result.lastError = lastErrorLine(result.output);
                return result;
            }
            while (next <= count && isFile(dir + "/" + pageFile(job, next))) {
                if (!deliver(next++)) {
                    result.outcome = Outcome::Cancelled;
                    return result;
                }
            }
            result.outcome = next <= count ? Outcome::NoPage : Outcome::Done;
            return result;
        }

        if (Clock::now() - lastProgress > std::chrono::seconds(job.pageTimeoutSeconds)) {
            child.killAndReap();
            result.outcome = Outcome::TimedOut;
            return result;
        }
    }
}

} // namespace pdf_check::gs
