#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

// One request to the desktop's open operation, every text already converted
// to the system's 8-bit encoding: the arguments a Windows shell open takes.
struct ShellOpenCall {
    QByteArray operation; // "Open"
    QByteArray target;
    QByteArray parameters; // empty
    QByteArray directory; // empty
    int showCommand = 0; // 1: show the started program's window normally
};

// Hands target to the desktop (mail program, browser) and returns at once,
// never waiting for the outcome; the window shows nothing of it, and only a
// failure of the desktop's opener is written to standard error, one line.
void shellOpen(const QString &target);

// Tests put a recorder in place of the desktop; an empty opener restores it.
using ShellOpener = std::function<void(const ShellOpenCall &)>;
void setShellOpener(ShellOpener opener);

} // namespace platform
