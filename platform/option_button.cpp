/*
 * Keeps the option buttons under one parent widget exclusive and gives Tab a single place to enter
 * them. Clicks, arrow keys and calls from code meet in setValue, which clears the siblings, sets
 * this option, recomputes the tab stop and then raises Click. No list is stored: group() asks the
 * parent for its children each time, so an option needs a parent widget.
 */
#include "platform/option_button.h"

#include <QKeyEvent>

#include "platform/metrics.h"

namespace platform {

OptionButton::OptionButton(QWidget *frame, const QString &name, TwipsRect place, const QString &caption,
                           const QFont &font)
    : QRadioButton(frame)
{
    setObjectName(name);
    // Set here, not through the base constructor, so that an accessibility
    // interface created on the way is this class's.
    setText(caption);
    setFont(font);
    // The group is kept here, so Qt's exclusivity (which cannot clear the
    // checked option by code) stays off.
    setAutoExclusive(false);
    setGeometry(twipsToPixels(place));
    connect(this, &QAbstractButton::clicked, this, [this] { setValue(true); });
    updateTabStops();
}

QList<OptionButton *> OptionButton::group() const
{
    return parentWidget()->findChildren<OptionButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void OptionButton::setValue(bool value)
{
    // The siblings are cleared with their signals blocked, so no toggled handler sees the group
    // half changed.
    if (value) {
        for (OptionButton *other : group()) {
            if (other != this && other->isChecked()) {
                const QSignalBlocker blocker(other);
                other->setChecked(false);
            }
        }
    }
    {
        const QSignalBlocker blocker(this);
        setChecked(value);
    }
    updateTabStops();
    // Click comes last, so its handlers see the final selection and tab stop.
    if (value)
        emit Click();
}

void OptionButton::nextCheckState()
{
    // Selection goes through setValue on clicked; a click never clears.
}

void OptionButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    const QList<OptionButton *> options = group();
    const qsizetype count = options.size();
    const qsizetype self = options.indexOf(this);
    for (qsizetype i = 1; i < count; ++i) {
        // Adding count before the second remainder keeps the index from going negative: with 3
        // options, self 0 and step -1, (-1 + 3) % 3 gives 2, the last one.
        OptionButton *next = options.at(((self + step * i) % count + count) % count);
        if (next->isEnabled() && !next->isHidden()) {
            next->setFocus(Qt::TabFocusReason);
            next->setValue(true);
            return;
        }
    }
}

void OptionButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        updateTabStops();
    QRadioButton::changeEvent(event);
}

void OptionButton::updateTabStops()
{
    const QList<OptionButton *> options = group();
    OptionButton *stop = nullptr;
    // A checked but disabled option is passed over; the first enabled one then takes the tab stop.
    for (OptionButton *option : options)
        if (option->isChecked() && option->isEnabled())
            stop = option;
    if (!stop)
        for (OptionButton *option : options)
            if (option->isEnabled()) {
                stop = option;
                break;
            }
    for (OptionButton *option : options)
        option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace platform
