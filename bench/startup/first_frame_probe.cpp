// Linked into the start-up benchmark's programs next to their own main():
// once the first top-level window has been painted and flushed, it writes the
// monotonic clock to standard output and quits.

#include <cstdio>
#include <ctime>

#include "tests/support/first_frame.h"

namespace {

void installFirstFrameProbe()
{
    fixture::onFirstFrame([](QWidget *) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstFrameProbe)
