// Linked into the test builds of the program next to its own main(): once
// the first top-level window has been painted and the X server has taken the
// picture, it writes "painted <window id>" to standard output, so that a test
// knows when a screenshot shows what the program drew.

#include <QScreen>

#include <cstdio>

#include "tests/support/first_frame.h"

namespace {

void installPaintedProbe()
{
    fixture::onFirstFrame([](QWidget *window) {
        // Reading a pixel back on the program's own connection is a round
        // trip, after which the server holds the whole frame.
        window->screen()->grabWindow(window->winId(), 0, 0, 1, 1);
        std::printf("painted %llu\n", static_cast<unsigned long long>(window->winId()));
        std::fflush(stdout);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPaintedProbe)
