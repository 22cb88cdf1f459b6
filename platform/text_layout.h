#pragma once

// The wrapped layout of one text as drawTextEx lays it out: lines, their
// widths, the underlined character and the margins. Shaping text is by far
// the dearest step of a repaint, and a control repaints the same caption at
// the same width again and again, so layouts are kept and reused while the
// text, font, width, flags, margins and device resolution stay the same.

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct DrawTextParams;

struct TextLayout {
    QFont font; // the caller's font, drawn without antialiasing
    int leftMargin = 0;
    int rightMargin = 0;
    int available = 0; // width between the margins
    int lineHeight = 0;
    int ascent = 0;
    QStringList lines;
    QList<int> lineWidths; // trailing spaces take no room
    // The underlined character: its line and its span from the line's start.
    int markedLine = -1;
    int markFrom = 0;
    int markTo = 0;
};

// The layout of text in a rectangle width pixels wide on the device; reused
// from earlier calls with the same inputs.
const TextLayout &textLayout(const QImage &device, const QFont &font, const QString &text, int width,
                             unsigned format, const DrawTextParams *params);

} // namespace platform
