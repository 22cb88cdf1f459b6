/*
 * Holds the button's properties and carries them between the members and a property bag. restore
 * fills the members in the table's read order and only then derives the access key and sets up the
 * surface; save walks the rows as they stand. Most setters store their value and repaint at once
 * through Refresh, while those for the XP colours store without repainting.
 */
#include "xp_button/xp_button.h"

#include <QAccessible>

using namespace platform;

XpB::XpB(QWidget *parent, const QString &displayName) : ControlHost(parent, displayName)
{
    installAccessibility();
    // A Windows user control takes the focus by Tab and by click alike.
    setFocusPolicy(Qt::StrongFocus);
}

XpB::~XpB()
{
    // Destroy: release the picture without repainting.
    m_Picture = platform::Picture();
}

void XpB::restore(const PropertyBag &bag)
{
    for (int read = 1; read <= xpb::storedKeyCount; ++read) {
        const Stored key = xpb::readAt(read);
        restoreValue(key, xpb::readStored(bag, key, displayName()));
    }
    // Must follow the loop: restoreValue stores the caption without deriving its key.
    SetAccessKey();
    InitSurface();
}

// Assigns the members directly, since the public setters would repaint between keys and setPicture
// would replace the stored picture size.
void XpB::restoreValue(Stored key, const QVariant &value)
{
    // clang-format off
    switch (key) {
    case Stored::Caption:         m_Caption = value.toString(); break;
    case Stored::PicturePosition: m_PicturePosition = value.toInt(); break;
    case Stored::ButtonStyle:     m_ButtonStyle = value.toInt(); break;
    // The reference only: the picture size is the stored one.
    case Stored::Picture:         m_Picture = value.value<platform::Picture>(); break;
    case Stored::PictureWidth:    PictureWidth = value.toInt(); break;
    case Stored::PictureHeight:   PictureHeight = value.toInt(); break;
    case Stored::Enabled:         setEnabled(value.toBool()); break;
    case Stored::ShowFocusRect:   m_ShowFocusRect = value.toInt() != 0; break;
    case Stored::XPColor_Pressed: m_XPColor_Pressed = value.toUInt(); break;
    case Stored::XPColor_Hover:   m_XPColor_Hover = value.toUInt(); break;
    case Stored::XPDefaultColors: m_XPDefaultColors = value.toInt() != 0; break;
    case Stored::MaskColor:       m_MaskColor = value.toUInt(); break;
    // Kept as the number read: a stored 1 is saved as 1 again, although setUseMaskColor writes -1
    // for true. UseMaskColor() only asks whether it is nonzero.
    case Stored::UseMaskColor:    m_UseMaskColor = value.toInt(); break;
    }
    // clang-format on
}

void XpB::save(PropertyBag &bag) const
{
    // A caption equal to the display name is left out, so the next restore takes whatever display
    // name the button has then.
    for (const xpb::StoredKey &row : xpb::storedKeys)
        xpb::writeStored(bag, row.key, storedValue(row.key), displayName());
}

QVariant XpB::storedValue(Stored key) const
{
    // ShowFocusRect and XPDefaultColors are Booleans against the number 1:
    // always written.
    // clang-format off
    switch (key) {
    case Stored::Caption:         return m_Caption;
    case Stored::PicturePosition: return m_PicturePosition;
    case Stored::ButtonStyle:     return m_ButtonStyle;
    // An empty picture becomes an invalid QVariant, the same as the NoPicture default, so its key
    // is not written.
    case Stored::Picture:         return m_Picture.isNone() ? QVariant() : QVariant::fromValue(m_Picture);
    case Stored::PictureWidth:    return PictureWidth;
    case Stored::PictureHeight:   return PictureHeight;
    case Stored::Enabled:         return isEnabled();
    case Stored::ShowFocusRect:   return m_ShowFocusRect;
    case Stored::XPColor_Pressed: return QVariant::fromValue<BgrColor>(m_XPColor_Pressed);
    case Stored::XPColor_Hover:   return QVariant::fromValue<BgrColor>(m_XPColor_Hover);
    case Stored::XPDefaultColors: return m_XPDefaultColors;
    case Stored::MaskColor:       return QVariant::fromValue<BgrColor>(m_MaskColor);
    case Stored::UseMaskColor:    return m_UseMaskColor;
    }
    // clang-format on
    return QVariant();
}

void XpB::setCaption(const QString &New_Caption)
{
    m_Caption = New_Caption;
    SetAccessKey();
    Refresh();
    // Sent after the new caption is stored, because a screen reader that answers the event reads
    // the name back through Caption().
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void XpB::setButtonStyle(qint32 New_ButtonStyle)
{
    m_ButtonStyle = New_ButtonStyle;
    Refresh();
}

void XpB::setPicturePosition(qint32 New_PicturePosition)
{
    m_PicturePosition = New_PicturePosition;
    Refresh();
}

void XpB::setPicture(const platform::Picture &New_Picture)
{
    m_Picture = New_Picture;
    // An empty picture leaves the previous size standing. Otherwise the size follows the picture,
    // converted from HIMETRIC, of which 2540 units make an inch.
    if (!m_Picture.isNone()) {
        PictureWidth = himetricToPixels(m_Picture.Width());
        PictureHeight = himetricToPixels(m_Picture.Height());
    }
    Refresh();
}

void XpB::setShowFocusRect(bool New_ShowFocusRect)
{
    m_ShowFocusRect = New_ShowFocusRect;
    Refresh();
}

void XpB::setXPColor_Pressed(BgrColor New_XPColor_Pressed)
{
    m_XPColor_Pressed = New_XPColor_Pressed;
}

void XpB::setXPColor_Hover(BgrColor New_XPColor_Hover)
{
    m_XPColor_Hover = New_XPColor_Hover;
}

void XpB::setXPDefaultColors(bool New_XPDefaultColors)
{
    m_XPDefaultColors = New_XPDefaultColors;
}

void XpB::setMaskColor(BgrColor New_MaskColor)
{
    m_MaskColor = New_MaskColor;
    Refresh();
}

void XpB::setUseMaskColor(bool New_V)
{
    m_UseMaskColor = New_V ? -1 : 0;
    Refresh();
}

// Clears focus, press and hover whether enabling or disabling, so a button disabled in mid-press
// does not come back pressed. The state is reset before Refresh so that the repaint already shows
// it.
void XpB::setEnabledCtrl(bool New_Enabled)
{
    setEnabled(New_Enabled);
    HasFocus = 0;
    IsPressed = 0;
    IsHover = 0;
    releaseCapture();
    Refresh();
}

qint32 XpB::mhwnd() const
{
    // The low 31 bits of the object's address: never negative and constant for the button's
    // lifetime, but not to be turned back into a pointer.
    return qint32(reinterpret_cast<quintptr>(this) & 0x7FFFFFFF);
}

// Derives the key from the caption and has to run after each change of it. "&Save" gives "s";
// "Save" and a lone trailing "&" as in "Save&" give none.
void XpB::SetAccessKey()
{
    const QString &c = m_Caption;
    QString key;
    // A mark and its key need two characters, so shorter captions skip the search.
    const qsizetype p = c.size() < 2 ? -1 : c.indexOf(QChar('&'));
    if (p >= 0 && p + 1 < c.size()) {
        if (c.at(p + 1) != QChar('&')) {
            key = c.at(p + 1).toLower();
        } else {
            // "&&" is a literal ampersand; the next single one marks the key.
            const qsizetype q = c.indexOf(QChar('&'), p + 2);
            // In "R&&D &Run" p is 1, the search resumes at 3 and finds q at 5, so the key is "r".
            if (q >= 0 && q + 1 < c.size() && c.at(q + 1) != QChar('&'))
                key = c.at(q + 1).toLower();
        }
    }
    // Set even when empty, so that a caption without a mark clears the key of the one before.
    setAccessKeys(key);
}
