#pragma once

#include <QFont>

class QPainter;
class QPaintDevice;
class QString;

namespace platform {

// The window's three faces. Regular text is the 13-pixel strike of the
// bitmap "MS Sans Serif", which lays out as the window was designed. That
// strike has no bold and Qt does not embolden a bitmap strike, so bold text
// of that size is drawn as Windows draws a bitmap face without a bold
// strike: the regular strike twice, the second copy one pixel to the right,
// every advance one pixel wider (an overstruck bold). At a device pixel
// ratio other than 1 the strike would not scale, so the regular texts use
// Wine's Tahoma and the bold ones Wine's Tahoma Bold, antialiased. The big
// bold text is always Tahoma Bold, without antialiasing at ratio 1.
enum class FontKind { Regular, Bold, BigBold };

// Registers the faces with Qt; false when a font file is missing, in which
// case Qt falls back to its default sans.
bool loadFonts();

QFont font(FontKind kind);

// True for a bold request on the bitmap strike: it is drawn overstruck.
bool isOverstruck(const QFont &font);

// The face text is drawn and measured with: for an overstruck bold the
// regular strike with one pixel more per advance, otherwise the font itself.
QFont drawnFont(const QFont &font);

// Draws text with its left end at x and its baseline at y, overstruck when
// the font asks for it; measure it with drawnFont(font).
void drawText(QPainter &painter, int x, int y, const QString &text, const QFont &font);

} // namespace platform
