#pragma once

#include <QStringList>

class QFontMetrics;

namespace platform {

// Breaks text into lines no wider than width, as a word-breaking label does:
// breaks fall at spaces (and line feeds), the spaces at a break are
// swallowed, and a word wider than the line stands alone on its line.
QStringList wrapText(const QString &text, const QFontMetrics &metrics, int width);

} // namespace platform
