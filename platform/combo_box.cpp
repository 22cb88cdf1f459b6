#include "platform/combo_box.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "platform/metrics.h"

namespace platform {

ComboBox::ComboBox(QWidget *parent, const QString &name, TwipsRect place, const QFont &font) : QComboBox(parent)
{
    setObjectName(name);
    // A font change builds the list's popup at once (with its view and
    // scroll bars); the window's own font comes without one.
    if (font != this->font())
        setFont(font);
    // Not setEditable(), which builds the list's popup at once, nor Qt's
    // completer over the items, made only to be dropped: ours completes
    // nothing, as a Windows list.
    auto *edit = new QLineEdit(this);
    // Qt deletes it itself when it is replaced.
    const QPointer<QCompleter> none = new QCompleter(edit);
    edit->setCompleter(none);
    setLineEdit(edit);
    edit->setCompleter(nullptr);
    delete none.data();
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
    setGeometry(twipsToPixels(place));
    connect(this, &QComboBox::activated, this, &ComboBox::onUserPick);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::onTextEdited);
}

void ComboBox::Clear()
{
    const QSignalBlocker blocker(this);
    clear();
    lineEdit()->clear();
}

void ComboBox::AddItem(const QString &item)
{
    const int before = currentIndex();
    const QString text = lineEdit()->text();
    {
        const QSignalBlocker blocker(this);
        addItem(item);
    }
    // QComboBox selects the first entry added to an empty list.
    if (currentIndex() != before)
        setIndexQuietly(before, text);
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    setIndexQuietly(index, index >= 0 ? itemText(index) : QString());
    emit Click();
}

void ComboBox::setIndexQuietly(int index, const QString &text)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

template<typename F> void ComboBox::withoutTextMatch(F &&baseHandler)
{
    const int before = currentIndex();
    const QString text = lineEdit()->text();
    ++m_guard;
    baseHandler();
    --m_guard;
    if (before == -1 && currentIndex() != -1)
        setIndexQuietly(-1, text);
}

void ComboBox::onUserPick(int index)
{
    if (m_guard)
        return; // a typed text matched an entry: that is not a pick
    setIndexQuietly(index, itemText(index));
    emit Click();
}

void ComboBox::onTextEdited(const QString &text)
{
    if (currentIndex() == -1)
        return;
    const int cursor = lineEdit()->cursorPosition();
    setIndexQuietly(-1, text);
    lineEdit()->setCursorPosition(cursor);
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        const int from = currentIndex();
        const int to = from < 0 ? 0 : from + step;
        if (to >= 0 && to < count() && to != from)
            setListIndex(to);
        event->accept();
        return;
    }
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier)
        && !event->text().isEmpty()) {
        // Alt+letter is a menu or access key, never typing: it must not
        // change the text and so drop the selected entry.
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter neither inserts the typed text nor selects a matching entry.
        event->ignore();
        return;
    }
    withoutTextMatch([&] { QComboBox::keyPressEvent(event); });
}

void ComboBox::focusOutEvent(QFocusEvent *event)
{
    withoutTextMatch([&] { QComboBox::focusOutEvent(event); });
}

void ComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel over a closed list changes nothing, as over a Windows list
    // without focus; it never skips entries without notifying.
    event->ignore();
}

} // namespace platform
