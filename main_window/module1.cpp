/*
 * Centres a window by taking half its outer size from half the screen, both in twips, and moving
 * it there.
 */
#include "main_window/module1.h"

#include <QWidget>

#include "platform/metrics.h"

namespace Module1 {

TwipsPoint centredPlace(int screenWidthPixels, int screenHeightPixels, int windowWidthTwips, int windowHeightTwips,
                        double twipsPerPixelX, double twipsPerPixelY)
{
    // Not clamped: a window larger than the screen gets a negative place.
    const double left = twipsPerPixelX * screenWidthPixels / 2 - windowWidthTwips / 2.0;
    // Dividing by 2.0 keeps an odd size's half twip until the rounding: 1080 pixels at 15 twips
    // and a window 5001 high give 8100 - 2500.5 = 5599.5, which goes to the even 5600.
    const double top = twipsPerPixelY * screenHeightPixels / 2 - windowHeightTwips / 2.0;
    return { platform::roundHalfEven(left), platform::roundHalfEven(top) };
}

void CenterForm(QWidget &window)
{
    if (!platform::placesTopLevelWindows())
        return;
    const QSize screen = platform::fullScreenClientSize();
    const TwipsPoint place = centredPlace(screen.width(), screen.height(), platform::outerWidthTwips(window),
                                          platform::outerHeightTwips(window), platform::twipsPerPixelX(),
                                          platform::twipsPerPixelY());
    platform::moveTwips(window, int(place.left), int(place.top));
}

} // namespace Module1
