#pragma once

// The container of a self-drawn child control: turns Qt's input, focus and
// resize events into Windows-like notifications with Windows argument values,
// keeps the retained image of the control's surface (the paint event only
// shows it), and offers the few window-system services such a control uses:
// mouse capture, the window under the pointer, access keys and an outer size
// in twips. It knows Qt and nothing of the controls built on it.

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

#include "platform/system_colors.h"

class QShortcut;

namespace platform {

enum MouseButtonMask : qint16 { VbLeftButton = 1, VbRightButton = 2, VbMiddleButton = 4 };
enum ShiftMask : qint16 { VbShiftMask = 1, VbCtrlMask = 2, VbAltMask = 4 };
enum KeyCodeConstant : qint16 { VbKeySpace = 32 };

qint16 mouseButtonMask(Qt::MouseButtons buttons);
qint16 shiftMask(Qt::KeyboardModifiers modifiers);
// The Windows virtual-key code of a Qt key; 0 for keys without one.
qint16 virtualKeyCode(int qtKey);

class ControlHost : public QWidget {
    Q_OBJECT
public:
    ControlHost(QWidget *parent, const QString &displayName);
    ~ControlHost() override;

    QString displayName() const { return m_displayName; }

    // Retained surface, one image pixel per device-independent pixel.
    const QImage &surface() const { return m_surface; }
    int surfaceWidth() const { return width(); }
    int surfaceHeight() const { return height(); }

    // The deepest widget under a global point, or null.
    static QWidget *windowFromPoint(QPoint globalPos);
    // The deepest widget under the last pointer position seen in any mouse
    // event of the application (synthetic events do not move QCursor::pos());
    // null once the pointer has left our windows.
    static QWidget *windowUnderPointer();

protected:
    QImage &surfaceImage() { return m_surface; }
    // Clears the image to the background colour, at the current size.
    void clearSurface();
    BgrColor backColor() const;
    BgrColor foreColor() const;
    void requestRepaint() { update(); }

    // Outer size in twips; the resize is reported at once, nested.
    void setOuterWidthTwips(int twips);
    void setOuterHeightTwips(int twips);

    void setCapture();
    void releaseCapture();
    bool hasCapture() const;

    // Each character becomes Alt+character on the top-level window.
    void setAccessKeys(const QString &keys);
    QString accessKeys() const { return m_accessKeys; }

    // Notifications, Windows argument values.
    virtual void onMouseDown(qint16 Button, qint16 Shift, float x, float y);
    virtual void onMouseMove(qint16 Button, qint16 Shift, float x, float y);
    virtual void onMouseUp(qint16 Button, qint16 Shift, float x, float y);
    virtual void onKeyDown(qint16 KeyCode, qint16 Shift);
    virtual void onKeyUp(qint16 KeyCode, qint16 Shift);
    virtual void onEnterFocus();
    virtual void onExitFocus();
    virtual void onResize();
    virtual void onAccessKeyPress(QChar key);
    virtual void onAmbientChanged(const QString &propertyName);
    // The capture was taken away because the control was hidden.
    virtual void onCaptureLost();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void resizeReported(QSize newSize);
    bool receivesPointer(const QMouseEvent *event) const;

    QString m_displayName;
    QImage m_surface;
    bool m_pressCapture = false;
    int m_resizeSerial = 0;
    QString m_accessKeys;
    std::vector<QShortcut *> m_shortcuts;
};

} // namespace platform
