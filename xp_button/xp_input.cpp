#include "xp_button/xp_button.h"

using namespace platform;

namespace {

// Only the left button presses the face; every other button's bit stands
// above it.
constexpr bool isLeftButton(qint16 Button)
{
    return Button <= VbLeftButton;
}

} // namespace

// IsHover set by a pointer entry means that the control holds the capture, so
// every step that clears IsHover gives the capture back: kept, it would bring
// the next move over another control here, to be taken for an entry, and the
// press and release after it with it. The focus that comes while a press is
// held is the one exception (see onEnterFocus).

void XpB::onMouseMove(qint16 Button, qint16 Shift, float x, float y)
{
    if (IsHover != 0) {
        if (windowUnderPointer() != this) {
            IsHover = 0;
            IsPressed = 0;
            qint16 shift = Shift;
            emit MouseOut(shift);
            Refresh();
            releaseCapture();
        }
    } else if (windowUnderPointer() == this) {
        releaseCapture();
        IsPressed = quint8(Button);
        IsHover = 1;
        qint16 shift = Shift;
        emit MouseIn(shift);
        Refresh();
        setCapture();
    } else if (IsPressed != 0) {
        // Only a press held since the hover ended (the focus it brought ends
        // it) brings a move from outside: the pointer has left without a hover.
        IsPressed = 0;
        Refresh();
        releaseCapture();
    }
    emit MouseMove(Button, Shift, x, y);
}

void XpB::onMouseDown(qint16 Button, qint16 Shift, float x, float y)
{
    if (isLeftButton(Button)) {
        IsPressed = VbLeftButton;
        Refresh();
    }
    emit MouseDown(Button, Shift, x, y);
}

void XpB::onMouseUp(qint16 Button, qint16 Shift, float x, float y)
{
    IsPressed = 0;
    IsHover = 0;
    releaseCapture();
    if (isLeftButton(Button)) {
        Refresh();
        raiseClickIfUnderPointer();
    }
    emit MouseUp(Button, Shift, x, y);
}

void XpB::raiseClickIfUnderPointer()
{
    if (windowUnderPointer() == this)
        emit Click();
}

void XpB::onKeyDown(qint16 KeyCode, qint16 Shift)
{
    // The space bar presses and releases the button as the left button does.
    if (IsPressed == 0 && KeyCode == VbKeySpace) {
        IsPressed = VbLeftButton;
        IsHover = 1;
        Refresh();
    }
    emit KeyDown(KeyCode, Shift);
}

void XpB::onKeyUp(qint16 KeyCode, qint16 Shift)
{
    if (KeyCode == VbKeySpace) {
        IsPressed = 0;
        IsHover = 0;
        releaseCapture();
        Refresh();
        onMouseUp(VbLeftButton, Shift, 0.0f, 0.0f);
    }
    emit KeyUp(KeyCode, Shift);
}

void XpB::onEnterFocus()
{
    IsHover = 0;
    // A window activated only after the press (no window manager, or one that
    // does not activate on a click) brings the focus in the middle of it;
    // giving the pointer back then would leave the drag away and the release
    // outside unheard, and the face pressed.
    if (IsPressed == 0)
        releaseCapture();
    HasFocus = 1;
    Refresh();
}

void XpB::onExitFocus()
{
    HasFocus = 0;
    IsPressed = 0;
    IsHover = 0;
    releaseCapture();
    Refresh();
}

void XpB::leaveEvent(QEvent *event)
{
    // A press whose capture was given back (the focus it brought ends the
    // hover) hears no move and no release once the pointer has left the
    // window: the leave is all it learns, and it ends the press as a move
    // outside would. The window's own leave comes after this one.
    if (IsPressed != 0 && IsHover == 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (IsPressed != 0 && IsHover == 0 && windowUnderPointer() == nullptr) {
                    IsPressed = 0;
                    Refresh();
                    releaseCapture();
                }
            },
            Qt::QueuedConnection);
    ControlHost::leaveEvent(event);
}

void XpB::onCaptureLost()
{
    // Without the capture no move would report the leave; shown again, the
    // button must not keep a hover look, and the next move enters afresh.
    IsHover = 0;
    IsPressed = 0;
    Refresh();
}

void XpB::onAccessKeyPress(QChar)
{
    if (isEnabled())
        emit Click();
}
