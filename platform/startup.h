#pragma once

// Opening the application on the display. Qt on its own aborts with advice
// to reinstall when no display answers, and takes any scale factor from the
// environment, even one that makes the window vanish or fill thousands of
// pixels. Here a missing display ends the program with one line and exit
// status 1, and an odd scale factor is dropped with one line, so the window
// comes up as without it. main() calls this instead of constructing the
// QApplication itself.

#include <QApplication>
#include <memory>

namespace platform {

std::unique_ptr<QApplication> openApplication(int &argc, char **argv);

} // namespace platform
