#pragma once

#include "main_window/schematic_colors.h"

// The drawing of a checked page in the schematic's hues, 0x00BBGGRR.
namespace saved_report::colors {

using platform::BgrColor;

// The same hue at full saturation and about half brightness: the schematic's
// pale fills would vanish on white paper and on artwork.
constexpr BgrColor darkened(BgrColor c)
{
    const unsigned r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
    const unsigned hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const unsigned lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const unsigned span = hi > lo ? hi - lo : 1;
    auto scale = [&](unsigned v) { return (v - lo) * 140 / span; };
    return scale(r) | (scale(g) << 8) | (scale(b) << 16);
}

inline constexpr BgrColor MediaOutline = darkened(schematic::PdfYellow);
inline constexpr BgrColor BleedOutline = darkened(schematic::SampleCyan);
inline constexpr BgrColor TrimOutline = darkened(schematic::TrimGreen);
inline constexpr BgrColor BandShade = schematic::TrimGreen;
inline constexpr BgrColor PinHoleShade = darkened(schematic::TrimGreen);
inline constexpr BgrColor SafeTextShade = schematic::PrintablePink;
inline constexpr BgrColor FindingRed = 0x000000FF;
inline constexpr BgrColor Paper = schematic::White;
inline constexpr BgrColor Ink = schematic::Black;

static_assert(MediaOutline == 0x00008C8C && TrimOutline == 0x00008C00 && BleedOutline == 0x008C8C00);

} // namespace saved_report::colors
