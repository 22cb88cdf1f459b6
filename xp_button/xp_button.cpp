#include "xp_button/xp_button.h"

XpB::XpB(QWidget *parent, const QString &displayName)
    : QWidget(parent), m_displayName(displayName)
{
}

void XpB::restore(const platform::PropertyBag &bag)
{
    m_caption = bag.read(QStringLiteral("Caption"), m_displayName).toString();
}

void XpB::save(platform::PropertyBag &bag) const
{
    bag.write(QStringLiteral("Caption"), m_caption, m_displayName);
}

void XpB::setCaption(const QString &New_Caption)
{
    m_caption = New_Caption;
}
