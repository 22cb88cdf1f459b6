#pragma once

// What a render leaves behind: processes that are still children of the
// test (it is made their subreaper, so a stand-in's orphans come back to it)
// and entries in the temporary folder the render was told to use.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace process_watch {

inline void adoptOrphans()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

struct ProcessState {
    char state = 0; // R, S, Z, ...
    bool killPending = false; // SIGKILL already queued: it cannot run again
};

inline ProcessState stateOf(pid_t pid)
{
    ProcessState result;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("State:"))
            result.state = line.mid(6).trimmed().at(0);
        if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:")) {
            const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            result.killPending = result.killPending || (mask & (1u << (SIGKILL - 1)));
        }
    }
    return result;
}

// True when the process is gone, a zombie, or has SIGKILL queued.
inline bool hasEnded(pid_t pid)
{
    const ProcessState s = stateOf(pid);
    return s.state == 0 || s.state == 'Z' || s.state == 'X' || s.killPending;
}

// Children of this process that still run; every ended child is reaped.
inline QStringList runningChildren()
{
    QStringList running;
    const QString self = QString::number(::getpid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid ...": comm may hold spaces, so split after ')'.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields.at(1) != self.toLatin1())
            continue;
        if (hasEnded(pid)) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        } else {
            running << QStringLiteral("%1 %2").arg(entry, QString::fromLatin1(text.left(80)));
        }
    }
    return running;
}

inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace process_watch
