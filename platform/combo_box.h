#pragma once

#include <QComboBox>

#include "platform/metrics.h"

namespace platform {

// A drop-down list with an editable text field, with Windows selection
// semantics on top of QComboBox:
// - ListIndex is 0-based, -1 for none; adding to an empty list selects
//   nothing, typing sets -1 and never inserts or completes;
// - Click is raised synchronously when code sets ListIndex and when the user
//   picks an entry with the mouse or moves with the arrow keys (once per
//   entry passed); never on typing, clearing or adding.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    ComboBox(QWidget *parent, const QString &name, TwipsRect place, const QFont &font);

    void Clear();
    void AddItem(const QString &item);
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index);
    QString Text() const { return currentText(); }
    bool Visible() const { return !isHidden(); }

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Sets Qt's index without any of its signals and keeps the typed text.
    void setIndexQuietly(int index, const QString &text);
    // Runs a base handler that may select a typed entry on its own, and
    // takes such a selection back.
    template<typename F> void withoutTextMatch(F &&baseHandler);
    void onUserPick(int index);
    void onTextEdited(const QString &text);

    int m_guard = 0;
};

} // namespace platform
