// prepress-web: the PDF check on the printing house's web site. A small HTTP
// server that runs prepress-check, installed beside it, for each uploaded
// file and gives the page its JSON; it links no PDF library and reads no
// customer's file itself.

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <csignal>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "web/bounded_server.h"
#include "web/jobs.h"
#include "web/server.h"

namespace {

namespace fs = std::filesystem;

constexpr char usage[] = R"(Usage: prepress-web [OPTION]...
Serves the PDF check of prepress-check as a web page.

  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8080; port 0 takes a free one)
  --max-upload MB        the largest file taken (default 300)
  --max-checks N         checks at once (default the cores less one)
  --queue N              checks waiting beyond them (default 32); past it, HTTP 503
  --work FOLDER          the jobs' folder, emptied at start (default $TMPDIR/prepress-web-UID)
  --abandon-after SEC    a job nobody asked about for this long is cancelled (default 30)
  --instance TAG         two hex digits that begin every job id, for a proxy in front of
                         several instances to route each job's requests to its own
  --read-timeout SEC     a client silent this long, or slower with its request's head, is
                         cut off (default 20)
  --help, --version
)";

int fail(const std::string &message)
{
    std::fprintf(stderr, "prepress-web: %s\n", message.c_str());
    return 2;
}

bool whole(std::string_view text, long min, long max, long *value)
{
    char *end = nullptr;
    const std::string copy(text);
    errno = 0;
    const long n = std::strtol(copy.c_str(), &end, 10);
    if (copy.empty() || *end != '\0' || errno != 0 || n < min || n > max)
        return false;
    *value = n;
    return true;
}

int cores()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

fs::path besideThisProgram(const char *name)
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path(name) : self.parent_path() / name;
}

} // namespace

int main(int argc, char **argv)
{
    std::string host = "127.0.0.1";
    long port = 8080, maxUpload = 300, queue = 32, abandon = 30, readTimeout = 20;
    long maxChecks = std::max(1, cores() - 1);
    std::string instance;
    const char *tmp = std::getenv("TMPDIR");
    fs::path work = fs::path(tmp && *tmp ? tmp : "/tmp") / ("prepress-web-" + std::to_string(::geteuid()));
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("prepress-web %s\n", PR_VERSION);
            return 0;
        }
        if (i + 1 >= argc)
            return fail(std::string(arg) + ": unknown option or missing value; see --help");
        const std::string_view value = argv[++i];
        if (arg == "--listen") {
            const std::size_t colon = value.rfind(':');
            if (colon == std::string_view::npos || !whole(value.substr(colon + 1), 0, 65535, &port))
                return fail("--listen: ADDRESS:PORT, such as 127.0.0.1:8080, not \"" + std::string(value) + "\"");
            host = std::string(value.substr(0, colon));
            if (host.size() > 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
        } else if (arg == "--max-upload") {
            if (!whole(value, 1, 1L << 20, &maxUpload))
                return fail("--max-upload: a whole number of megabytes");
        } else if (arg == "--max-checks") {
            if (!whole(value, 1, 1024, &maxChecks))
                return fail("--max-checks: a whole number from 1 to 1024");
        } else if (arg == "--queue") {
            if (!whole(value, 0, 100000, &queue))
                return fail("--queue: a whole number from 0");
        } else if (arg == "--abandon-after") {
            if (!whole(value, 1, 86400, &abandon))
                return fail("--abandon-after: seconds, from 1");
        } else if (arg == "--read-timeout") {
            if (!whole(value, 1, 3600, &readTimeout))
                return fail("--read-timeout: seconds, from 1");
        } else if (arg == "--instance") {
            if (value.size() != 2 || !std::isxdigit((unsigned char)value[0])
                || !std::isxdigit((unsigned char)value[1]) || std::isupper((unsigned char)value[0])
                || std::isupper((unsigned char)value[1]))
                return fail("--instance: two lower-case hex digits, such as 0a");
            instance = std::string(value);
        } else if (arg == "--work") {
            work = fs::path(value);
        } else {
            return fail(std::string(arg) + ": unknown option; see --help");
        }
    }

    // Each of the many request and child threads would otherwise keep an
    // arena of its own, and with it the memory of the largest report it
    // ever held: the server's size would grow with the checks it served.
    ::mallopt(M_ARENA_MAX, 2);

    web::JobsConfig config;
    config.root = work;
    config.tool = besideThisProgram("prepress-check");
    config.instance = instance;
    config.maxChecks = int(maxChecks);
    config.queue = int(queue);
    config.processSlots = std::max(1, cores() - 1);
    config.abandonAfter = std::chrono::seconds(abandon);
    if (::access(config.tool.c_str(), X_OK) != 0)
        return fail("no prepress-check beside this program: " + config.tool.string());
    std::string why;
    if (!web::Jobs::prepareRoot(config.root, &why))
        return fail(why);

    // Stopping signals are taken by one thread of their own; every other
    // thread, and so the children, start with them blocked until the spawn
    // sets the children's mask afresh.
    sigset_t stopping;
    sigemptyset(&stopping);
    for (int s : { SIGTERM, SIGINT, SIGHUP })
        sigaddset(&stopping, s);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    web::Jobs jobs(config);
    web::ConnectionLimits limits;
    limits.readTimeout = limits.writeTimeout = limits.headDeadline = std::chrono::seconds(readTimeout);
    web::BoundedServer server(limits);
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.set_payload_max_length(std::size_t(maxUpload) << 20);
    server.set_read_timeout(readTimeout, 0);
    server.set_write_timeout(readTimeout, 0);
    server.set_keep_alive_timeout(5);
    server.set_default_headers({
        { "Content-Security-Policy",
          "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'" },
        { "X-Content-Type-Options", "nosniff" },
        { "Referrer-Policy", "no-referrer" },
        { "X-Frame-Options", "DENY" },
    });
    web::ServerConfig serverConfig;
    serverConfig.maxUploadBytes = std::size_t(maxUpload) << 20;
    serverConfig.savedReport = web::toolWritesSavedReport(config.tool);
    web::addRoutes(server, jobs, serverConfig);

    const int bound = port == 0 ? server.bind_to_any_port(host)
                                : (server.bind_to_port(host, int(port)) ? int(port) : -1);
    if (bound <= 0)
        return fail("cannot listen on " + host + ":" + std::to_string(port));
    const bool v6 = host.find(':') != std::string::npos;
    std::printf("prepress-web: serving http://%s%s%s:%d/\n", v6 ? "[" : "", host.c_str(), v6 ? "]" : "", bound);
    std::fflush(stdout);

    std::thread signals([&] {
        int signal = 0;
        sigwait(&stopping, &signal);
        server.stop();
    });
    const bool served = server.listen_after_bind();
    if (signals.joinable()) {
        // Ended by itself: the signal thread is woken to end too.
        ::kill(::getpid(), SIGTERM);
        signals.join();
    }
    return served ? 0 : 1;
}
