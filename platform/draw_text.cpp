// drawTextEx: the wrapped layout comes from the layout cache; the painted
// pixels come from a stamp of the text, rendered once per place by the very
// painter calls that would draw it, then set in the wanted colour.

#include "platform/gdi.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/text_layout.h"

namespace platform {

namespace {

// The painter calls of the text: each line at its place, the underline one
// row below the baseline under the marked character, all clipped to rect.
void paintLines(QImage &surface, const TextLayout &layout, BgrColor color, const Rect &rect, bool centred)
{
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(layout.font);
    painter.setPen(toQColor(color));
    painter.setClipRect(QRect(rect.left, rect.top, rect.width(), rect.height()));
    int y = rect.top;
    for (int i = 0; i < layout.lines.size(); ++i) {
        int x = rect.left + layout.leftMargin;
        if (centred)
            x += (layout.available - layout.lineWidths.at(i)) / 2;
        painter.drawText(QPoint(x, y + layout.ascent), layout.lines.at(i));
        if (i == layout.markedLine)
            painter.fillRect(QRect(x + layout.markFrom, y + layout.ascent + 1, layout.markTo - layout.markFrom, 1),
                             painter.pen().color());
        y += layout.lineHeight;
    }
}

bool stampable(const QImage &surface)
{
    switch (surface.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// White text on black at the surface's size and resolution. Glyphs drawn
// without antialiasing cover a pixel wholly or not at all, so the white
// pixels are exactly those the text sets; anything grey means partial
// coverage, which only the painter itself can blend.
TextStamp renderStamp(const QImage &surface, const TextLayout &layout, const Rect &rect, bool centred)
{
    TextStamp stamp { surface.size(), surface.devicePixelRatio(), rect, centred, true, {} };
    QImage mask(surface.size(), surface.format());
    mask.setDotsPerMeterX(surface.dotsPerMeterX());
    mask.setDotsPerMeterY(surface.dotsPerMeterY());
    mask.setDevicePixelRatio(surface.devicePixelRatio());
    mask.fill(0xff000000u);
    paintLines(mask, layout, 0x00FFFFFF, rect, centred);
    for (int y = 0; y < mask.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < mask.width();) {
            if (row[x] == 0xff000000u) {
                ++x;
                continue;
            }
            if (row[x] != 0xffffffffu) {
                stamp.exact = false;
                stamp.runs.clear();
                return stamp;
            }
            const int from = x;
            while (x < mask.width() && row[x] == 0xffffffffu)
                ++x;
            stamp.runs.push_back({ y, from, x });
        }
    }
    return stamp;
}

const TextStamp &stampFor(TextLayout &layout, const QImage &surface, const Rect &rect, bool centred)
{
    // A caption is drawn in a few places only: at rest, pressed, embossed.
    constexpr std::size_t Capacity = 4;
    auto &stamps = layout.stamps; // most recent first
    const auto hit = std::find_if(stamps.begin(), stamps.end(), [&](const TextStamp &s) {
        return s.rect == rect && s.centred == centred && s.surfaceSize == surface.size()
            && s.devicePixelRatio == surface.devicePixelRatio();
    });
    if (hit != stamps.end()) {
        std::rotate(stamps.begin(), hit, hit + 1);
        return stamps.front();
    }
    if (stamps.size() == Capacity)
        stamps.pop_back();
    stamps.insert(stamps.begin(), renderStamp(surface, layout, rect, centred));
    return stamps.front();
}

void paintStamp(QImage &surface, const TextStamp &stamp, BgrColor color)
{
    const QRgb rgb = toRgb(color);
    uchar *bits = surface.bits();
    const qsizetype stride = surface.bytesPerLine();
    for (const TextStamp::Run &run : stamp.runs) {
        auto *row = reinterpret_cast<QRgb *>(bits + run.y * stride);
        std::fill(row + run.from, row + run.to, rgb);
    }
}

} // namespace

int stripPrefix(QString &text)
{
    QString plain;
    int marked = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar('&') && i + 1 < text.size()) {
            ++i;
            if (text.at(i) != QChar('&') && marked < 0)
                marked = int(plain.size());
        } else if (text.at(i) == QChar('&')) {
            continue;
        }
        plain += text.at(i);
    }
    text = plain;
    return marked;
}

int averageCharWidth(const QFont &font, const QPaintDevice *device)
{
    const QFontMetrics fm(font, device);
    const int reported = fm.averageCharWidth();
    if (reported > 0 && reported <= fm.height())
        return reported;
    return fm.horizontalAdvance(QLatin1Char('x'));
}

int drawTextEx(QImage &surface, const QFont &font, BgrColor color, const QString &text, Rect &rect,
               unsigned format, const DrawTextParams *params)
{
    TextLayout &layout = textLayout(surface, font, text, rect.width(), format, params);
    const int textHeight = int(layout.lines.size()) * layout.lineHeight;

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const int width : layout.lineWidths)
            widest = std::max(widest, width);
        rect.right = rect.left + layout.leftMargin + widest + layout.rightMargin;
        rect.bottom = rect.top + textHeight;
        return textHeight;
    }

    const bool centred = format & DT_CENTER;
    if (stampable(surface)) {
        const TextStamp &stamp = stampFor(layout, surface, rect, centred);
        if (stamp.exact) {
            paintStamp(surface, stamp, color);
            return textHeight;
        }
    }
    paintLines(surface, layout, color, rect, centred);
    return textHeight;
}

} // namespace platform
