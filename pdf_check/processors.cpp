/*
 * Counts the processors in the calling thread's affinity mask, else falls back to the hardware's
 * threads.
 */
#include "pdf_check/processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace pdf_check {

int usableProcessors()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
#endif
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace pdf_check
