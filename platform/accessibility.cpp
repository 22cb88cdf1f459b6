/*
 * Supplies screen readers with a view of the platform widgets through Qt's accessibility factory
 * hook. Once installAccessibility has registered labelFactory, Qt passes it an object and gets
 * back the adapter for that widget's type, or null. The adapters hold no state of their own:
 * names, checked state and a form's children are worked out from the live widgets on each query.
 */
#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/form.h"
#include "platform/label.h"
#include "platform/line.h"
#include "platform/option_button.h"

namespace platform {

namespace {

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(Label *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const Label *>(widget())->spokenText();
        return QAccessibleWidget::text(t);
    }
};

// Qt reports a radio button outside Qt's own exclusivity as a check box.
class OptionAccessible : public QAccessibleWidget {
public:
    explicit OptionAccessible(OptionButton *option) : QAccessibleWidget(option, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *option = static_cast<const OptionButton *>(widget());
        // A name set explicitly on the widget wins; the caption is only the fallback.
        if (t == QAccessible::Name)
            return option->accessibleName().isEmpty() ? option->Caption() : option->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        // Starts from the base state so that flags such as focus and visibility survive; only the
        // check flags are replaced.
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<const OptionButton *>(widget())->Value();
        return s;
    }
};

// A drawn line carries nothing to read: its form leaves it out of the
// children it reports, and asked directly it is a separator.
class LineAccessible : public QAccessibleWidget {
public:
    explicit LineAccessible(Line *line) : QAccessibleWidget(line, QAccessible::Separator) {}
};

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form *form) : QAccessibleWidget(form) {}

    int childCount() const override { return int(reported().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> children = reported();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(reported().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    // childCount, child and indexOfChild all go through this list, so their indexes agree. With
    // base children label, line, option, the count is 2, child(1) is the option, child(2) is null
    // and the line's index is -1.
    QList<QAccessibleInterface *> reported() const
    {
        QList<QAccessibleInterface *> children;
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface *c = QAccessibleWidget::child(i);
            // The base may yield no interface for a child; such entries are dropped too, so the
            // count covers only usable children.
            if (c && !qobject_cast<Line *>(c->object()))
                children << c;
        }
        return children;
    }
};

QAccessibleInterface *labelFactory(const QString &, QObject *object)
{
    if (auto *line = qobject_cast<Line *>(object))
        return new LineAccessible(line);
    if (auto *form = qobject_cast<Form *>(object))
        return new FormAccessible(form);
    if (auto *label = qobject_cast<Label *>(object))
        return new LabelAccessible(label);
    if (auto *option = qobject_cast<OptionButton *>(object))
        return new OptionAccessible(option);
    // Null declines the object, leaving Qt to look for an interface elsewhere.
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(labelFactory);
}

} // namespace platform
