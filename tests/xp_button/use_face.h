#pragma once

#include <QApplication>

#include "platform/system_colors.h"

// The classic light scheme with a chosen button face.
inline void useFace(platform::BgrColor face)
{
    QPalette palette = platform::standardPalette();
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::Button, QColor::fromRgb(platform::toRgb(face)));
    QApplication::setPalette(palette);
}
