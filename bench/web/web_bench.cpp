// prepress-web against prepress-check alone, in one run: the time from the
// upload's start to the verdict of the generated 24-page А2 newspaper over
// the command-line check of the same file, in turns; twenty such files at
// once through the server over the same twenty through one command-line
// check with the same number of rendering processes; and the server's
// resident memory after 100 checks against its memory after the first.
// Prints the ratios last. Runs outside Google Benchmark: each figure is one
// whole client session, not a loop body.

#include <httplib.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/support/publication.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench_publication::Publication;

const Publication kOnePage { "one-page", 420, 578, 1, { 0, 0, 1 } };
const char *const kSelection[] = { "--press", "UniSet-70", "--roll", "840", "--format", "А2" };
constexpr char kQuery[] = "press=UniSet-70&roll=840&format=%D0%902";

int cores()
{
    cpu_set_t set;
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

pid_t spawn(const std::vector<std::string> &words, int outFd)
{
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

double commandLine(const std::vector<std::string> &files, int jobs)
{
    std::vector<std::string> words { PR_PREPRESS_CHECK };
    words.insert(words.end(), std::begin(kSelection), std::end(kSelection));
    words.insert(words.end(), { "--json", "--jobs", std::to_string(jobs), "--" });
    words.insert(words.end(), files.begin(), files.end());
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(words, -1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double took = seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "prepress-check failed: %d\n", status);
        std::exit(1);
    }
    return took;
}

struct Server {
    pid_t pid = -1;
    int port = 0;

    explicit Server(const fs::path &work)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            std::abort();
        pid = spawn({ PR_PREPRESS_WEB, "--listen", "127.0.0.1:0", "--work", (work / "jobs").string() }, fds[1]);
        ::close(fds[1]);
        std::string line;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(fds[0]);
        const std::size_t colon = line.rfind(':');
        port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
        if (port <= 0) {
            std::fprintf(stderr, "prepress-web did not start: %s\n", line.c_str());
            std::exit(1);
        }
    }
    ~Server()
    {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }

    double residentMiB() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024;
        return 0;
    }

    // Upload, poll as the page does until the verdict, then let the job go.
    double check(const std::string &bytes, const char *query = kQuery) const
    {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(600, 0);
        const Clock::time_point start = Clock::now();
        auto opened = client.Post((std::string("/api/jobs?") + query).c_str(), "", "text/plain");
        if (!opened || opened->status != 201)
            fail("open", opened ? opened->body : "no answer");
        const std::string id = nlohmann::json::parse(opened->body)["id"];
        auto put = client.Put(("/api/jobs/" + id + "/file").c_str(), bytes, "application/pdf");
        if (!put || put->status != 202)
            fail("upload", put ? put->body : "no answer");
        for (;;) {
            auto status = client.Get(("/api/jobs/" + id).c_str());
            if (!status || status->status != 200)
                fail("status", status ? status->body : "no answer");
            const nlohmann::json body = nlohmann::json::parse(status->body);
            if (body["state"] == "done")
                break;
            if (body["state"] == "failed")
                fail("check", body["error"]);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const double took = seconds(start);
        client.Post(("/api/jobs/" + id + "/cancel").c_str(), "", "text/plain");
        return took;
    }

    [[noreturn]] static void fail(const char *what, const std::string &why)
    {
        std::fprintf(stderr, "prepress-web %s: %s\n", what, why.c_str());
        std::exit(1);
    }
};

std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

int main()
{
    std::string pattern = (fs::temp_directory_path() / "web-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const fs::path folder(pattern);
    const fs::path newspaper = bench_publication::makePublication(bench_publication::kNewspaper, folder);
    const fs::path onePage = bench_publication::makePublication(kOnePage, folder);
    const std::string bytes = readAll(newspaper), onePageBytes = readAll(onePage);
    const int rounds = std::max(
        1, std::atoi(std::getenv("WEB_BENCH_ROUNDS") ? std::getenv("WEB_BENCH_ROUNDS") : "5"));
    const int slots = std::max(1, cores() - 1);
    {
        Server server(folder);

        // One file: the command line at its default, every core, as a
        // customer at the house's machine would run it.
        std::vector<double> web, cli;
        server.check(bytes);
        commandLine({ newspaper.string() }, cores());
        for (int i = 0; i < rounds; ++i) {
            web.push_back(server.check(bytes));
            cli.push_back(commandLine({ newspaper.string() }, cores()));
        }
        std::printf(
            "web one А2 newspaper of 24 pages: upload to verdict %.2f s, command line %.2f s (medians of %d)\n",
            median(web), median(cli), rounds);

        // Twenty at once: the server's processes are the cores less one,
        // and so are the command line's.
        std::vector<std::string> files;
        for (int i = 0; i < 20; ++i) {
            const fs::path copy = folder / ("copy-" + std::to_string(i) + ".pdf");
            fs::copy_file(newspaper, copy, fs::copy_options::overwrite_existing);
            files.push_back(copy.string());
        }
        const Clock::time_point start = Clock::now();
        std::vector<std::thread> clients;
        for (int i = 0; i < 20; ++i)
            clients.emplace_back([&] { server.check(bytes); });
        for (std::thread &t : clients)
            t.join();
        const double twentyWeb = seconds(start);
        const double twentyCli = commandLine(files, slots);
        std::printf("web twenty А2 newspapers at once: %.2f s, command line with --jobs %d: %.2f s\n", twentyWeb,
                    slots, twentyCli);

        std::printf("web upload to verdict over command-line check ratio %.2f\n", median(web) / median(cli));
        std::printf("web twenty at once over command line with the same processes ratio %.2f\n",
                    twentyWeb / twentyCli);
    }
    {
        // A server of its own, so that the figures above leave nothing in it.
        Server server(folder);
        server.check(onePageBytes);
        const double first = server.residentMiB();
        for (int i = 1; i < 100; ++i)
            server.check(onePageBytes);
        const double hundredth = server.residentMiB();
        std::printf("web server resident memory after 100 checks %.1f MiB, after the first %.1f MiB, %+.1f MiB "
                    "(goal: within 5)\n",
                    hundredth, first, hundredth - first);
        std::printf("web server memory after 100 checks over after the first ratio %.2f\n", hundredth / first);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
