/*
 * Converts between twips and pixels by the primary screen's logical DPI, and measures and moves
 * windows in twips. A visible window is measured by Qt's frame geometry; before that, the size is
 * the client size plus the frame requestFrameExtents reports, which is kept as a property on the
 * window itself.
 */
#include "platform/metrics.h"

#include "platform/frame_extents.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace platform {

namespace {
constexpr double kTwipsPerInch = 1440.0;

QScreen *primary()
{
    return QGuiApplication::primaryScreen();
}

// Qt knows a window's frame only once the window manager has framed it.
QSize outerSize(QWidget &window)
{
    if (window.isVisible())
        return window.frameGeometry().size();
    static const char key[] = "platformExpectedFrame";
    QVariant frame = window.property(key);
    if (!frame.isValid()) {
        // A missing answer is stored as empty margins, which also make a valid property, so a
        // failed request is not repeated with its wait on later calls.
        frame = QVariant::fromValue(requestFrameExtents(window).value_or(QMargins()));
        window.setProperty(key, frame);
    }
    // The window manager counts device pixels.
    const QMargins device = frame.value<QMargins>();
    // At a ratio of 1.5, a title bar of 45 device pixels adds 30 logical ones.
    const qreal ratio = window.devicePixelRatioF();
    const QMargins logical(qRound(device.left() / ratio), qRound(device.top() / ratio),
                           qRound(device.right() / ratio), qRound(device.bottom() / ratio));
    return window.size().grownBy(logical);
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
    // At 15 twips per pixel, 100 twips come to 6.67 pixels and give 7.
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

// The first call for a window not yet visible can create its native window and block for up to
// frameExtentsWait.
int outerWidthTwips(QWidget &window)
{
    return pixelsToTwipsX(outerSize(window).width());
}

int outerHeightTwips(QWidget &window)
{
    return pixelsToTwipsY(outerSize(window).height());
}

void moveTwips(QWidget &window, int left, int top)
{
    const QPoint place(int(roundHalfEven(left / twipsPerPixelX())), int(roundHalfEven(top / twipsPerPixelY())));
    window.move(place);
    // Moved before it exists, a window places its frame's corner; one created
    // already (to ask for its frame) would place its client area there.
    QWindow *handle = window.windowHandle();
    // Child windows, visible windows and those without a native window yet are left to move()
    // alone.
    if (window.isWindow() && !window.isVisible() && handle && handle->handle())
        handle->setFramePosition(place);
}

bool placesTopLevelWindows()
{
    // The prefix test also covers platform names such as wayland-egl.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace platform
