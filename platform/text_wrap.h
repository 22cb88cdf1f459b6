#pragma once

#include <QList>
#include <QStringList>

class QFontMetrics;

namespace platform {

// Breaks text into lines no wider than width, as a word-breaking label does:
// breaks fall at spaces (and line feeds), the spaces at a break are
// swallowed, and a word wider than the line stands alone on its line. An
// empty text has no line. The one rule of labels and button captions alike;
// starts, when given, receives the index in text of each line's first
// character.
QStringList wrapText(const QString &text, const QFontMetrics &metrics, int width,
                     QList<qsizetype> *starts = nullptr);

} // namespace platform
