#include "platform/shell_open.h"

#include <QFile>
#include <QStandardPaths>

#include "platform/diagnostics.h"
#include "platform/watched_start.h"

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
// The window shows nothing of a missing or failing xdg-open, as it shows
// nothing of the shell's result; standard error gets one line, so that an
// administrator can tell why no mail program or browser came up. Looking it
// up first spares a process that could only fail to start.
void desktopOpen(const ShellOpenCall &call)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString target = QString::fromLocal8Bit(call.target);
    if (opener.isEmpty()) {
        warn(QStringLiteral("cannot open %1: no xdg-open on PATH").arg(quoted(target)));
        return;
    }
    const QByteArray failure = warningPrefix() + QStringLiteral("xdg-open %1").arg(quoted(target)).toLocal8Bit();
    if (!startWatched(QFile::encodeName(opener), { call.target }, failure))
        warn(QStringLiteral("cannot start %1 for %2").arg(quoted(opener), quoted(target)));
}

} // namespace

void shellOpen(const QString &target)
{
    const ShellOpenCall call { QByteArrayLiteral("Open"), target.toLocal8Bit(), QByteArray(), QByteArray(), 1 };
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
