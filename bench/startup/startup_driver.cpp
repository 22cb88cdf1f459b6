// startup-driver [--pairs N] PROGRAM REFERENCE [OTHER...]: starts the
// programs in turn (a warm-up round first, not counted), each time taking the time
// from just before the start to the first frame the program reports and the
// child's peak resident memory; prints the medians and, last, the ratios of
// PROGRAM over REFERENCE. OTHER programs are measured in the same rounds
// and only reported. Every child is waited for, and killed by its pid if
// it hangs.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// Measures start-up time and peak memory by running each program as a child whose standard output
// is a pipe. runOnce starts one child, reads its output to the end, reaps it and turns the
// reported clock value and the kernel's usage figures into a Sample. main calls it round by round,
// keeping one list of times and one of memory per program, indexed like the command line, so index
// 0 is PROGRAM and index 1 REFERENCE. The first run that yields no sample ends the whole
// measurement with exit code 1.
extern char **environ;

namespace {

// Limits each wait for output, not the whole run: every chunk the child writes starts it afresh.
constexpr int timeoutMs = 30000;

struct Sample {
    double startupMs = 0;
    double peakRssMiB = 0;
};

// Must read the same clock as the child's first-frame line, since runOnce subtracts one from the
// other across processes.
long long monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::optional<Sample> runOnce(const char *program)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    char *argv[] = { const_cast<char *>(program), nullptr };
    const long long started = monotonicNs();
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, hence strerror(spawned)
    // below.
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end, or read would never see end of file after
    // the child exits.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        std::fprintf(stderr, "startup-driver: cannot start %s: %s\n", program, std::strerror(spawned));
        return std::nullopt;
    }

    // Read everything the child writes until it closes its output.
    std::string output;
    bool timedOut = false;
    for (;;) {
        pollfd p { fds[0], POLLIN, 0 };
        const int ready = poll(&p, 1, timeoutMs);
        if (ready == 0) {
            timedOut = true;
            break;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Killing comes before wait4, which would otherwise block on a hung child.
    if (timedOut)
        kill(pid, SIGKILL);

    int status = 0;
    rusage usage {};
    // wait4 rather than waitpid, because it also hands back the resource usage of this one child.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    if (timedOut) {
        std::fprintf(stderr, "startup-driver: %s did not finish in time\n", program);
        return std::nullopt;
    }
    const size_t at = output.find("first-frame ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup-driver: %s reported no first frame (status %d)\n", program, status);
        return std::nullopt;
    }
    // 12 is the length of "first-frame ", so parsing starts at the first digit.
    const long long frame = std::atoll(output.c_str() + at + 12);
    // Nanoseconds become milliseconds: a difference of 85000000 gives 85.0. Linux counts ru_maxrss
    // in KiB, so 51200 gives 50 MiB.
    return Sample { double(frame - started) / 1e6, double(usage.ru_maxrss) / 1024.0 };
}

// Needs at least one value. With ten it averages the sorted values at indices 4 and 5; with three
// it takes index 1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int pairs = 10;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--pairs") == 0) {
        // atoi gives 0 for text that is not a number, which becomes one pair, so the medians
        // always have a sample.
        pairs = std::max(1, std::atoi(argv[arg + 1]));
        arg += 2;
    }
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: startup-driver [--pairs N] PROGRAM REFERENCE [OTHER...]\n");
        return 2;
    }
    const std::vector<const char *> programs(argv + arg, argv + argc);
    auto nameOf = [](size_t i) { return i == 0 ? "program" : i == 1 ? "empty window" : "other"; };

    std::vector<std::vector<double>> ms(programs.size()), mib(programs.size());
    // Round -1 is the warm-up; a failure in it still ends the run.
    for (int round = -1; round < pairs; ++round) {
        std::string line;
        for (size_t i = 0; i < programs.size(); ++i) {
            const auto sample = runOnce(programs[i]);
            if (!sample)
                return 1;
            if (round < 0)
                continue; // warm-up: file cache and font cache
            ms[i].push_back(sample->startupMs);
            mib[i].push_back(sample->peakRssMiB);
            char cell[96];
            std::snprintf(cell, sizeof cell, "  %s %6.1f ms %5.1f MiB", nameOf(i), sample->startupMs,
                          sample->peakRssMiB);
            line += cell;
        }
        if (round >= 0)
            std::printf("pair %2d%s\n", round + 1, line.c_str());
    }
    const double pMs = median(ms[0]), rMs = median(ms[1]);
    const double pMiB = median(mib[0]), rMiB = median(mib[1]);
    for (size_t i = 2; i < programs.size(); ++i)
        std::printf("median of %s: start-up %.1f ms, peak resident memory %.1f MiB;"
                    " program over it %.2f and %.2f\n",
                    programs[i], median(ms[i]), median(mib[i]), pMs / median(ms[i]), pMiB / median(mib[i]));
    std::printf("median start-up to first frame: program %.1f ms, empty window %.1f ms\n", pMs, rMs);
    std::printf("median peak resident memory: program %.1f MiB, empty window %.1f MiB\n", pMiB, rMiB);
    std::printf("start-up ratio %.2f\n", pMs / rMs);
    std::printf("memory ratio %.2f\n", pMiB / rMiB);
    return 0;
}
