#pragma once

// The keys of XpB's stored property set, each with its default, in the order
// save writes them; the read column is each key's place in the order restore
// reads them. Every stored set of a button (the window's, the tests') is
// written through this table.

#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/property_bag.h"
#include "platform/system_colors.h"

namespace xpb {

enum class Stored {
    Caption,
    PicturePosition,
    ButtonStyle,
    Picture,
    PictureWidth,
    PictureHeight,
    Enabled,
    ShowFocusRect,
    XPColor_Pressed,
    XPColor_Hover,
    XPDefaultColors,
    MaskColor,
    UseMaskColor,
};

// What a missing key yields. Number and Colour take the row's value; two
// Booleans default to the number 1, so that a store compares them with it.
enum class Default { DisplayName, NoPicture, Number, Colour, True };

struct StoredKey {
    Stored key;
    const char *name;
    int read;
    Default kind;
    std::uint32_t value;
};

// clang-format off
inline constexpr StoredKey storedKeys[] = {
    { Stored::Caption,         "Caption",          2, Default::DisplayName, 0 },
    { Stored::PicturePosition, "PicturePosition",  3, Default::Number,      1 },
    { Stored::ButtonStyle,     "ButtonStyle",      4, Default::Number,      2 },
    { Stored::Picture,         "Picture",          7, Default::NoPicture,   0 },
    { Stored::PictureWidth,    "PictureWidth",     5, Default::Number,      32 },
    { Stored::PictureHeight,   "PictureHeight",    6, Default::Number,      32 },
    { Stored::Enabled,         "Enabled",          8, Default::True,        0 },
    { Stored::ShowFocusRect,   "ShowFocusRect",    1, Default::Number,      1 },
    { Stored::XPColor_Pressed, "XPColor_Pressed",  9, Default::Colour,      platform::systemColorRef(platform::SystemButtonHighlight) },
    { Stored::XPColor_Hover,   "XPColor_Hover",   10, Default::Colour,      platform::systemColorRef(platform::System3DLight) },
    { Stored::XPDefaultColors, "XPDefaultColors", 11, Default::Number,      1 },
    { Stored::MaskColor,       "MaskColor",       12, Default::Colour,      0 },
    { Stored::UseMaskColor,    "UseMaskColor",    13, Default::Number,      0 },
};
// clang-format on

constexpr int storedKeyCount = int(std::size(storedKeys));

// The row of a key.
constexpr const StoredKey &storedKey(Stored key)
{
    return storedKeys[int(key)];
}

// The key read at place read (1 to storedKeyCount) of restore.
constexpr Stored readAt(int read)
{
    for (const StoredKey &row : storedKeys)
        if (row.read == read)
            return row.key;
    return Stored::Caption;
}

QVariant storedDefault(Stored key, const QString &displayName);
QVariant readStored(const platform::PropertyBag &bag, Stored key, const QString &displayName);
// A value equal to the key's default is left out of the set.
void writeStored(platform::PropertyBag &bag, Stored key, const QVariant &value, const QString &displayName);

} // namespace xpb
