/*
 * Shows a titled group box placed in twips. An ordinary font leaves painting to QGroupBox; for an
 * overstruck one the style lays out the title and draws the box without it, then drawText puts the
 * title into the rectangle the style reported.
 */
#include "platform/frame.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include "platform/fonts.h"
#include "platform/metrics.h"

namespace platform {

Frame::Frame(QWidget *parent, const QString &name, TwipsRect place, const QString &caption, const QFont &font)
    : QGroupBox(caption, parent)
{
    setObjectName(name);
    setFont(font);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(twipsToPixels(place));
}

void Frame::paintEvent(QPaintEvent *event)
{
    if (!isOverstruck(font())) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // The gap in the border is measured with the widened advances.
    option.fontMetrics = QFontMetrics(drawnFont(font()), this);
    const QRect titleRect = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // With the label left in, the style would draw the title too, under the one drawn below.
    option.subControls &= ~QStyle::SC_GroupBoxLabel;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    QColor ink = option.textColor.isValid() ? option.textColor : palette().color(QPalette::WindowText);
    if (!isEnabled())
        ink = palette().color(QPalette::Disabled, QPalette::WindowText);
    painter.setPen(ink);
    // The ascent leads from the title's top to its baseline.
    drawText(painter, titleRect.left(), titleRect.top() + option.fontMetrics.ascent(), title(), font());
}

} // namespace platform
