#include "check_window/child_process.h"

#include <QCoreApplication>
#include <QFile>

namespace check_window {

std::filesystem::path checkTool()
{
    return std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString())
        / "prepress-check";
}

} // namespace check_window
