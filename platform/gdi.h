#pragma once

// Drawing primitives with the semantics of the Windows calls the button was
// designed against, as free functions on a QImage. Every call is pixel exact:
// no antialiasing, no smoothing, colours as 0x00BBGGRR.

#include "platform/rounding.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <cmath>

#include "platform/system_colors.h"

namespace platform {

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool operator==(const Rect &) const = default;
};

// Extended text parameters; the margins count average character widths.
struct DrawTextParams {
    int iLeftMargin = 1;
    int iRightMargin = 1;
};

enum DrawTextFlag : unsigned {
    DT_CENTER = 0x1,
    DT_VCENTER = 0x4,
    DT_WORDBREAK = 0x10,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};

// The text as drawTextEx shows it without DT_NOPREFIX: "&&" becomes one
// ampersand, every other "&" is dropped. Returns the index in the result of
// the underlined character, the one after the first single "&", or -1.
int stripPrefix(QString &text);

// The unit of the text margins; Qt's own figure is unreliable for some fonts.
int averageCharWidth(const QFont &font, const QPaintDevice *device);

// Text wrapped as a label wraps it (wrapText), each line horizontally centred.
// Unless DT_NOPREFIX: "&&" shows one ampersand, a single "&" is dropped and
// underlines the character after it. With DT_CALCRECT nothing is drawn and
// rect.right/bottom become the wrapped extent (margins included); a word
// wider than the rectangle widens it. Returns the text height.
int drawTextEx(QImage &surface, const QFont &font, BgrColor color, const QString &text, Rect &rect,
               unsigned format, const DrawTextParams *params);

// Fills left..right-1, top..bottom-1.
void fillRect(QImage &surface, const Rect &r, BgrColor color);

// One-pixel border on columns left and right-1 and rows top and bottom-1.
void frameRect(QImage &surface, const Rect &r, BgrColor color);

// Paints the start point, stops before the end point, in any direction.
void drawLine(QImage &surface, int x1, int y1, int x2, int y2, BgrColor color);

// Paints every pixel from the first corner to the second, both included.
void drawBlock(QImage &surface, int x1, int y1, int x2, int y2, BgrColor color);

// Outside the image: SetPixel does nothing, GetPixel answers CLR_INVALID.
void setPixel(QImage &surface, int x, int y, BgrColor color);
constexpr BgrColor ClrInvalid = 0xFFFFFFFFu;
BgrColor getPixel(const QImage &surface, int x, int y);

// Copies a w x h area 1:1, skipping every source pixel equal to transparent.
void transparentBlt(QImage &dst, int x, int y, int w, int h, const QImage &src, int sx, int sy,
                    BgrColor transparent);

// Disabled look: every opaque non-white pixel of the image becomes an
// embossed dot, highlight one pixel right and down, shadow on top.
void drawStateDisabled(QImage &surface, const QImage &image, int x, int y);

// Inverts every second pixel of the rectangle's one-pixel border.
void drawFocusRect(QImage &surface, const Rect &r);

} // namespace platform
