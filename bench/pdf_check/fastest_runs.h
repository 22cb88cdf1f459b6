#pragma once

// What the PDF check's benchmarks share: the fastest repetition as the
// figure, a reporter that keeps it for each benchmark, and pdfinfo reading
// the boxes of a file's pages as the reference.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char **environ;

namespace bench_pdf {

// The fastest repetition is the one the machine's other work disturbed
// least; the ratio is of those.
inline double fastest(const std::vector<double> &times)
{
    return *std::min_element(times.begin(), times.end());
}

// The console table as usual, and each benchmark's fastest (or only) time.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool min = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.error_occurred)
                continue;
            if (min || (run.run_type == Run::RT_Iteration && !times.count(run.run_name.function_name)))
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
};

// pdfinfo -box over pages 1 to last of file, its output thrown away.
inline void pdfinfoBoxes(benchmark::State &state, const std::string &file, int last)
{
    const std::string lastPage = std::to_string(last);
    char *const argv[] = { const_cast<char *>("pdfinfo"),    const_cast<char *>("-box"),
                           const_cast<char *>("-f"),         const_cast<char *>("1"),
                           const_cast<char *>("-l"),         const_cast<char *>(lastPage.c_str()),
                           const_cast<char *>(file.c_str()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "pdfinfo", &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid
            || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("pdfinfo failed (is poppler-utils installed?)");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace bench_pdf
