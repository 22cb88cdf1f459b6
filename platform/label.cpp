#include "platform/label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "platform/metrics.h"
#include "platform/option_button.h"
#include "platform/text_wrap.h"

namespace platform {

Label::Label(QWidget *parent, const QString &name, TwipsRect place, const QString &caption,
             BgrColor backColor, BgrColor foreColor, const QFont &font, bool centred)
    : QWidget(parent)
    , m_place(place)
    , m_caption(caption)
    , m_backColor(backColor)
    , m_foreColor(foreColor)
    , m_centred(centred)
{
    setObjectName(name);
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
                twipsToPixels(place.height));
}

void Label::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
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

QStringList Label::shownLines() const
{
    return wrapText(m_caption, fontMetrics(), width());
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(toRgb(resolveColor(m_backColor))));
    if (m_caption.isEmpty())
        return;
    painter.setPen(QColor::fromRgb(toRgb(resolveColor(m_foreColor))));
    const QFontMetrics metrics = fontMetrics();
    int y = 0;
    for (const QString &line : shownLines()) {
        const int lineWidth = metrics.horizontalAdvance(line);
        const int x = m_centred ? (width() - lineWidth) / 2 : 0;
        painter.drawText(x, y + metrics.ascent(), line);
        y += metrics.height();
        if (y >= height())
            break;
    }
}

namespace {

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(Label *label) : QAccessibleWidget(label, QAccessible::StaticText) { }

    QString text(QAccessible::Text t) const override
    {
        // A label given an accessible name (a role) is read as role and caption.
        if (t == QAccessible::Name) {
            const QString caption = static_cast<const Label *>(widget())->Caption();
            const QString role = widget()->accessibleName();
            if (role.isEmpty())
                return caption;
            return caption.isEmpty() ? role : role + QStringLiteral(": ") + caption;
        }
        return QAccessibleWidget::text(t);
    }
};

// Qt reports a radio button outside Qt's own exclusivity as a check box.
class OptionAccessible : public QAccessibleWidget {
public:
    explicit OptionAccessible(OptionButton *option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *option = static_cast<const OptionButton *>(widget());
        if (t == QAccessible::Name)
            return option->accessibleName().isEmpty() ? option->Caption() : option->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<const OptionButton *>(widget())->Value();
        return s;
    }
};

QAccessibleInterface *labelFactory(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<Label *>(object))
        return new LabelAccessible(label);
    if (auto *option = qobject_cast<OptionButton *>(object))
        return new OptionAccessible(option);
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
