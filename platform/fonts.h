#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QPaintDevice;

namespace platform {

// The window's three faces. Regular text is the 13-pixel strike of the
// bitmap "MS Sans Serif", which lays out as the window was designed. That
// strike has no bold and Qt does not embolden a bitmap strike, so bold text
// of that size is drawn as Windows draws a bitmap face without a bold
// strike: the regular strike twice, the second copy one pixel to the right,
// every advance one pixel wider (an overstruck bold). At a device pixel
// ratio other than 1 the strike would not scale, so the texts use Wine's
// Tahoma, antialiased; its bold face antialiased is hardly heavier than the
// regular one, so every bold text there is regular Tahoma overstruck by one
// logical pixel, as at ratio 1 scaled. The big bold text at ratio 1 is
// Tahoma Bold without antialiasing.
//
// The faces come from font files that may be missing or damaged. Without a
// sound "MS Sans Serif" the texts take Tahoma at every ratio, as scaled
// above; without a sound Tahoma they take the system's DejaVu Sans, at the
// largest size at which every caption of the window still fits.
enum class FontKind { Regular, Bold, BigBold };

// The folder the program takes the window's font files from.
QString defaultFontDirectory();

// Registers the faces of the font files in directory with Qt, each after
// checking that it draws every letter and digit the window shows. A file
// that is missing or does not is named on standard error, once, and left
// out; the texts then take the replacement above. False when any file was
// left out.
bool loadFonts(const QString &directory = defaultFontDirectory());

QFont font(FontKind kind);

// True for a bold request drawn overstruck: on the bitmap strike, or any
// bold at a ratio other than 1.
bool isOverstruck(const QFont &font);

// How far right the second copy of an overstruck text goes, in logical
// pixels, at the given device pixel ratio.
double overstrikeOffset(double ratio);

// The face text is drawn and measured with: for an overstruck bold the
// regular face with one logical pixel more per advance, otherwise the font
// itself.
QFont drawnFont(const QFont &font);

// Draws text with its left end at x and its baseline at y, overstruck when
// the font asks for it; measure it with drawnFont(font).
void drawText(QPainter &painter, int x, int y, const QString &text, const QFont &font);

} // namespace platform
