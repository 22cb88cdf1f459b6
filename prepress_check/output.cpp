#include "output.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>

#include "pdf_check/report_format.h"

namespace prepress_check {

namespace {

using Clock = std::chrono::steady_clock;

// How long a wait for room lasts before the stop is looked at again: a
// signal that comes just before the wait begins is heard this late.
constexpr int kWaitSliceMs = 250;
// How long a report is still waited for once a stop is asked: a reader that
// reads gets the interrupted report, one that does not read holds nothing.
constexpr auto kGraceAfterStop = std::chrono::milliseconds(500);

} // namespace

std::atomic<bool> &stopAsked()
{
    static std::atomic<bool> asked { false };
    return asked;
}

void holdClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

Channel::Channel(int fd) : m_fd(fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return; // the write says why
    if (S_ISSOCK(st.st_mode)) {
        m_kind = Socket;
        return;
    }
    if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))
        return; // a file does not wait for a reader
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) {
        m_kind = NonBlocking;
        return;
    }
    if (S_ISFIFO(st.st_mode)) {
        // Fails with ENXIO once the reader is gone; the write then says so.
        m_own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(),
                       O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (m_own >= 0) {
            m_kind = NonBlocking;
            return;
        }
    }
    m_kind = Polled;
}

Channel::~Channel()
{
    if (m_own >= 0)
        ::close(m_own);
}

long Channel::tryWrite(std::string_view text)
{
    switch (m_kind) {
    case Socket:
        return ::send(m_fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    case NonBlocking:
        return ::write(m_own >= 0 ? m_own : m_fd, text.data(), text.size());
    case Polled: {
        // A blocking pipe or terminal: no more than PIPE_BUF once it has
        // room, which a pipe takes whole without waiting.
        pollfd p { m_fd, POLLOUT, 0 };
        const int ready = ::poll(&p, 1, 0);
        if (ready == 0)
            errno = EAGAIN;
        if (ready <= 0)
            return -1;
        return ::write(m_fd, text.data(), std::min<std::size_t>(text.size(), PIPE_BUF));
    }
    case Plain:
        break;
    }
    return ::write(m_fd, text.data(), text.size());
}

void Channel::waitForRoom(int milliseconds)
{
    pollfd p { m_fd, POLLOUT, 0 };
    (void)::poll(&p, 1, milliseconds);
}

namespace {

bool writeThrough(Channel &channel, std::string_view text)
{
    std::optional<Clock::time_point> deadline; // once a stop is heard
    while (!text.empty()) {
        const long n = channel.tryWrite(text);
        if (n > 0) {
            text.remove_prefix(std::size_t(n));
            continue;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        const int error = errno;
        if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
            return false;
        int wait = kWaitSliceMs;
        if (stopAsked().load()) {
            const Clock::time_point now = Clock::now();
            if (!deadline)
                deadline = now + kGraceAfterStop;
            if (now >= *deadline) {
                errno = EINTR;
                return false;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
            wait = int(std::min<long long>(wait, left));
        }
        if (error != EINTR)
            channel.waitForRoom(wait);
    }
    return true;
}

} // namespace

bool writeAll(int fd, std::string_view text)
{
    Channel channel(fd);
    return writeThrough(channel, text);
}

std::string writeError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "на диске нет места";
    case EFBIG:
        return "файл превысил допустимый размер";
    case EPIPE:
        return "читающая программа закрыла канал";
    case EBADF:
        return "стандартный вывод закрыт";
    case EINTR:
        return "запись прервана";
    default:
        return "ошибка записи (errno " + std::to_string(error) + ")";
    }
}

int refuse(const std::string &sentence)
{
    std::cerr << "prepress-check: " << pdf_check::format::oneLine(sentence) << "\n";
    return 2;
}

Output::Output()
{
    m_channel.emplace(STDOUT_FILENO);
}

Output::~Output() = default;

bool Output::put(std::string_view text)
{
    if (m_failed == 0 && !writeThrough(*m_channel, text))
        m_failed = errno;
    return m_failed == 0;
}

int Output::refusal() const
{
    return refuse("отчёт не записан в стандартный вывод: " + writeError(m_failed) + ".");
}

DroppedLines::DroppedLines(int fd) : m_channel(fd) {}

void DroppedLines::put(std::string_view lines)
{
    if (!m_rest.empty()) {
        const long n = m_channel.tryWrite(m_rest);
        if (n > 0)
            m_rest.erase(0, std::size_t(n));
        if (!m_rest.empty())
            return;
    }
    const long n = m_channel.tryWrite(lines);
    if (n > 0 && std::size_t(n) < lines.size())
        m_rest = lines.substr(std::size_t(n));
}

} // namespace prepress_check
