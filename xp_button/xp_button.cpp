#include "xp_button/xp_button.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPainter>

#include "xp_button/xp_face.h"

using namespace platform;

namespace {

// clang-format off
constexpr BgrColor ButtonFace       = systemColorRef(SystemButtonFace);
constexpr BgrColor ButtonShadow     = systemColorRef(SystemButtonShadow);
constexpr BgrColor ButtonText       = systemColorRef(SystemButtonText);
constexpr BgrColor ButtonHighlight  = systemColorRef(SystemButtonHighlight);
constexpr BgrColor Black            = 0x00000000;
// clang-format on

// ButtonStyle: the standard button always shows its raised frame; every
// other style but the XP look is flat.
constexpr qint32 StandardStyle = 0;
constexpr qint32 XPStyle = 3;
// PicturePosition: where the picture stands beside the caption.
constexpr qint32 PictureAbove = 0, PictureLeft = 1, PictureRight = 2, PictureBelow = 3;

// The content and focus rectangles stand this far inside the outline.
constexpr int Inset = 4;
// Between picture and caption.
constexpr int PictureGap = 4;
// A side under MinimumSide pixels grows to MinimumTwips.
constexpr int MinimumSide = 10, MinimumTwips = 150;
constexpr unsigned MeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER; // 0x415
constexpr unsigned DrawFlags = DT_WORDBREAK | DT_VCENTER | DT_CENTER;                  // 0x15
// Every measure and draw of the caption: one average character of margin each side.
constexpr DrawTextParams TextParams {};

Rect shifted(const Rect &r, int by)
{
    return {r.left + by, r.top + by, r.right + by, r.bottom + by};
}

int r(double v)
{
    return roundHalfEven(v);
}

// The caption as a screen reader says it: as drawn, without the prefix marks.
QString withoutMnemonic(QString caption)
{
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
        return button()->isEnabled() ? QStringList {pressAction()} : QStringList {};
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
        if (actionName == pressAction() && !button()->accessKeysForAccessibility().isEmpty())
            return {QStringLiteral("Alt+") + button()->accessKeysForAccessibility().toUpper()};
        return {};
    }
};

QAccessibleInterface *xpbAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("XpB") && object && object->isWidgetType())
        return new XpBAccessible(static_cast<XpB *>(object));
    return nullptr;
}

} // namespace

XpB::XpB(QWidget *parent, const QString &displayName) : ControlHost(parent, displayName)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(xpbAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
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
    SetAccessKey();
    InitSurface();
}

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
    case Stored::UseMaskColor:    m_UseMaskColor = value.toInt(); break;
    }
    // clang-format on
}

void XpB::save(PropertyBag &bag) const
{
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
    return qint32(reinterpret_cast<quintptr>(this) & 0x7FFFFFFF);
}

QString XpB::accessKeysForAccessibility() const
{
    return accessKeys();
}

void XpB::accessiblePress()
{
    onAccessKeyPress(QChar());
}

// Stored set, access key and surface

void XpB::SetAccessKey()
{
    const QString &c = m_Caption;
    QString key;
    const qsizetype p = c.size() < 2 ? -1 : c.indexOf(QChar('&'));
    if (p >= 0 && p + 1 < c.size()) {
        if (c.at(p + 1) != QChar('&')) {
            key = c.at(p + 1).toLower();
        } else {
            // "&&" is a literal ampersand; the next single one marks the key.
            const qsizetype q = c.indexOf(QChar('&'), p + 2);
            if (q >= 0 && q + 1 < c.size() && c.at(q + 1) != QChar('&'))
                key = c.at(q + 1).toLower();
        }
    }
    setAccessKeys(key);
}

void XpB::InitSurface()
{
    SurfaceWidth = surfaceWidth();
    SurfaceHeight = surfaceHeight();
    // Each size change reports a resize at once, which reruns this nested.
    if (SurfaceWidth < MinimumSide)
        setOuterWidthTwips(MinimumTwips);
    if (SurfaceHeight < MinimumSide)
        setOuterHeightTwips(MinimumTwips);
    FocusRect = { Inset, Inset, SurfaceWidth - Inset, SurfaceHeight - Inset };
    Refresh();
}

void XpB::onResize()
{
    InitSurface();
}

void XpB::onAmbientChanged(const QString &)
{
    InitSurface();
}

// Painting

void XpB::Refresh()
{
    const int W = SurfaceWidth, H = SurfaceHeight;
    setAutoRedraw(true);
    clearSurface();

    if (m_ButtonStyle == XPStyle) {
        const XPColors resolved = DrawXPFace(surfaceImage(),
                                             { W, H, isEnabled(), IsPressed, IsHover, HasFocus, m_XPDefaultColors,
                                               m_XPColor_Pressed, m_XPColor_Hover });
        m_XPColor_Pressed = resolved.XPColor_Pressed;
        m_XPColor_Hover = resolved.XPColor_Hover;
    } else if (IsPressed == 1) {
        // Sunken: black top and left over highlight bottom and right.
        DrawBox(0, 0, W, H, ButtonHighlight, false);
        DrawBox(0, 0, W + 1, H + 1, Black, false);
    } else if (IsHover == 1 || m_ButtonStyle == StandardStyle) {
        // Raised: highlight top and left over black bottom and right.
        DrawBox(0, 0, W, H, Black, false);
        DrawBox(0, 0, W + 1, H + 1, ButtonHighlight, false);
    }

    CalcLayout();
    if (!m_Caption.isEmpty())
        DrawCaption();
    if (!m_Picture.isNone())
        DrawPicture();
    if (HasFocus == 1 && m_ShowFocusRect && m_ButtonStyle != XPStyle)
        drawFocusRect(surfaceImage(), FocusRect);
    setAutoRedraw(false);
}

void XpB::CalcLayout()
{
    const int W = SurfaceWidth, H = SurfaceHeight;
    ContentRect = { Inset, Inset, W - Inset, H - Inset };
    const Rect &CR = ContentRect;
    const int pw = qint16(PictureWidth), ph = qint16(PictureHeight);
    const int freeW = CR.right - CR.left, freeH = CR.bottom - CR.top;

    if (m_Caption.isEmpty()) {
        const int L = r((freeW - pw) * 0.5 + CR.left);
        const int T = r((freeH - ph) * 0.5 + CR.top);
        PictureRect = {L, T, L + pw, T + ph};
        return;
    }
    CaptionRect = ContentRect;
    MeasureCaption();
    if (m_Picture.isNone())
        return;

    const int cw = qint16(CaptionRect.width()), ch = qint16(CaptionRect.height());
    int pl = PictureRect.left, pt = PictureRect.top;
    int cl = CaptionRect.left, ct = CaptionRect.top;
    switch (m_PicturePosition) {
    case PictureAbove:
        pt = r((freeH - (ph + ch + PictureGap)) * 0.5 + CR.top);
        pl = r((freeW - pw) * 0.5 + CR.left);
        ct = pt + ph + PictureGap;
        cl = r((freeW - cw) * 0.5 + CR.left);
        break;
    case PictureLeft:
        pt = r((freeH - ph) * 0.5 + CR.top);
        pl = r((freeW - (pw + cw + PictureGap)) * 0.5 + CR.left);
        ct = r((freeH - ch) * 0.5 + CR.top);
        cl = pl + pw + PictureGap;
        break;
    case PictureRight:
        ct = r((freeH - ch) * 0.5 + CR.top);
        cl = r((freeW - (pw + cw + PictureGap)) * 0.5 + CR.left);
        pt = r((freeH - ph) * 0.5 + CR.top);
        pl = cl + cw + PictureGap;
        break;
    case PictureBelow:
        ct = r((freeH - (ph + ch + PictureGap)) * 0.5 + CR.top);
        cl = r((freeW - cw) * 0.5 + CR.left);
        pt = ct + ch + PictureGap;
        pl = r((freeW - pw) * 0.5 + CR.left);
        break;
    default: // the picture stays where the previous layout put it
        return;
    }
    PictureRect = {pl, pt, pl + pw, pt + ph};
    CaptionRect = {cl, ct, cl + cw, ct + ch};
}

void XpB::MeasureCaption()
{
    drawTextEx(surfaceImage(), font(), TranslateColor(ButtonText), m_Caption, CaptionRect,
               MeasureFlags, &TextParams);
    const Rect &CR = ContentRect;
    const int mw = CaptionRect.width(), mh = CaptionRect.height();
    const int left = r((CR.right - CR.left - mw) * 0.5 + CR.left);
    const int top = r((CR.bottom - CR.top - mh) * 0.5 + CR.top);
    CaptionRect = {left, top, left + mw, top + mh};
}

void XpB::DrawCaption()
{
    QImage &surface = surfaceImage();
    if (isEnabled()) {
        SavedRect = CaptionRect;
        if (IsPressed == 1)
            CaptionRect = shifted(CaptionRect, 1);
        Rect area = CaptionRect;
        drawTextEx(surface, font(), TranslateColor(ButtonText), m_Caption, area, DrawFlags, &TextParams);
        CaptionRect = SavedRect;
        return;
    }
    // Embossed: highlight one pixel right and down, shadow on top. Each call
    // takes its own colour, so the foreground colour needs no restoring.
    Rect below = shifted(CaptionRect, 1);
    drawTextEx(surface, font(), TranslateColor(ButtonHighlight), m_Caption, below, DrawFlags, &TextParams);
    Rect above = CaptionRect;
    drawTextEx(surface, font(), TranslateColor(ButtonShadow), m_Caption, above, DrawFlags, &TextParams);
}

void XpB::DrawPicture()
{
    QImage &surface = surfaceImage();
    SavedRect = PictureRect;
    PictureRect = shifted(PictureRect, IsPressed);
    const auto type = m_Picture.type();

    if (!isEnabled()) {
        if (type == platform::Picture::Bitmap)
            drawStateDisabled(surface, m_Picture.bitmap(), PictureRect.left, PictureRect.top);
        else if (type == platform::Picture::Icon)
            drawStateDisabled(surface, m_Picture.iconImage(), PictureRect.left, PictureRect.top);
    } else if (type == platform::Picture::Bitmap) {
        const QImage &bitmap = m_Picture.bitmap();
        Picture1 = QImage(bitmap.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        Picture1.fill(toRgb(TranslateColor(ButtonFace)));
        QPainter(&Picture1).drawImage(0, 0, bitmap);
        if (m_UseMaskColor == 0)
            m_MaskColor = TranslateColor(getPixel(Picture1, 0, 0));
        // The one yield of a repaint: handlers may run nested here.
        QCoreApplication::processEvents();
        QImage &target = surfaceImage(); // a nested resize may have replaced it
        transparentBlt(target, PictureRect.left, PictureRect.top, PictureRect.width(),
                       PictureRect.height(), Picture1, 0, 0, m_MaskColor);
        requestRepaint();
    } else if (type == platform::Picture::Icon) {
        QPainter painter(&surface);
        painter.drawImage(QRect(PictureRect.left, PictureRect.top, PictureRect.width(), PictureRect.height()),
                          m_Picture.iconImage(), QRect(0, 0, PictureWidth, PictureHeight));
    }
    PictureRect = SavedRect;
}

void XpB::DrawBox(int left, int top, int right, int bottom, BgrColor colour, bool fill)
{
    const Rect box {left, top, right, bottom};
    if (fill)
        fillRect(surfaceImage(), box, TranslateColor(colour));
    else
        frameRect(surfaceImage(), box, TranslateColor(colour));
}

BgrColor XpB::TranslateColor(BgrColor colour)
{
    return resolveColor(colour);
}

// Input
//
// IsHover set by a pointer entry means that the control holds the capture, so
// every step that clears IsHover gives the capture back: kept, it would bring
// the next move over another control here, to be taken for an entry, and the
// press and release after it with it.

void XpB::onMouseMove(qint16 Button, qint16 Shift, float x, float y)
{
    if (IsHover != 0) {
        if (windowUnderPointer() != this) {
            IsHover = 0;
            IsPressed = 0;
            qint16 shift = Shift;
            emit MouseOut(shift);
            Refresh();
            releaseCapture();
        }
    } else if (windowUnderPointer() == this) {
        releaseCapture();
        IsPressed = quint8(Button);
        IsHover = 1;
        qint16 shift = Shift;
        emit MouseIn(shift);
        Refresh();
        setCapture();
    } else if (IsPressed != 0) {
        // Only a press held since the hover ended (the focus it brought ends
        // it) brings a move from outside: the pointer has left without a hover.
        IsPressed = 0;
        Refresh();
        releaseCapture();
    }
    emit MouseMove(Button, Shift, x, y);
}

void XpB::onMouseDown(qint16 Button, qint16 Shift, float x, float y)
{
    if (Button < 2) {
        IsPressed = 1;
        Refresh();
    }
    emit MouseDown(Button, Shift, x, y);
}

void XpB::onMouseUp(qint16 Button, qint16 Shift, float x, float y)
{
    IsPressed = 0;
    IsHover = 0;
    releaseCapture();
    if (Button < 2) {
        Refresh();
        raiseClickIfUnderPointer();
    }
    emit MouseUp(Button, Shift, x, y);
}

void XpB::raiseClickIfUnderPointer()
{
    if (windowUnderPointer() == this)
        emit Click();
}

void XpB::onKeyDown(qint16 KeyCode, qint16 Shift)
{
    if (IsPressed == 0 && KeyCode == 32) {
        IsPressed = 1;
        IsHover = 1;
        Refresh();
    }
    emit KeyDown(KeyCode, Shift);
}

void XpB::onKeyUp(qint16 KeyCode, qint16 Shift)
{
    if (KeyCode == 32) {
        IsPressed = 0;
        IsHover = 0;
        releaseCapture();
        Refresh();
        onMouseUp(1, Shift, 0.0f, 0.0f);
    }
    emit KeyUp(KeyCode, Shift);
}

void XpB::onEnterFocus()
{
    IsHover = 0;
    releaseCapture();
    HasFocus = 1;
    Refresh();
}

void XpB::onExitFocus()
{
    HasFocus = 0;
    IsPressed = 0;
    IsHover = 0;
    releaseCapture();
    Refresh();
}

void XpB::onCaptureLost()
{
    // Without the capture no move would report the leave; shown again, the
    // button must not keep a hover look, and the next move enters afresh.
    IsHover = 0;
    IsPressed = 0;
    Refresh();
}

void XpB::onAccessKeyPress(QChar)
{
    if (isEnabled())
        emit Click();
}
