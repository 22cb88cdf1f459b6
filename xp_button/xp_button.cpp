#include "xp_button/xp_button.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

using namespace platform;

namespace {

// clang-format off
constexpr BgrColor ButtonFace       = systemColorRef(SystemButtonFace);
constexpr BgrColor ButtonShadow     = systemColorRef(SystemButtonShadow);
constexpr BgrColor ButtonText       = systemColorRef(SystemButtonText);
constexpr BgrColor ButtonHighlight  = systemColorRef(SystemButtonHighlight);
constexpr BgrColor DarkShadow3D     = systemColorRef(System3DDarkShadow);
constexpr BgrColor Light3D          = systemColorRef(System3DLight);
constexpr BgrColor Black            = 0x00000000;
// clang-format on

constexpr qint32 XPStyle = 3;
constexpr unsigned MeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER; // 0x415
constexpr unsigned DrawFlags = DT_WORDBREAK | DT_VCENTER | DT_CENTER;                  // 0x15

Rect shifted(const Rect &r, int by)
{
    return {r.left + by, r.top + by, r.right + by, r.bottom + by};
}

int r(double v)
{
    return roundHalfEven(v);
}

// The caption as a screen reader says it: mnemonic marks removed.
QString withoutMnemonic(const QString &caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QChar('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QChar('&'))
                plain += caption.at(++i);
            continue;
        }
        plain += caption.at(i);
    }
    return plain;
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
    m_ShowFocusRect = bag.read(QStringLiteral("ShowFocusRect"), 1).toInt() != 0;
    m_Caption = bag.read(QStringLiteral("Caption"), displayName()).toString();
    m_PicturePosition = bag.read(QStringLiteral("PicturePosition"), 1).toInt();
    m_ButtonStyle = bag.read(QStringLiteral("ButtonStyle"), 2).toInt();
    PictureWidth = bag.read(QStringLiteral("PictureWidth"), 32).toInt();
    PictureHeight = bag.read(QStringLiteral("PictureHeight"), 32).toInt();
    m_Picture = bag.read(QStringLiteral("Picture"), QVariant()).value<platform::Picture>();
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    m_XPColor_Pressed = bag.read(QStringLiteral("XPColor_Pressed"), BgrColor(ButtonHighlight)).toUInt();
    m_XPColor_Hover = bag.read(QStringLiteral("XPColor_Hover"), BgrColor(Light3D)).toUInt();
    m_XPDefaultColors = bag.read(QStringLiteral("XPDefaultColors"), 1).toInt() != 0;
    m_MaskColor = bag.read(QStringLiteral("MaskColor"), BgrColor(0)).toUInt();
    m_UseMaskColor = bag.read(QStringLiteral("UseMaskColor"), 0).toInt();
    SetAccessKey();
    InitSurface();
}

void XpB::save(PropertyBag &bag) const
{
    const QVariant none;
    bag.write(QStringLiteral("Caption"), m_Caption, displayName());
    bag.write(QStringLiteral("PicturePosition"), m_PicturePosition, 1);
    bag.write(QStringLiteral("ButtonStyle"), m_ButtonStyle, 2);
    bag.write(QStringLiteral("Picture"),
              m_Picture.isNone() ? none : QVariant::fromValue(m_Picture), none);
    bag.write(QStringLiteral("PictureWidth"), PictureWidth, 32);
    bag.write(QStringLiteral("PictureHeight"), PictureHeight, 32);
    bag.write(QStringLiteral("Enabled"), isEnabled(), true);
    // Booleans against the number 1: always written.
    bag.write(QStringLiteral("ShowFocusRect"), m_ShowFocusRect, 1);
    bag.write(QStringLiteral("XPColor_Pressed"), m_XPColor_Pressed, BgrColor(ButtonHighlight));
    bag.write(QStringLiteral("XPColor_Hover"), m_XPColor_Hover, BgrColor(Light3D));
    bag.write(QStringLiteral("XPDefaultColors"), m_XPDefaultColors, 1);
    bag.write(QStringLiteral("MaskColor"), m_MaskColor, BgrColor(0));
    bag.write(QStringLiteral("UseMaskColor"), m_UseMaskColor, 0);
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
    if (SurfaceWidth < 10)
        setOuterWidthTwips(150);
    if (SurfaceHeight < 10)
        setOuterHeightTwips(150);
    FocusRect = {4, 4, SurfaceWidth - 4, SurfaceHeight - 4};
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
        DrawXPFace(IsPressed, IsHover);
    } else if (IsPressed == 1) {
        // Sunken: black top and left over highlight bottom and right.
        DrawBox(0, 0, W, H, ButtonHighlight, false);
        DrawBox(0, 0, W + 1, H + 1, Black, false);
    } else if (IsHover == 1 || m_ButtonStyle == 0) {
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
    ContentRect = {4, 4, W - 4, H - 4};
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
    case 0: // picture above
        pt = r((freeH - (ph + ch + 4)) * 0.5 + CR.top);
        pl = r((freeW - pw) * 0.5 + CR.left);
        ct = pt + ph + 4;
        cl = r((freeW - cw) * 0.5 + CR.left);
        break;
    case 1: // picture left
        pt = r((freeH - ph) * 0.5 + CR.top);
        pl = r((freeW - (pw + cw + 4)) * 0.5 + CR.left);
        ct = r((freeH - ch) * 0.5 + CR.top);
        cl = pl + pw + 4;
        break;
    case 2: // picture right
        ct = r((freeH - ch) * 0.5 + CR.top);
        cl = r((freeW - (pw + cw + 4)) * 0.5 + CR.left);
        pt = r((freeH - ph) * 0.5 + CR.top);
        pl = cl + cw + 4;
        break;
    case 3: // picture below
        ct = r((freeH - (ph + ch + 4)) * 0.5 + CR.top);
        cl = r((freeW - cw) * 0.5 + CR.left);
        pt = ct + ch + 4;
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
    TextParams = DrawTextParams {};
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
    return translateColor(colour);
}

BgrColor XpB::ShiftColor(BgrColor colour, qint32 amount)
{
    auto channel = [amount](BgrColor c, int shift) {
        return BgrColor(std::clamp<qint64>(qint64((c >> shift) & 0xFFu) + amount, 0, 255));
    };
    return channel(colour, 0) + channel(colour, 8) * 256 + channel(colour, 16) * 65536;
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
