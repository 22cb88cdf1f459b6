#pragma once

// The XP look of XpB as a painter that knows no widget: it draws the face
// from its size, state flags and colours into an image and answers the XP
// colours it resolved, which the button keeps as its properties.

#include <QImage>
#include <QtGlobal>

#include "platform/system_colors.h"

// What the face is drawn from: the button's surface size, its state flags
// and its XP colour properties.
struct XPFace {
    int width = 0;
    int height = 0;
    bool enabled = true;
    quint8 pressed = 0; // IsPressed; any value but 0 draws the pressed face
    quint8 hover = 0; // IsHover
    quint8 hasFocus = 0;
    bool XPDefaultColors = false;
    platform::BgrColor XPColor_Pressed = 0;
    platform::BgrColor XPColor_Hover = 0;
};

// The XP colours after the face: the built-in pair when an enabled face uses
// the default colours, the face's own otherwise.
struct XPColors {
    platform::BgrColor XPColor_Pressed;
    platform::BgrColor XPColor_Hover;
};

XPColors DrawXPFace(QImage &surface, const XPFace &face);

// Adds amount to each of the red, green and blue bytes, clamped to 0..255;
// the top byte of the result is 0.
platform::BgrColor ShiftColor(platform::BgrColor colour, qint32 amount);
