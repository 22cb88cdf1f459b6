#pragma once

class QWidget;

namespace Module1 {

struct TwipsPoint {
    long long left;
    long long top;
};

// Where a window of the given outer size (twips) lands when centred on a
// full-screen client area of the given size (pixels); halves go to even.
TwipsPoint centredPlace(int screenWidthPixels, int screenHeightPixels, int windowWidthTwips, int windowHeightTwips,
                        double twipsPerPixelX, double twipsPerPixelY);

// Centres the window, frame included, on the primary screen's full-screen
// client area; where the compositor places windows (Wayland) it does nothing.
void CenterForm(QWidget &window);

} // namespace Module1
