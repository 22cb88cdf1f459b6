/*
 * Writes a bash script named xdg-open into a temporary folder and reads back what its runs
 * recorded there. A test puts that folder first in PATH for the program it watches; each run
 * leaves one file holding its pids and arguments, which runs() turns into Run values. Clean-up
 * goes from those pids through endRun() to endProcess(), which waits for a child and kills it if
 * it lingers. The process helpers read /proc and so work on Linux only. A test that wants to reap
 * orphaned watchers has to call becomeSubreaper() before they are orphaned.
 */
#include "xdg_open_stand_in.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Records pid, parent pid and arguments NUL-separated, renamed into place
// when complete; talks on both its streams, as real openers do.
constexpr char scriptTemplate[] = R"(#!/bin/bash
gate='%1'
if [ -n "$gate" ]; then
    for ((i = 0; i < 3000; i++)); do
        [ -e "$gate" ] && break
        sleep 0.01
    done
fi
echo "xdg-open stand-in: output"
echo "xdg-open stand-in: error" >&2
record='%2'/run-$$
{ printf '%s\0' "$$" "$PPID"; printf '%s\0' "$@"; } >"$record.part"
mv "$record.part" "$record"
code=%3
[ "$code" -ge 0 ] || kill -s "${code#-}" $$
exit "$code"
)";

// Searches for the last parenthesis and skips it and the space behind it. "812 (a) b) S 640 ..."
// leaves "S 640 ...", giving state S and parent 640. On false the outputs may already be changed,
// so callers use them only after true.
bool parseStat(const QByteArray &stat, qint64 &ppid, char &state)
{
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty())
        return false;
    state = fields[0][0];
    bool ok = false;
    ppid = fields[1].toLongLong(&ok);
    return ok;
}

// A finished process keeps its /proc entry until it is reaped, so the entry alone proves nothing:
// states Z and X count as ended.
bool isAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    qint64 ppid = 0;
    char state = '?';
    return parseStat(stat.readAll(), ppid, state) && state != 'Z' && state != 'X';
}

} // namespace

bool becomeSubreaper()
{
    return prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

// A picture of one moment: a process that vanishes between the listing and the open is skipped.
// Children that ended but were not reaped are still included, with state Z.
QList<ProcessEntry> childrenOf(qint64 pid)
{
    QList<ProcessEntry> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 candidate = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        qint64 ppid = 0;
        char state = '?';
        if (parseStat(stat.readAll(), ppid, state) && ppid == pid)
            children.append(ProcessEntry { candidate, state });
    }
    return children;
}

void endProcess(qint64 pid)
{
    // To waitpid and kill, zero and negative numbers mean whole groups of processes, so a pid that
    // was never filled in must not get through.
    if (pid <= 0)
        return;
    const auto id = static_cast<pid_t>(pid);
    // Gives a child 500 rounds of 10 ms, about five seconds, to end by itself before the kill
    // below.
    for (int i = 0; i < 500; ++i) {
        const pid_t reaped = ::waitpid(id, nullptr, WNOHANG);
        if (reaped == id)
            return;
        // ECHILD means the process is not ours to wait for. This shows in the first round, so such
        // a process gets no grace period.
        if (reaped < 0 && errno == ECHILD) {
            if (isAlive(pid))
                ::kill(id, SIGKILL);
            return;
        }
        QThread::msleep(10);
    }
    ::kill(id, SIGKILL);
    ::waitpid(id, nullptr, 0);
}

XdgOpenStandIn::XdgOpenStandIn(int exitCode, bool gated)
{
    if (!m_dir.isValid())
        return;
    QDir root(m_dir.path());
    root.mkdir(QStringLiteral("bin"));
    root.mkdir(QStringLiteral("runs"));
    const QString gate = gated ? m_dir.filePath(QStringLiteral("gate")) : QString();
    // The two paths fill %1 and %2 together, then the exit code takes the marker left, %3. With -9
    // the script holds code=-9, strips the minus and sends itself signal 9.
    const QString script
        = QString::fromLatin1(scriptTemplate).arg(gate, m_dir.filePath(QStringLiteral("runs"))).arg(exitCode);
    QFile file(binDirectory() + QStringLiteral("/xdg-open"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(script.toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

void endRun(const XdgOpenStandIn::Run &run)
{
    // The opener goes first because its watcher is waiting for it and can then end by itself. The
    // watcher is touched only if it is our child: when the test started the script directly,
    // parentPid is the test's own.
    endProcess(run.pid);
    // The program's watcher of the opener comes back to a subreaper.
    for (const ProcessEntry &child : childrenOf(::getpid()))
        if (child.pid == run.parentPid)
            endProcess(run.parentPid);
}

XdgOpenStandIn::~XdgOpenStandIn()
{
    // A run waiting at the gate has no record yet, so the gate opens before runs() is read. The
    // folder is deleted only after this body, when m_dir is destroyed.
    release();
    for (const Run &run : runs())
        endRun(run);
}

bool XdgOpenStandIn::isValid() const
{
    return m_dir.isValid() && QFile::exists(binDirectory() + QStringLiteral("/xdg-open"));
}

QString XdgOpenStandIn::binDirectory() const
{
    return m_dir.filePath(QStringLiteral("bin"));
}

QByteArray XdgOpenStandIn::pathWithStandInFirst() const
{
    // The old PATH has to follow, since the script finds sleep and mv through it.
    return QFile::encodeName(binDirectory()) + ':' + qgetenv("PATH");
}

QString XdgOpenStandIn::markerPath() const
{
    return m_dir.filePath(QStringLiteral("injected"));
}

void XdgOpenStandIn::release()
{
    // The script tests only that the file exists, so an empty one is enough and a second call
    // changes nothing.
    QFile gate(m_dir.filePath(QStringLiteral("gate")));
    if (!gate.exists() && gate.open(QIODevice::WriteOnly))
        gate.close();
}

QList<XdgOpenStandIn::Run> XdgOpenStandIn::runs() const
{
    QList<Run> result;
    QDir runsDir(m_dir.filePath(QStringLiteral("runs")));
    const QStringList names = runsDir.entryList({ QStringLiteral("run-*") }, QDir::Files);
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String(".part")))
            continue;
        QFile file(runsDir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QList<QByteArray> fields = file.readAll().split('\0');
        // Two pids with their terminators already split into three pieces, the last one empty;
        // fewer means an incomplete record. A run without arguments reads back as one empty
        // argument, because printf writes its format once even then.
        if (fields.size() < 3)
            continue;
        fields.removeLast(); // after the last terminator
        Run run;
        run.pid = fields.takeFirst().toLongLong();
        run.parentPid = fields.takeFirst().toLongLong();
        run.arguments = fields;
        result.append(run);
    }
    return result;
}

} // namespace testsupport
