#include "platform/control_host.h"

#include "platform/metrics.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>

namespace platform {

namespace {

// Sees every mouse event of the application before its receiver does.
class PointerTracker : public QObject {
public:
    QPoint last = QCursor::pos();
    // Leaving the window reports no position; without this the last one seen
    // inside would still count as the place of the pointer.
    bool outside = false;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Enter:
            last = static_cast<QSinglePointEvent *>(event)->globalPosition().toPoint();
            outside = false;
            break;
        case QEvent::Leave:
            if (leavesWindowOfLastPoint(watched))
                outside = true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // An entry into another of our windows may arrive before this leave.
    bool leavesWindowOfLastPoint(QObject *watched) const
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow())
            return false;
        const QWidget *under = QApplication::widgetAt(last);
        return under == nullptr || under->window() == widget;
    }
};

PointerTracker *pointerTracker()
{
    static PointerTracker *tracker = [] {
        auto *t = new PointerTracker;
        t->setParent(qApp);
        qApp->installEventFilter(t);
        return t;
    }();
    return tracker;
}

// clang-format off
struct KeyRow { int qtKey; qint16 virtualKey; };
constexpr KeyRow kKeys[] = {
    { Qt::Key_Backspace, 8 },   { Qt::Key_Tab, 9 },        { Qt::Key_Backtab, 9 },
    { Qt::Key_Return, 13 },     { Qt::Key_Enter, 13 },     { Qt::Key_Shift, 16 },
    { Qt::Key_Control, 17 },    { Qt::Key_Alt, 18 },       { Qt::Key_Pause, 19 },
    { Qt::Key_CapsLock, 20 },   { Qt::Key_Escape, 27 },    { Qt::Key_Space, VbKeySpace },
    { Qt::Key_PageUp, 33 },     { Qt::Key_PageDown, 34 },  { Qt::Key_End, 35 },
    { Qt::Key_Home, 36 },       { Qt::Key_Left, 37 },      { Qt::Key_Up, 38 },
    { Qt::Key_Right, 39 },      { Qt::Key_Down, 40 },      { Qt::Key_Insert, 45 },
    { Qt::Key_Delete, 46 },     { Qt::Key_Meta, 91 },      { Qt::Key_Menu, 93 },
};
// clang-format on

} // namespace

qint16 mouseButtonMask(Qt::MouseButtons buttons)
{
    return qint16(((buttons & Qt::LeftButton) ? VbLeftButton : 0)
                  | ((buttons & Qt::RightButton) ? VbRightButton : 0)
                  | ((buttons & Qt::MiddleButton) ? VbMiddleButton : 0));
}

qint16 shiftMask(Qt::KeyboardModifiers modifiers)
{
    return qint16(((modifiers & Qt::ShiftModifier) ? VbShiftMask : 0)
                  | ((modifiers & Qt::ControlModifier) ? VbCtrlMask : 0)
                  | ((modifiers & Qt::AltModifier) ? VbAltMask : 0));
}

qint16 virtualKeyCode(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qint16(qtKey); // same codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return qint16(112 + (qtKey - Qt::Key_F1));
    for (const KeyRow &row : kKeys) {
        if (row.qtKey == qtKey)
            return row.virtualKey;
    }
    return 0;
}

ControlHost::ControlHost(QWidget *parent, const QString &displayName) : QWidget(parent), m_displayName(displayName)
{
    pointerTracker();
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(toRgb(backColor()));
}

ControlHost::~ControlHost()
{
    releaseCapture();
}

QWidget *ControlHost::windowUnderPointer()
{
    const PointerTracker *tracker = pointerTracker();
    return tracker->outside ? nullptr : windowFromPoint(tracker->last);
}

QWidget *ControlHost::windowFromPoint(QPoint globalPos)
{
    return QApplication::widgetAt(globalPos);
}

void ControlHost::clearSurface()
{
    if (m_surface.size() != size())
        m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(toRgb(backColor()));
}

BgrColor ControlHost::backColor() const
{
    return sysColor(SystemButtonFace);
}

BgrColor ControlHost::foreColor() const
{
    return systemColorRef(SystemButtonText);
}

void ControlHost::setOuterWidthTwips(int twips)
{
    const int serial = m_resizeSerial;
    const QSize old = size();
    resize(twipsToPixels(twips), height());
    // A hidden widget defers its resize event; the notification is due now.
    if (serial == m_resizeSerial && size() != old)
        resizeReported(size());
}

void ControlHost::setOuterHeightTwips(int twips)
{
    const int serial = m_resizeSerial;
    const QSize old = size();
    resize(width(), twipsToPixels(twips));
    if (serial == m_resizeSerial && size() != old)
        resizeReported(size());
}

void ControlHost::setCapture()
{
    if (isVisible() && isEnabled())
        grabMouse();
}

void ControlHost::releaseCapture()
{
    m_pressCapture = false;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

bool ControlHost::hasCapture() const
{
    return QWidget::mouseGrabber() == this;
}

void ControlHost::setAccessKeys(const QString &keys)
{
    for (QShortcut *shortcut : m_shortcuts)
        delete shortcut;
    m_shortcuts.clear();
    m_accessKeys = keys;
    for (QChar key : keys) {
        const int code = key.toUpper().unicode();
        auto *shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(code))), this,
                                       nullptr, nullptr, Qt::WindowShortcut);
        // Two controls with one key still reach theirs: the one focused last wins.
        connect(shortcut, &QShortcut::activated, this, [this, key] { onAccessKeyPress(key); });
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, key] { onAccessKeyPress(key); });
        m_shortcuts.push_back(shortcut);
    }
}

void ControlHost::onMouseDown(qint16, qint16, float, float) {}
void ControlHost::onMouseMove(qint16, qint16, float, float) {}
void ControlHost::onMouseUp(qint16, qint16, float, float) {}
void ControlHost::onKeyDown(qint16, qint16) {}
void ControlHost::onKeyUp(qint16, qint16) {}
void ControlHost::onEnterFocus() {}
void ControlHost::onExitFocus() {}
void ControlHost::onResize() {}
void ControlHost::onAccessKeyPress(QChar) {}
void ControlHost::onAmbientChanged(const QString &) {}
void ControlHost::onCaptureLost() {}

void ControlHost::paintEvent(QPaintEvent *)
{
    // The image holds logical pixels; at a device pixel ratio above 1 it is
    // scaled up nearest-neighbour (no smoothing hint), which keeps edges hard.
    QPainter painter(this);
    painter.drawImage(rect(), m_surface);
}

void ControlHost::resizeEvent(QResizeEvent *event)
{
    resizeReported(event->size());
}

void ControlHost::resizeReported(QSize newSize)
{
    ++m_resizeSerial;
    if (m_surface.size() != newSize) {
        // Retained drawing keeps what fits; the rest shows the background.
        QImage grown(newSize, QImage::Format_RGB32);
        grown.fill(toRgb(backColor()));
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_surface);
        painter.end();
        m_surface = grown;
    }
    onResize();
}

bool ControlHost::receivesPointer(const QMouseEvent *event) const
{
    // Pointer input goes to the capture window, else to the window under the
    // pointer; a press keeps it with the control that took it (see below).
    return hasCapture() || m_pressCapture || windowFromPoint(event->globalPosition().toPoint()) == this;
}

void ControlHost::mousePressEvent(QMouseEvent *event)
{
    if (!receivesPointer(event))
        return;
    // The control that takes a press keeps the pointer while a button is held,
    // until it releases the capture itself; otherwise a drag that leaves it at
    // the first move after the press would never be seen leaving.
    m_pressCapture = true;
    const QPointF p = event->position();
    onMouseDown(mouseButtonMask(event->button()), shiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

void ControlHost::mouseMoveEvent(QMouseEvent *event)
{
    if (!event->buttons())
        m_pressCapture = false;
    if (!receivesPointer(event))
        return;
    const QPointF p = event->position();
    onMouseMove(mouseButtonMask(event->buttons()), shiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

void ControlHost::mouseReleaseEvent(QMouseEvent *event)
{
    const bool receives = receivesPointer(event);
    if (!event->buttons())
        m_pressCapture = false;
    if (!receives)
        return;
    const QPointF p = event->position();
    onMouseUp(mouseButtonMask(event->button()), shiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

void ControlHost::keyPressEvent(QKeyEvent *event)
{
    onKeyDown(virtualKeyCode(event->key()), shiftMask(event->modifiers()));
}

void ControlHost::keyReleaseEvent(QKeyEvent *event)
{
    // X11 repeats a held key as release/press pairs; Windows only repeats the press.
    if (event->isAutoRepeat())
        return;
    onKeyUp(virtualKeyCode(event->key()), shiftMask(event->modifiers()));
}

void ControlHost::focusInEvent(QFocusEvent *)
{
    onEnterFocus();
}

void ControlHost::focusOutEvent(QFocusEvent *)
{
    onExitFocus();
}

void ControlHost::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        onAmbientChanged(QStringLiteral("Font"));
        break;
    case QEvent::PaletteChange:
        onAmbientChanged(QStringLiteral("Palette"));
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void ControlHost::hideEvent(QHideEvent *event)
{
    m_pressCapture = false;
    // A hidden window holding the capture would swallow every pointer event.
    if (hasCapture()) {
        releaseCapture();
        onCaptureLost();
    }
    QWidget::hideEvent(event);
}

} // namespace platform
