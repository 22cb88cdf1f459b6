/*
 * Splits text at line feeds and wraps each piece separately, adding to one shared list of lines
 * and one of their starting indexes, which stay the same length.
 */
#include "platform/text_wrap.h"

#include <QFontMetrics>

namespace platform {

namespace {

// If each character is 1 wide and width is 5, "aa bb cc" gives "aa bb" starting at 0 and "cc"
// starting at 6.
void wrapParagraph(const QString &text, qsizetype from, qsizetype to, const QFontMetrics &metrics, int width,
                   QStringList &out, QList<qsizetype> &starts)
{
    qsizetype pos = from;
    bool any = false;
    while (pos < to) {
        // Spaces at the start of a continued line were swallowed at the break.
        if (any)
            while (pos < to && text.at(pos) == u' ')
                ++pos;
        if (pos >= to)
            break;
        qsizetype lineEnd = pos; // end of the last word that fits
        qsizetype scan = pos;
        while (scan < to) {
            qsizetype wordEnd = scan;
            while (wordEnd < to && text.at(wordEnd) == u' ')
                ++wordEnd;
            while (wordEnd < to && text.at(wordEnd) != u' ')
                ++wordEnd;
            // The first word is taken untested, since lineEnd still equals pos; each pass thus
            // moves forward even when width is 0.
            if (lineEnd > pos && metrics.horizontalAdvance(text.mid(pos, wordEnd - pos)) > width)
                break;
            lineEnd = wordEnd;
            scan = wordEnd;
            if (metrics.horizontalAdvance(text.mid(pos, lineEnd - pos)) > width)
                break; // a single word wider than the line
        }
        QString line = text.mid(pos, lineEnd - pos);
        while (line.endsWith(u' '))
            line.chop(1);
        out << line;
        starts << pos;
        any = true;
        pos = lineEnd;
    }
    // An empty piece still makes a line, so a blank line between two paragraphs is kept.
    if (!any) {
        out << QString();
        starts << from;
    }
}

} // namespace

QStringList wrapText(const QString &text, const QFontMetrics &metrics, int width, QList<qsizetype> *starts)
{
    QStringList lines;
    QList<qsizetype> lineStarts;
    qsizetype from = 0;
    // The <= lets a text ending in a line feed yield a last empty line.
    while (!text.isEmpty() && from <= text.size()) {
        qsizetype to = text.indexOf(u'\n', from);
        if (to < 0)
            to = text.size();
        wrapParagraph(text, from, to, metrics, width, lines, lineStarts);
        from = to + 1;
    }
    if (starts)
        *starts = std::move(lineStarts);
    return lines;
}

} // namespace platform
