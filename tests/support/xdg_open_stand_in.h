#pragma once

// Test support for the desktop's open operation: a recording stand-in for
// xdg-open in a temporary directory, and the process bookkeeping that lets a
// test reap by pid what a detached start leaves behind.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Makes orphaned descendants of this process its children again, so that the
// test, not init, reaps them.
bool becomeSubreaper();

struct ProcessEntry {
    qint64 pid = 0;
    char state = '?'; // as /proc shows it: R, S, Z, ...
};

// The direct children of process pid.
QList<ProcessEntry> childrenOf(qint64 pid);

// Reaps child pid, killing it first when it does not end by itself soon; a
// process that is not our child is only killed while it still runs.
void endProcess(qint64 pid);

class XdgOpenStandIn {
public:
    struct Run {
        qint64 pid = 0;
        qint64 parentPid = 0; // the process that started it and waits for it
        QList<QByteArray> arguments;
    };

    // Each run of the stand-in writes a line to its standard output and one
    // to its standard error, records itself and exits with exitCode (a
    // negative one: ends itself by that signal). With a gate it first waits
    // until release() (or half a minute) before recording.
    explicit XdgOpenStandIn(int exitCode = 0, bool gated = false);
    ~XdgOpenStandIn(); // ends every recorded run still around

    bool isValid() const;
    QString binDirectory() const; // holds only the stand-in
    QByteArray pathWithStandInFirst() const;
    // A place where an injected command could leave a file; nothing may.
    QString markerPath() const;
    void release();

    QList<Run> runs() const; // every completed run, in no particular order

private:
    QTemporaryDir m_dir;
};

// Ends a run of the stand-in, and reaps the process that waited for it when
// that came back to us.
void endRun(const XdgOpenStandIn::Run &run);

} // namespace testsupport
