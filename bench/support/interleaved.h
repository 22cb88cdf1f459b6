#pragma once

// Google Benchmark told to run the repetitions in random turns, so that a
// change in the machine's load falls on every benchmark alike; the command
// line's own flags come after and may override these.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

namespace bench_support {

// more: further flags of the program's own, string literals.
inline void initializeInterleaved(int argc, char **argv, std::initializer_list<const char *> more = {})
{
    std::vector<char *> arguments(argv, argv + argc);
    std::vector<char *> ours { const_cast<char *>("--benchmark_enable_random_interleaving=true") };
    for (const char *flag : more)
        ours.push_back(const_cast<char *>(flag));
    arguments.insert(arguments.begin() + 1, ours.begin(), ours.end());
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
}

} // namespace bench_support
