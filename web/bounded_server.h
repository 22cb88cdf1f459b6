#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace web {

struct ConnectionLimits {
    std::chrono::milliseconds readTimeout { 20000 }; // for each read, the body's too
    std::chrono::milliseconds writeTimeout { 20000 };
    std::chrono::milliseconds keepAlive { 5000 }; // between two requests
    std::chrono::milliseconds headDeadline { 20000 }; // the request line and headers, whole
    std::size_t headBytes = 32 * 1024; // the request line and headers together
    std::size_t requestsPerConnection = 100;
};

// httplib's server, each connection read through a stream of ours: Debian's
// httplib bounds a header line and the URI, but neither the number of
// header lines nor the time a client may drip them in. Past either the
// request gets 400 or the connection is closed; no thread is held longer.
class BoundedServer : public httplib::Server {
public:
    explicit BoundedServer(ConnectionLimits limits) : m_limits(limits) {}

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits m_limits;
};

} // namespace web
