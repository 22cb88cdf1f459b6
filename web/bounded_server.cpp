#include "web/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace web {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether the server is stopping.
constexpr int sliceMilliseconds = 200;

bool waitFor(int fd, short events, std::chrono::milliseconds limit)
{
    pollfd p { fd, events, 0 };
    for (;;) {
        const int n = ::poll(&p, 1, int(limit.count()));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

void address(int fd, bool peer, std::string &ip, int &port)
{
    sockaddr_storage storage {};
    socklen_t length = sizeof storage;
    auto *any = reinterpret_cast<sockaddr *>(&storage);
    if ((peer ? ::getpeername(fd, any, &length) : ::getsockname(fd, any, &length)) != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&storage);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&storage);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

class BoundedStream : public httplib::Stream {
public:
    BoundedStream(int fd, const ConnectionLimits &limits) : m_fd(fd), m_limits(limits) {}

    // A request begins: its head is counted and timed afresh.
    void nextRequest()
    {
        m_inHead = true;
        m_headBytes = 0;
        m_tail = 0;
        m_headEnds = Clock::now() + m_limits.headDeadline;
    }
    bool broken() const { return m_broken; }
    bool hasBuffered() const { return m_begin < m_end; }

    bool is_readable() const override { return hasBuffered() || waitFor(m_fd, POLLIN, m_limits.readTimeout); }
    bool is_writable() const override { return waitFor(m_fd, POLLOUT, m_limits.writeTimeout); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_broken)
            return -1;
        if (!hasBuffered()) {
            std::chrono::milliseconds limit = m_limits.readTimeout;
            if (m_inHead) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_headEnds - Clock::now());
                limit = std::min(limit, std::max(left, std::chrono::milliseconds(0)));
            }
            if (!waitFor(m_fd, POLLIN, limit))
                return fail();
            ssize_t n;
            do
                n = ::recv(m_fd, m_buffer, sizeof m_buffer, 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            m_begin = 0;
            m_end = std::size_t(n);
        }
        std::size_t n = std::min(size, m_end - m_begin);
        if (m_inHead) {
            // The head ends at its blank line; what follows is the body.
            std::size_t i = 0;
            for (; i < n && m_inHead; ++i) {
                m_tail = (m_tail << 8) | std::uint8_t(m_buffer[m_begin + i]);
                if (m_tail == 0x0D0A0D0A)
                    m_inHead = false;
            }
            n = i;
            m_headBytes += n;
            if (m_headBytes > m_limits.headBytes || (m_inHead && Clock::now() > m_headEnds))
                return fail();
        }
        std::memcpy(ptr, m_buffer + m_begin, n);
        m_begin += n;
        return ssize_t(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do
            n = ::send(m_fd, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { address(m_fd, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { address(m_fd, false, ip, port); }
    socket_t socket() const override { return m_fd; }

private:
    ssize_t fail()
    {
        m_broken = true;
        return -1;
    }

    int m_fd;
    const ConnectionLimits &m_limits;
    char m_buffer[16 * 1024];
    std::size_t m_begin = 0, m_end = 0;
    bool m_inHead = true;
    bool m_broken = false;
    std::size_t m_headBytes = 0;
    std::uint32_t m_tail = 0;
    Clock::time_point m_headEnds;
};

} // namespace

bool BoundedServer::process_and_close_socket(socket_t sock)
{
    BoundedStream stream(sock, m_limits);
    bool ok = false;
    for (std::size_t left = m_limits.requestsPerConnection; left > 0; --left) {
        // Between requests: the keep-alive wait, cut short when the server stops.
        bool ready = stream.hasBuffered();
        for (auto waited = std::chrono::milliseconds(0); !ready && waited < m_limits.keepAlive;
             waited += std::chrono::milliseconds(sliceMilliseconds)) {
            if (svr_sock_ == INVALID_SOCKET)
                break;
            ready = waitFor(sock, POLLIN, std::chrono::milliseconds(sliceMilliseconds));
        }
        if (!ready || svr_sock_ == INVALID_SOCKET)
            break;
        stream.nextRequest();
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok || closed || stream.broken())
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace web
