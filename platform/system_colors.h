#pragma once

#include <QColor>
#include <QPalette>
#include <QRgb>
#include <cstdint>

namespace platform {

// Colours are written 0x00BBGGRR throughout the program; a value with the top
// bit set names a system colour by its low bits.
using BgrColor = std::uint32_t;

enum SystemColor : int {
    SystemWindow = 5,
    SystemWindowText = 8,
    SystemHighlightText = 14,
    SystemButtonFace = 15,
    SystemButtonShadow = 16,
    SystemButtonText = 18,
    SystemButtonHighlight = 20,
    System3DDarkShadow = 21,
    System3DLight = 22,
};

constexpr BgrColor systemColorRef(int index)
{
    return 0x80000000u | BgrColor(index);
}

// The one conversion between 0x00BBGGRR and Qt's 0xAARRGGBB.
constexpr QRgb toRgb(BgrColor c)
{
    return 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}
constexpr BgrColor fromRgb(QRgb c)
{
    return ((c >> 16) & 0xffu) | (c & 0xff00u) | ((c & 0xffu) << 16);
}
inline QColor toQColor(BgrColor c)
{
    return QColor::fromRgb(toRgb(c));
}

// The current value of a system colour, read from the application's palette.
BgrColor sysColor(int index);

// A value with the top bit set becomes the system colour of its low bits.
BgrColor resolveColor(BgrColor c);

// The classic light colour scheme that the window's colours are designed
// against, whatever the desktop's theme.
QPalette standardPalette();

} // namespace platform
