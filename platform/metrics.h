#pragma once

#include "platform/rounding.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace platform {

// A control's place and size in twips, from its parent's top-left corner.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Twips per pixel from the primary screen's logical DPI (15 at 96 DPI).
double twipsPerPixelX();
double twipsPerPixelY();

// The one conversion of a place or size from twips to pixels.
int twipsToPixels(int twips);
QRect twipsToPixels(TwipsRect place);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);

// Client area of a full-screen window on the primary display, in pixels; the
// available geometry is the nearest that Qt offers.
QSize fullScreenClientSize();

// A top-level window's outer size, frame included, and its move to a left and
// top that places the frame's corner, both in twips. Before the first show
// the frame is the one the window manager says it will put around the window
// (expectedFrame, in logical pixels: asked for once, see frame_extents.h;
// nothing where no window manager answers), or none.
std::optional<QMargins> expectedFrame(QWidget &window);
int outerWidthTwips(QWidget &window);
int outerHeightTwips(QWidget &window);
void moveTwips(QWidget &window, int left, int top);
// The same in pixels, before the window's first show or during it.
void moveFrame(QWidget &window, QPoint place);

// Whether the program places its top-level windows itself; under Wayland the
// compositor does.
bool placesTopLevelWindows();

} // namespace platform
