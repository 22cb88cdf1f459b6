/*
 * Paints a caption as wrapped lines over a filled background and keeps those lines between paints.
 * Painting and shownLines both go through wrappedLines, which wraps again after a change of
 * caption or font, or when the width differs from the last one used. The spoken text is built
 * separately from the role and the caption.
 */
#include "platform/label.h"

#include <QAccessible>
#include <QPainter>

#include "platform/fonts.h"
#include "platform/metrics.h"
#include "platform/text_wrap.h"

namespace platform {

Label::Label(QWidget *parent, const QString &name, TwipsRect place, const QString &caption, BgrColor backColor,
             BgrColor foreColor, const QFont &font, bool centred)
    : QLabel(parent), m_place(place), m_caption(caption), m_backColor(backColor), m_foreColor(foreColor),
      m_centred(centred)
{
    setObjectName(name);
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // This promises Qt that every pixel gets painted, which is why paintEvent fills the whole
    // rectangle before it returns for an empty caption.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(twipsToPixels(place));
}

void Label::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    m_linesValid = false;
    update();
    // Sent after m_caption is set, so a listener that asks for the text at once gets the new one.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void Label::setBackColor(BgrColor color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void Label::setSpokenRole(const QString &role, bool withCaption)
{
    m_spokenRole = role;
    m_roleWithCaption = withCaption;
}

QString Label::spokenText() const
{
    if (m_spokenRole.isEmpty())
        return m_caption;
    if (!m_roleWithCaption || m_caption.isEmpty())
        return m_spokenRole;
    // Role "Total" with caption "12" gives "Total: 12".
    return m_spokenRole + QStringLiteral(": ") + m_caption;
}

const std::vector<Label::ShownLine> &Label::wrappedLines() const
{
    // The width is compared, not tracked: a hidden widget hears of its resize
    // only when it is shown.
    if (!m_linesValid || m_linesWidth != width()) {
        const QFontMetrics metrics(drawnFont(font()), this);
        m_lines.clear();
        for (const QString &line : wrapText(m_caption, metrics, width()))
            m_lines.push_back({ line, metrics.horizontalAdvance(line) });
        m_linesValid = true;
        m_linesWidth = width();
    }
    // The reference points into the cache, so its contents last only until the next rewrap.
    return m_lines;
}

QStringList Label::shownLines() const
{
    QStringList lines;
    for (const ShownLine &line : wrappedLines())
        lines << line.text;
    return lines;
}

void Label::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_linesValid = false;
    QLabel::changeEvent(event);
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(resolveColor(m_backColor)));
    if (m_caption.isEmpty())
        return;
    painter.setPen(toQColor(resolveColor(m_foreColor)));
    const QFontMetrics metrics(drawnFont(font()), this);
    int y = 0;
    for (const ShownLine &line : wrappedLines()) {
        // A 41-pixel line in a width of 100 starts at 29; a line wider than the label gets a
        // negative start.
        const int x = m_centred ? (width() - line.width) / 2 : 0;
        drawText(painter, x, y + metrics.ascent(), line.text, font());
        y += metrics.height();
        // A line that starts inside the label is still drawn, even if its lower part is cut off:
        // at height 30 with 13-pixel lines, those at 0, 13 and 26 appear.
        if (y >= height())
            break;
    }
}

} // namespace platform
