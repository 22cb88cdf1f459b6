#pragma once

#include <QRadioButton>

#include "platform/metrics.h"

namespace platform {

// An option button of the group formed by its parent frame, with Windows
// semantics on top of QRadioButton:
// - setValue(true) clears the other options of the group and raises Click
//   at once, also when the option was already selected; setValue(false)
//   clears it and raises nothing;
// - a user click or Space selects (never clears) and raises Click;
// - arrow keys move the selection to the next enabled option of the group;
// - Tab reaches only the group's selected option (the first enabled one
//   while none is selected); a disabled option takes no input at all.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    OptionButton(QWidget *frame, const QString &name, TwipsRect place, const QString &caption, const QFont &font);

    bool Value() const { return isChecked(); }
    void setValue(bool value);
    QString Caption() const { return text(); }
    bool Visible() const { return !isHidden(); }

    // The options sharing this one's frame, in creation order.
    QList<OptionButton *> group() const;

signals:
    void Click();

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateTabStops();
};

} // namespace platform
