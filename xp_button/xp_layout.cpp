#include "xp_button/xp_button.h"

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
constexpr unsigned DrawFlags = DT_WORDBREAK | DT_VCENTER | DT_CENTER; // 0x15
// Every measure and draw of the caption: one average character of margin each side.
constexpr DrawTextParams TextParams {};

Rect shifted(const Rect &r, int by)
{
    return { r.left + by, r.top + by, r.right + by, r.bottom + by };
}

int r(double v)
{
    return roundHalfEven(v);
}

} // namespace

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

void XpB::Refresh()
{
    const int W = SurfaceWidth, H = SurfaceHeight;
    clearSurface();

    if (m_ButtonStyle == XPStyle) {
        const XPColors resolved = DrawXPFace(surfaceImage(),
                                             { W, H, isEnabled(), IsPressed, IsHover, HasFocus, m_XPDefaultColors,
                                               m_XPColor_Pressed, m_XPColor_Hover });
        m_XPColor_Pressed = resolved.XPColor_Pressed;
        m_XPColor_Hover = resolved.XPColor_Hover;
    } else if (IsPressed == VbLeftButton) {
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
    requestRepaint();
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
        PictureRect = { L, T, L + pw, T + ph };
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
    PictureRect = { pl, pt, pl + pw, pt + ph };
    CaptionRect = { cl, ct, cl + cw, ct + ch };
}

void XpB::MeasureCaption()
{
    drawTextEx(surfaceImage(), font(), TranslateColor(ButtonText), m_Caption, CaptionRect, MeasureFlags,
               &TextParams);
    const Rect &CR = ContentRect;
    const int mw = CaptionRect.width(), mh = CaptionRect.height();
    const int left = r((CR.right - CR.left - mw) * 0.5 + CR.left);
    const int top = r((CR.bottom - CR.top - mh) * 0.5 + CR.top);
    CaptionRect = { left, top, left + mw, top + mh };
}

void XpB::DrawCaption()
{
    QImage &surface = surfaceImage();
    if (isEnabled()) {
        SavedRect = CaptionRect;
        if (IsPressed == VbLeftButton)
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
        transparentBlt(target, PictureRect.left, PictureRect.top, PictureRect.width(), PictureRect.height(),
                       Picture1, 0, 0, m_MaskColor);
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
    const Rect box { left, top, right, bottom };
    if (fill)
        fillRect(surfaceImage(), box, TranslateColor(colour));
    else
        frameRect(surfaceImage(), box, TranslateColor(colour));
}

BgrColor XpB::TranslateColor(BgrColor colour)
{
    return resolveColor(colour);
}
