#pragma once

// The wrapped layout of one text as drawTextEx lays it out: lines, their
// widths, the underlined character and the margins. Shaping text is by far
// the dearest step of a repaint, and a control repaints the same caption at
// the same width again and again, so layouts are kept and reused while the
// text, font, width, flags, margins and device resolution stay the same,
// together with stamps of the pixels the layout set where it was drawn.

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/gdi.h"

namespace platform {

// The pixels a layout sets when drawn at one place of a surface, as runs of
// whole rows. Not exact when some pixel was covered only in part.
struct TextStamp {
    struct Run {
        int y;
        int from;
        int to; // exclusive
    };
    QSize surfaceSize;
    qreal devicePixelRatio = 1.0;
    Rect rect;
    bool centred = false;
    bool exact = true;
    std::vector<Run> runs;
};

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
    std::vector<TextStamp> stamps; // filled by the drawing, most recent first
};

// The layout of text in a rectangle width pixels wide on the device; reused
// from earlier calls with the same inputs. Valid until the next call.
TextLayout &textLayout(const QImage &device, const QFont &font, const QString &text, int width, unsigned format,
                       const DrawTextParams *params);

} // namespace platform
