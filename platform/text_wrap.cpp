#include "platform/text_wrap.h"

#include <QFontMetrics>

namespace platform {

namespace {

void wrapParagraph(const QString &text, const QFontMetrics &metrics, int width, QStringList &out)
{
    int pos = 0;
    const int n = int(text.size());
    bool any = false;
    while (pos < n) {
        // Spaces at the start of a continued line were swallowed at the break.
        if (any)
            while (pos < n && text.at(pos) == u' ')
                ++pos;
        if (pos >= n)
            break;
        int lineEnd = pos; // end of the last word that fits
        int scan = pos;
        while (scan < n) {
            int wordEnd = scan;
            while (wordEnd < n && text.at(wordEnd) == u' ')
                ++wordEnd;
            while (wordEnd < n && text.at(wordEnd) != u' ')
                ++wordEnd;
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
        any = true;
        pos = lineEnd;
    }
    if (!any)
        out << QString();
}

} // namespace

QStringList wrapText(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    for (const QString &paragraph : text.split(u'\n'))
        wrapParagraph(paragraph, metrics, width, lines);
    return lines;
}

} // namespace platform
