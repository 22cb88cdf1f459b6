// The XP look of XpB: gradient face in a dark frame with rounded corners.
//
//   corner of the face (top left; the other three are mirrored)
//     F F f f      F  face colour (2 x 2 block over the frame)
//     F c h h      c  corner pixel: frame colour enabled, a grey disabled
//     f h . .      f  frame (3D dark shadow)   h  inner highlight or gradient

#include "xp_button/xp_face.h"

#include <algorithm>

#include "platform/gdi.h"

using namespace platform;

namespace {
constexpr BgrColor FrameColour = systemColorRef(System3DDarkShadow);
constexpr BgrColor ButtonFace = systemColorRef(SystemButtonFace);
constexpr BgrColor White = 0x00FFFFFF;
constexpr BgrColor XPDefaultPressed = 0x00E6AA8C;
constexpr BgrColor XPDefaultHover = 0x004799E1;
} // namespace

XPColors DrawXPFace(QImage &s, const XPFace &f)
{
    const int W = f.width, H = f.height;
    const BgrColor face = resolveColor(ButtonFace);
    const BgrColor lightFace = ShiftColor(face, 48);
    const BgrColor frame = resolveColor(FrameColour);
    BgrColor corner = frame;
    XPColors colours {f.XPColor_Pressed, f.XPColor_Hover};

    if (f.enabled) {
        if (f.XPDefaultColors)
            colours = {XPDefaultPressed, XPDefaultHover};
        if (H == 0)
            return colours;
        if (f.pressed != 0) {
            // Pressed gradient, darker, lightest at the bottom
            const float step = 25.0f / float(H);
            const BgrColor base = ShiftColor(lightFace, -32);
            for (int i = 1; i <= H; ++i) {
                const float amount = -step * float(i);
                drawLine(s, 0, H - i, W, H - i, ShiftColor(base, roundHalfEven(amount)));
            }
            frameRect(s, {0, 0, W, H}, frame);
        } else {
            // Gradient, white to grey downwards
            const float step = 50.0f / float(H);
            for (int i = 1; i <= H; ++i) {
                const float amount = -step * float(i);
                drawLine(s, 0, i, W, i, ShiftColor(White, roundHalfEven(amount)));
            }
            frameRect(s, {0, 0, W, H}, frame);

            // Inner highlight
            if (f.hasFocus == 1 || f.hover == 1) {
                const BgrColor hc = resolveColor(f.hover != 0 ? colours.XPColor_Hover : colours.XPColor_Pressed);
                frameRect(s, {1, 2, W - 1, H - 2}, hc);
                drawLine(s, 2, H - 2, W - 2, H - 2, ShiftColor(hc, -40));
                drawLine(s, 2, 1, W - 2, 1, ShiftColor(hc, 90));
                drawLine(s, 1, 2, W - 1, 2, ShiftColor(hc, 35));
                drawLine(s, 2, 3, 2, H - 3, ShiftColor(hc, 20));
                drawLine(s, W - 3, 3, W - 3, H - 3, ShiftColor(hc, 20));
                setPixel(s, 3, H - 4, hc);
                setPixel(s, W - 4, H - 4, hc);
                setPixel(s, W - 4, 3, ShiftColor(hc, 35));
                setPixel(s, 3, 3, ShiftColor(hc, 35));
            }
        }
    } else {
        // Disabled, flat; the XP colours stay as they are
        fillRect(s, {0, 0, W, H}, ShiftColor(lightFace, -24));
        frameRect(s, {0, 0, W, H}, ShiftColor(lightFace, -84));
        corner = ShiftColor(lightFace, -72);
    }

    // Corners
    drawBlock(s, 0, 0, 1, 1, face);
    setPixel(s, 1, 1, corner);
    drawBlock(s, 0, H - 2, 1, H, face);
    setPixel(s, 1, H - 2, corner);
    drawBlock(s, W - 2, 0, W, 1, face);
    setPixel(s, W - 2, 1, corner);
    drawBlock(s, W - 2, H - 2, W, H, face);
    setPixel(s, W - 2, H - 2, corner);
    return colours;
}

BgrColor ShiftColor(BgrColor colour, qint32 amount)
{
    auto channel = [amount](BgrColor c, int shift) {
        return BgrColor(std::clamp<qint64>(qint64((c >> shift) & 0xFFu) + amount, 0, 255));
    };
    return channel(colour, 0) + channel(colour, 8) * 256 + channel(colour, 16) * 65536;
}
