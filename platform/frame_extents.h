#pragma once

// The frame a window manager puts around a top-level window, known before the
// window is first shown: the outer size of a window that the window manager
// has not framed yet is its client size plus this frame. On X11 the window
// manager is asked by the EWMH frame-extents request; elsewhere, or when no
// window manager answers in time, there is no frame to add.

#include <QMargins>
#include <chrono>
#include <optional>

class QWidget;

namespace platform {

// How long start-up waits for the window manager's answer.
inline constexpr std::chrono::milliseconds frameExtentsWait { 200 };

// Asks the window manager for the frame of a top-level window not shown yet,
// creating its native window for that, and waits at most frameExtentsWait;
// nothing when no window manager runs or none answers in time.
std::optional<QMargins> requestFrameExtents(QWidget &window);

} // namespace platform
