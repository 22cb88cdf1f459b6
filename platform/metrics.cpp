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
    return window.size().grownBy(expectedFrame(window).value_or(QMargins()));
}
} // namespace

std::optional<QMargins> expectedFrame(QWidget &window)
{
    static const char key[] = "platformExpectedFrame";
    QVariant frame = window.property(key);
    if (!frame.isValid()) {
        // false: asked, and no window manager answered.
        const std::optional<QMargins> answer = requestFrameExtents(window);
        frame = answer ? QVariant::fromValue(*answer) : QVariant(false);
        window.setProperty(key, frame);
    }
    if (frame.metaType() != QMetaType::fromType<QMargins>())
        return std::nullopt;
    // The window manager counts device pixels.
    const QMargins device = frame.value<QMargins>();
    const qreal ratio = window.devicePixelRatioF();
    return QMargins(qRound(device.left() / ratio), qRound(device.top() / ratio), qRound(device.right() / ratio),
                    qRound(device.bottom() / ratio));
}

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
    moveFrame(window,
              QPoint(int(roundHalfEven(left / twipsPerPixelX())), int(roundHalfEven(top / twipsPerPixelY()))));
}

void moveFrame(QWidget &window, QPoint place)
{
    window.move(place);
    // Moved before it exists, a window places its frame's corner; one created
    // already (to ask for its frame, or being shown) would place its client
    // area there.
    QWindow *handle = window.windowHandle();
    if (window.isWindow() && handle && handle->handle() && !handle->isVisible())
        handle->setFramePosition(place);
}

bool placesTopLevelWindows()
{
    // The prefix test also covers platform names such as wayland-egl.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace platform
