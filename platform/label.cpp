#include "platform/label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/line.h"
#include "platform/metrics.h"
#include "platform/option_button.h"
#include "platform/text_wrap.h"

namespace platform {

Label::Label(QWidget *parent, const QString &name, TwipsRect place, const QString &caption,
             BgrColor backColor, BgrColor foreColor, const QFont &font, bool centred)
    : QLabel(parent)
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
    setGeometry(twipsToPixels(place));
}

void Label::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    m_linesValid = false;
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
        const int x = m_centred ? (width() - line.width) / 2 : 0;
        drawText(painter, x, y + metrics.ascent(), line.text, font());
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
        if (t == QAccessible::Name)
            return static_cast<const Label *>(widget())->spokenText();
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

// A drawn line carries nothing to read: its form leaves it out of the
// children it reports, and asked directly it is a separator.
class LineAccessible : public QAccessibleWidget {
public:
    explicit LineAccessible(Line *line) : QAccessibleWidget(line, QAccessible::Separator) { }
};

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form *form) : QAccessibleWidget(form) { }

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
    QList<QAccessibleInterface *> reported() const
    {
        QList<QAccessibleInterface *> children;
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface *c = QAccessibleWidget::child(i);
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
