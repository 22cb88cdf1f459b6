/*
 * Gives the button's tests access to its geometry and mouse state, a ready set of stored
 * properties and the font its captions need. A test can fill a bag with helpButtonBag() and
 * compare painted pixels through Probe::at().
 */
#pragma once

// XpB with its private state opened up for tests.

#include <QApplication>

#include "platform/fonts.h"
#include "platform/system_colors.h"
#include "use_face.h"
#include "xp_button/xp_button.h"

// The using-declarations only widen access; the class adds no data and overrides nothing, so a
// Probe behaves as an XpB does.
struct Probe : XpB {
    using XpB::XpB;
    using XpB::CaptionRect;
    using XpB::ContentRect;
    using XpB::FocusRect;
    using XpB::HasFocus;
    using XpB::IsHover;
    using XpB::IsPressed;
    using XpB::PictureHeight;
    using XpB::PictureRect;
    using XpB::PictureWidth;
    using XpB::SurfaceHeight;
    using XpB::SurfaceWidth;
    using XpB::accessKeys;
    using XpB::onMouseMove;

    // Converts the pixel so that it compares directly with BgrColor constants.
    platform::BgrColor at(int x, int y) const { return platform::fromRgb(surface().pixel(x, y)); }
};

// The main window's stored set of a help button (XpB1 .. XpB11).
inline platform::PropertyBag helpButtonBag(const QString &caption, platform::BgrColor pressed = 0x00FF8080,
                                           platform::BgrColor hover = 0x00C0C0FF)
{
    using xpb::Stored;
    platform::PropertyBag bag;
    // The first entry spells out its pair type because bare braces have none; the others follow
    // it, and their numbers and flags become QVariants.
    for (const auto &[key, value] : { std::pair<Stored, QVariant> { Stored::Caption, caption },
                                      { Stored::PicturePosition, 0 },
                                      { Stored::ButtonStyle, 3 },
                                      { Stored::ShowFocusRect, false },
                                      { Stored::XPDefaultColors, false },
                                      { Stored::PictureWidth, 0 },
                                      { Stored::PictureHeight, 0 },
                                      { Stored::XPColor_Pressed, pressed },
                                      { Stored::XPColor_Hover, hover } })
        xpb::writeStored(bag, key, value, QString());
    return bag;
}

// The window's caption font; tests about glyphs need it installed.
inline QFont msSansSerif()
{
    // Loaded once, at the first call. A failure ends the whole test program, since glyph checks
    // against a substitute face would mean nothing.
    static const bool loaded = platform::loadFonts();
    if (!loaded)
        qFatal("the window's fonts are missing");
    return platform::font(platform::FontKind::Regular);
}
