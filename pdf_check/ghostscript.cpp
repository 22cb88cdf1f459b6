#include "pdf_check/ghostscript.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pdf_check/unique_fd.h"

extern char **environ;

namespace pdf_check::gs {

namespace fs = std::filesystem;

namespace {

// How often a job looks at its stop flag when nothing else wakes it.
constexpr int kWakeIntervalMs = 50;
constexpr std::size_t kOutputTail = 8192;
constexpr int kExecFailed = 127;
constexpr int kHighDescriptor = 10;
// How long a process whose page was refused may take to end by itself.
constexpr int kEndAfterRefusalMs = 500;
// Page files a process may have written that are not yet handed over.
constexpr int kPagesAhead = 2;
// A private folder's name: this prefix, the pid of its run, a random end.
constexpr const char *kFolderPrefix = "prepress-check-";
constexpr int kInputDescriptor = 3;
constexpr std::size_t kErrorLineLength = 200;
// Ghostscript inherits our descriptor limit; under this it fails on its own
// files (fonts, resources, the page files) with a code that names no cause.
// It needs about seven.
constexpr rlim_t kGhostscriptDescriptors = 16;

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

// A line of Ghostscript's output as a sentence may quote it: without the
// stars and blanks it is indented with, control characters and bytes beyond
// ASCII as "?", cut to a sentence's length.
std::string printable(std::string line)
{
    const std::size_t first = line.find_first_not_of(" \t\r*");
    line.erase(0, first == std::string::npos ? line.size() : first);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    for (char &c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    if (line.size() > kErrorLineLength)
        line = line.substr(0, kErrorLineLength) + "...";
    return line;
}

std::string pageFile(const Job &job, int index)
{
    return job.outputPrefix + std::to_string(index) + job.outputSuffix;
}

} // namespace

namespace {

// A folder of this kind whose run has ended: its lock is free and the
// process its name gives is gone. Both: a run that has just made a folder
// and not yet locked it is alive, and a pid used again holds no lock.
bool isLeftByEndedRun(const fs::path &folder)
{
    const std::string name = folder.filename().string();
    if (name.rfind(kFolderPrefix, 0) != 0)
        return false;
    const std::string rest = name.substr(std::strlen(kFolderPrefix));
    char *end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (pid <= 0 || end == rest.c_str() || *end != '-')
        return false;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
        return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool free = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Removes, once a process, the folders that killed runs left behind.
void removeLeftFolders(const std::string &base)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        std::error_code ec;
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind;
            if (it->is_directory(kind) && !it->is_symlink(kind) && isLeftByEndedRun(it->path()))
                fs::remove_all(it->path(), kind);
        }
    });
}

} // namespace

PrivateFolder::PrivateFolder()
{
    const std::string base = temporaryBase();
    removeLeftFolders(base);
    std::string pattern = base + "/" + kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_error = errno;
        return;
    }
    // Held while the folder lives: a later run sees it taken.
    m_lock = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno;
        // Empty still: out of descriptors, rmdir needs none.
        ::rmdir(pattern.c_str());
        return;
    }
    m_path = pattern;
}

PrivateFolder::~PrivateFolder()
{
    // The lock's descriptor first: short of descriptors, the removal needs
    // it. A run sees the folder's pid alive until it is gone.
    if (m_lock >= 0)
        ::close(m_lock);
    if (!m_path.empty()) {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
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
    // Below the limit there is no descriptor that high to be had.
    const int saved = high < 0 && errno == EINVAL ? EMFILE : errno;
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
        if (line.find_first_not_of(" \t\r*") == std::string::npos)
            continue;
        if (printable(line).rfind("Error:", 0) == 0)
            found = line;
        else if (line.find("Unrecoverable error") == std::string::npos)
            last = line;
    }
    return printable(found.empty() ? last : found);
}

namespace {

// A started process: its group leader and the read end of its output.
struct Spawned {
    pid_t pid = -1;
    int output = -1;
    int error = 0; // errno when it could not be started
};

// Starts Ghostscript in its own process group, in the private folder, with
// the job's input as descriptor 3 and its output into a pipe of ours.
Spawned spawn(const fs::path &executable, const PrivateFolder &folder, const Job &job)
{
    Spawned spawned;
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < kGhostscriptDescriptors) {
        spawned.error = EMFILE;
        return spawned;
    }
    // Everything the child needs is built before vfork: after it, only
    // async-signal-safe calls that change nothing of ours but the one
    // variable that tells why execve failed.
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
        spawned.error = errno;
        return spawned;
    }
    const pid_t parent = ::getpid();
    volatile int childError = 0;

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
            // A file past RLIMIT_FSIZE ends Ghostscript by SIGXFSZ, which
            // tells that limit from any other fault, even where the caller
            // ignores it to hear the write error itself.
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_DFL
                || (current.sa_handler == SIG_IGN && signal != SIGXFSZ))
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
        if (::chdir(dir.c_str()) != 0) {
            childError = errno;
            ::_exit(kExecFailed);
        }
        // At least this nice value: a caller's thread that runs lower
        // already is not pushed further down.
        if (niceness > 0 && ::getpriority(PRIO_PROCESS, 0) < niceness)
            (void)::setpriority(PRIO_PROCESS, 0, niceness);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        if (input >= 0 && ::dup2(input, kInputDescriptor) < 0) {
            childError = errno;
            ::_exit(kExecFailed);
        }
        // What the caller inherited and left open is not Ghostscript's, and
        // would count against its descriptor limit; closing it first also
        // leaves a slot for standard input.
        ::close_range(kInputDescriptor + 1, ~0U, 0);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull < 0) {
            childError = errno;
            ::_exit(kExecFailed);
        }
        if (devNull != 0) {
            ::dup2(devNull, 0);
            ::close(devNull);
        }
        ::execve(exe.c_str(), argv.data(), envp.data());
        childError = errno;
        ::_exit(kExecFailed);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        spawned.error = forkError;
        return spawned;
    }
    // Both sides set the group, so that a kill right after vfork reaches it.
    ::setpgid(pid, pid);
    // The parent resumes only once the child has called execve or _exit.
    if (childError != 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        ::close(fds[0]);
        spawned.error = childError;
        return spawned;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    spawned.pid = pid;
    spawned.output = fds[0];
    return spawned;
}

// Appends to text, keeping its end.
void keepTail(std::string *text, const char *data, std::size_t size)
{
    text->append(data, size);
    if (text->size() > kOutputTail)
        text->erase(0, text->size() - kOutputTail);
}

// Follows a started process: reads what it prints, hears its page files
// begun and closed, and hands each page over once whole.
class Watch {
public:
    Watch(Child &child, int output, const PrivateFolder &folder, const Job &job, JobResult &result)
        : m_child(child), m_output(output), m_dir(folder.path().string()), m_job(job), m_result(result),
          m_exited(int(::syscall(SYS_pidfd_open, child.pid(), 0))),
          m_created(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Wake-ups: the process's end (a pidfd) and a file begun or closed
        // in the folder; without them the loop falls back to its tick.
        if (m_created.get() >= 0)
            ::inotify_add_watch(m_created.get(), m_dir.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    }

    // Until the process ends (true, with its wait status), or a stop, a
    // consumer's refusal or the time limit (false, with the outcome set).
    bool untilExit(const PageFile &onPage, const std::function<bool()> &shouldStop, int *status)
    {
        m_lastProgress = Clock::now();
        for (;;) {
            if (shouldStop())
                return stopped(Outcome::Cancelled);
            pollfd fds[3]
                = { { m_output.get(), POLLIN, 0 }, { m_exited.get(), POLLIN, 0 }, { m_created.get(), POLLIN, 0 } };
            if (::poll(fds, 3, kWakeIntervalMs) > 0) {
                if (fds[0].revents)
                    readOutput();
                if (fds[2].revents)
                    readEvents();
            }
            while (m_next <= count() && isFinished(m_next))
                if (!deliver(onPage, m_next++))
                    return shouldStop() ? stopped(Outcome::Cancelled) : refused(status);
            pace();
            if (m_child.poll(status)) {
                readOutput();
                return true;
            }
            if (Clock::now() - m_lastProgress > std::chrono::seconds(m_job.pageTimeoutSeconds))
                return stopped(Outcome::TimedOut);
        }
    }

    // After a clean end: the pages written since the last one heard.
    bool deliverRest(const PageFile &onPage)
    {
        while (m_next <= count() && isFile(path(m_next)))
            if (!deliver(onPage, m_next++))
                return false;
        return true;
    }

    bool allDelivered() const { return m_next > count(); }

private:
    using Clock = std::chrono::steady_clock;

    int count() const { return m_job.lastPage - m_job.firstPage + 1; }
    std::string path(int index) const { return m_dir + "/" + pageFile(m_job, index); }

    // The consumer refused a page: a page cut short by the process's own end
    // (a full disk, a file size limit) is told by that end, which comes
    // within moments of the page's file being closed.
    bool refused(int *status)
    {
        pause(false);
        pollfd exit { m_exited.get(), POLLIN, 0 };
        if (m_exited.get() >= 0)
            ::poll(&exit, 1, kEndAfterRefusalMs);
        if (m_child.poll(status) && !(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)) {
            readOutput();
            m_result.refused = true;
            return true;
        }
        return stopped(Outcome::Cancelled);
    }

    bool stopped(Outcome outcome)
    {
        m_child.killAndReap();
        m_result.outcome = outcome;
        return false;
    }

    void readOutput()
    {
        if (m_output.get() < 0)
            return;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_output.get(), buffer, sizeof buffer);
            if (n > 0) {
                keepTail(&m_result.output, buffer, std::size_t(n));
                keepTail(&m_said, buffer, std::size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || errno != EAGAIN)
                m_output.reset();
            return;
        }
    }

    void readEvents()
    {
        alignas(inotify_event) char events[4096];
        ssize_t n;
        while ((n = ::read(m_created.get(), events, sizeof events)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                if ((event->mask & IN_CLOSE_WRITE) && event->len > 0)
                    m_closed.insert(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
    }

    // A page's file is finished once closed with something in it, or once
    // the next one is begun. Files closed after writing, which Ghostscript
    // does once a page is whole: a page waits for the next one to begin only
    // where this is not heard.
    bool isFinished(int index) const
    {
        return (m_closed.count(pageFile(m_job, index)) && fileSize(path(index)) > 0) || isFile(path(index + 1));
    }

    // The time the consumer takes with a page is not the process's. What
    // the process printed while it drew the page (it prints before it
    // closes the page's file) goes with the page.
    // The process waits (stopped) while the consumer has a page, and while
    // it is kPagesAhead pages ahead of the consumer, so that the disk holds
    // no more rasters than that for each process.
    bool deliver(const PageFile &onPage, int index)
    {
        readOutput();
        ++m_result.pagesDone;
        const std::string said = std::exchange(m_said, std::string());
        pause(true);
        const bool more = onPage(m_job.firstPage + index - 1, fs::path(path(index)), said);
        pace();
        m_lastProgress = Clock::now();
        return more;
    }

    void pace() { pause(isFile(path(m_next + kPagesAhead))); }

    void pause(bool paused)
    {
        if (paused == m_paused || m_child.isReaped())
            return;
        ::kill(-m_child.pid(), paused ? SIGSTOP : SIGCONT);
        m_paused = paused;
    }

    Child &m_child;
    UniqueFd m_output;
    const std::string m_dir;
    const Job &m_job;
    JobResult &m_result;
    UniqueFd m_exited;
    UniqueFd m_created;
    std::set<std::string> m_closed;
    std::string m_said; // printed since the last page was handed over
    int m_next = 1;
    bool m_paused = false;
    Clock::time_point m_lastProgress;
};

// What the wait status of a process that ended by itself says.
void classify(int status, const Watch &watch, JobResult *result)
{
    if (WIFSIGNALED(status)) {
        result->outcome = Outcome::Crashed;
        result->signal = WTERMSIG(status);
        return;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kExecFailed && result->pagesDone == 0 && result->output.empty()) {
        result->outcome = Outcome::Missing;
        return;
    }
    if (code != 0) {
        result->outcome = Outcome::Failed;
        result->exitCode = code;
        result->lastError = lastErrorLine(result->output);
        return;
    }
    result->outcome = watch.allDelivered() ? Outcome::Done : Outcome::NoPage;
}

} // namespace

std::string pageErrorLine(const std::string &said)
{
    std::string found;
    std::size_t start = 0;
    while (start < said.size()) {
        std::size_t end = said.find('\n', start);
        if (end == std::string::npos)
            end = said.size();
        std::string line = said.substr(start, end - start);
        start = end + 1;
        std::string lower = line;
        for (char &c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("error") != std::string::npos)
            found = line;
    }
    return printable(found);
}

JobResult runJob(const fs::path &executable, const PrivateFolder &folder, const Job &job, const PageFile &onPage,
                 const std::function<bool()> &shouldStop)
{
    JobResult result;
    const Spawned spawned = spawn(executable, folder, job);
    if (spawned.pid < 0) {
        result.outcome = spawned.error == ENOENT || spawned.error == EACCES || spawned.error == ENOEXEC
            ? Outcome::Missing
            : Outcome::NotStarted;
        result.startError = spawned.error;
        return result;
    }
    Child child(spawned.pid);
    Watch watch(child, spawned.output, folder, job, result);
    int status = 0;
    if (!watch.untilExit(onPage, shouldStop, &status))
        return result;
    classify(status, watch, &result);
    if (result.outcome == Outcome::NoPage && !watch.deliverRest(onPage)) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    if (result.outcome == Outcome::NoPage && watch.allDelivered())
        result.outcome = Outcome::Done;
    return result;
}

} // namespace pdf_check::gs
