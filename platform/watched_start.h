#pragma once

// Starting a desktop helper (the opener of mail and web addresses) so that
// it neither holds up nor outlives its welcome in the program: the start
// returns at once, the helper runs on when the program ends, no zombie of it
// stays with us, nothing of ours but the standard streams' places goes with
// it, and its own output goes nowhere. A small watcher process, forked
// before the helper and detached like it, waits for the helper's end; only
// when it fails does one line reach standard error: failureText followed by
// how the helper ended.

#include <QByteArray>
#include <QList>

namespace platform {

// False when not even the watcher could be started.
bool startWatched(const QByteArray &program, const QList<QByteArray> &arguments, const QByteArray &failureText);

} // namespace platform
