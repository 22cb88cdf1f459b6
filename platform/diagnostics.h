#pragma once

// The program's few words to an administrator. The window itself reports
// nothing; where something outside it is broken (no display, an odd scale
// factor, a damaged font, a desktop opener that fails) one line goes to
// standard error instead, so that the cause can be found.

class QByteArray;
class QString;

namespace platform {

// Writes "<program>: <text>" and a line feed to standard error at once.
void warn(const QString &text);

// text in double quotes, with every control character written as \xNN so
// that a value from outside cannot break the line.
QString quoted(const QString &text);

// "<program>: ", for a line that is put together where warn() cannot run.
QByteArray warningPrefix();

} // namespace platform
