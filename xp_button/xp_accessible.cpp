/*
 * Presents the button to screen readers through Qt's accessibility classes: its name, state, press
 * action and shortcut. A factory makes the interface when Qt asks for an object under the class
 * name XpB. A press comes back through the event loop into accessiblePress, which runs the
 * button's access-key handler.
 */
#include "xp_button/xp_button.h"

#include <QAccessibleWidget>

using namespace platform;

namespace {

// The caption as a screen reader says it: as drawn, without the prefix marks.
QString withoutMnemonic(QString caption)
{
    // Works on the by-value copy, so the button's own caption keeps its marks.
    stripPrefix(caption);
    return caption;
}

class XpBAccessible : public QAccessibleWidget {
public:
    explicit XpBAccessible(XpB *button) : QAccessibleWidget(button, QAccessible::Button) {}

    XpB *button() const { return static_cast<XpB *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // A name set on the widget wins; the caption is only the fallback.
            return widget()->accessibleName().isEmpty() ? withoutMnemonic(button()->Caption())
                                                        : widget()->accessibleName();
        case QAccessible::Description:
            return widget()->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = button()->isEnabled();
        return s;
    }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList { pressAction() } : QStringList {};
    }

    void doAction(const QString &actionName) override
    {
        // Later, from the event loop, as Qt's own buttons do: a Click that opens
        // a modal box must not hold the assistive technology's call open.
        if (actionName == pressAction())
            QMetaObject::invokeMethod(button(), &XpB::accessiblePress, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        // An access key "s" is reported as "Alt+S"; a caption without a key gives an empty list.
        if (actionName == pressAction() && !button()->accessKeysForAccessibility().isEmpty())
            return { QStringLiteral("Alt+") + button()->accessKeysForAccessibility().toUpper() };
        return {};
    }
};

QAccessibleInterface *xpbAccessibleFactory(const QString &className, QObject *object)
{
    // The name and widget tests come before the cast, which checks nothing itself. Null tells Qt
    // that this factory does not serve the object.
    if (className == QLatin1String("XpB") && object && object->isWidgetType())
        return new XpBAccessible(static_cast<XpB *>(object));
    return nullptr;
}

} // namespace

void XpB::installAccessibility()
{
    // The initializer of a local static runs once, so the factory is registered with the first
    // button and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(xpbAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

QString XpB::accessKeysForAccessibility() const
{
    return accessKeys();
}

void XpB::accessiblePress()
{
    // No key was typed here, hence the null character.
    onAccessKeyPress(QChar());
}
