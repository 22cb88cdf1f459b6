/*
 * Names the drawing's colours as compile-time constants, some written out and some taken from
 * system colour entries.
 */
#pragma once

#include "platform/system_colors.h"

// The schematic's named colours, 0x00BBGGRR.
namespace schematic {

using platform::BgrColor;

inline constexpr BgrColor TrimGreen = 0x00C0FFC0;
// Red is the lowest byte: red FF, green C0, blue C0. Read as RRGGBB it would be a light blue.
inline constexpr BgrColor PrintablePink = 0x00C0C0FF;
inline constexpr BgrColor PdfYellow = 0x00C0FFFF;
inline constexpr BgrColor SampleCyan = 0x00FFFFC0;
inline constexpr BgrColor White = 0x00FFFFFF;
inline constexpr BgrColor Black = 0x00000000;
inline constexpr BgrColor DarkGrey = 0x00404040;

inline constexpr BgrColor ButtonFace = platform::systemColorRef(platform::SystemButtonFace);
inline constexpr BgrColor ButtonText = platform::systemColorRef(platform::SystemButtonText);
inline constexpr BgrColor HighlightText = platform::systemColorRef(platform::SystemHighlightText);

} // namespace schematic
