#include "platform/metrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

namespace {
constexpr double kTwipsPerInch = 1440.0;

QScreen *primary()
{
    return QGuiApplication::primaryScreen();
}
} // namespace

double twipsPerPixelX()
{
    const QScreen *screen = primary();
    return kTwipsPerInch / (screen ? screen->logicalDotsPerInchX() : 96.0);
}

double twipsPerPixelY()
{
    const QScreen *screen = primary();
    return kTwipsPerInch / (screen ? screen->logicalDotsPerInchY() : 96.0);
}

int twipsToPixels(int twips)
{
    return int(roundHalfEven(twips / twipsPerPixelX()));
}

QRect twipsToPixels(TwipsRect place)
{
    return QRect(twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
                 twipsToPixels(place.height));
}

int pixelsToTwipsX(int pixels)
{
    return int(roundHalfEven(pixels * twipsPerPixelX()));
}

int pixelsToTwipsY(int pixels)
{
    return int(roundHalfEven(pixels * twipsPerPixelY()));
}

QSize fullScreenClientSize()
{
    const QScreen *screen = primary();
    return screen ? screen->availableGeometry().size() : QSize(1024, 706);
}

int outerWidthTwips(const QWidget &window)
{
    return pixelsToTwipsX(window.frameGeometry().width());
}

int outerHeightTwips(const QWidget &window)
{
    return pixelsToTwipsY(window.frameGeometry().height());
}

void moveTwips(QWidget &window, int left, int top)
{
    // A top-level move places the frame's top-left corner.
    window.move(int(roundHalfEven(left / twipsPerPixelX())),
                int(roundHalfEven(top / twipsPerPixelY())));
}

} // namespace platform
