#include "platform/shell_open.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

ShellOpener &openerSlot()
{
    static ShellOpener opener;
    return opener;
}

// The one place a Windows build would call
// ShellExecuteA(nullptr, operation, target, parameters, directory, showCommand).
// Here xdg-open gets the target as the single element of an argument list: no
// shell ever parses it, and unlike QDesktopServices nothing percent-encodes it.
// startDetached double-forks and reaps the middle process, so no zombie stays
// with us; a missing or failing xdg-open is ignored, as the shell's result is.
// Looking it up first spares a process that could only fail to start.
void desktopOpen(const ShellOpenCall &call)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return;
    QProcess::startDetached(opener, QStringList { QString::fromLocal8Bit(call.target) });
}

} // namespace

void shellOpen(const QString &target)
{
    const ShellOpenCall call { QByteArrayLiteral("Open"), target.toLocal8Bit(), QByteArray(),
                               QByteArray(), 1 };
    if (const ShellOpener &opener = openerSlot()) {
        opener(call);
        return;
    }
    desktopOpen(call);
}

void setShellOpener(ShellOpener opener)
{
    openerSlot() = std::move(opener);
}

} // namespace platform
