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

// clang-format off
constexpr BgrColor FrameColour      = systemColorRef(System3DDarkShadow);
constexpr BgrColor ButtonFace       = systemColorRef(SystemButtonFace);
constexpr BgrColor White            = 0x00FFFFFF;
constexpr BgrColor XPDefaultPressed = 0x00E6AA8C;
constexpr BgrColor XPDefaultHover   = 0x004799E1;

// Shades: added to every channel of the colour they derive from.
constexpr int   LightFaceShade   = +48;   // of the face
constexpr int   PressedBaseShade = -32;   // of the light face
constexpr float PressedDepth     = 25.0f; // the pressed gradient, bottom row to top
constexpr float RestDepth        = 50.0f; // the resting gradient from white, top to bottom
constexpr int   HighlightShadow  = -40;   // of hc: the row under the highlight frame
constexpr int   HighlightTop     = +90;   // the row above it
constexpr int   HighlightEdge    = +35;   // its top edge and top dots
constexpr int   HighlightSides   = +20;   // the columns inside it
constexpr int   DisabledFill     = -24;   // of the light face
constexpr int   DisabledFrame    = -84;
constexpr int   DisabledCorner   = -72;
// clang-format on

} // namespace

XPColors DrawXPFace(QImage &s, const XPFace &f)
{
    const int W = f.width, H = f.height;
    const BgrColor face = resolveColor(ButtonFace);
    const BgrColor lightFace = ShiftColor(face, LightFaceShade);
    const BgrColor frame = resolveColor(FrameColour);
    BgrColor corner = frame;
    XPColors colours { f.XPColor_Pressed, f.XPColor_Hover };

    if (f.enabled) {
        if (f.XPDefaultColors)
            colours = { XPDefaultPressed, XPDefaultHover };
        if (H == 0)
            return colours;
        if (f.pressed != 0) {
            // Pressed gradient, darker, lightest at the bottom
            const float step = PressedDepth / float(H);
            const BgrColor base = ShiftColor(lightFace, PressedBaseShade);
            for (int i = 1; i <= H; ++i) {
                const float amount = -step * float(i);
                drawLine(s, 0, H - i, W, H - i, ShiftColor(base, roundHalfEven(amount)));
            }
            frameRect(s, { 0, 0, W, H }, frame);
        } else {
            // Gradient, white to grey downwards
            const float step = RestDepth / float(H);
            for (int i = 1; i <= H; ++i) {
                const float amount = -step * float(i);
                drawLine(s, 0, i, W, i, ShiftColor(White, roundHalfEven(amount)));
            }
            frameRect(s, { 0, 0, W, H }, frame);

            // Inner highlight
            if (f.hasFocus == 1 || f.hover == 1) {
                const BgrColor hc = resolveColor(f.hover != 0 ? colours.XPColor_Hover : colours.XPColor_Pressed);
                frameRect(s, { 1, 2, W - 1, H - 2 }, hc);
                drawLine(s, 2, H - 2, W - 2, H - 2, ShiftColor(hc, HighlightShadow));
                drawLine(s, 2, 1, W - 2, 1, ShiftColor(hc, HighlightTop));
                drawLine(s, 1, 2, W - 1, 2, ShiftColor(hc, HighlightEdge));
                drawLine(s, 2, 3, 2, H - 3, ShiftColor(hc, HighlightSides));
                drawLine(s, W - 3, 3, W - 3, H - 3, ShiftColor(hc, HighlightSides));
                setPixel(s, 3, H - 4, hc);
                setPixel(s, W - 4, H - 4, hc);
                setPixel(s, W - 4, 3, ShiftColor(hc, HighlightEdge));
                setPixel(s, 3, 3, ShiftColor(hc, HighlightEdge));
            }
        }
    } else {
        // Disabled, flat; the XP colours stay as they are
        fillRect(s, { 0, 0, W, H }, ShiftColor(lightFace, DisabledFill));
        frameRect(s, { 0, 0, W, H }, ShiftColor(lightFace, DisabledFrame));
        corner = ShiftColor(lightFace, DisabledCorner);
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
