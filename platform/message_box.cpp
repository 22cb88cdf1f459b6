#include "platform/message_box.h"

#include <QMessageBox>

namespace platform {

namespace {
MessageBoxHandler &handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

void messageBox(QWidget *owner, const QString &prompt, int style, const QString &title)
{
    if (const MessageBoxHandler &handler = handlerSlot()) {
        handler(MessageCall { prompt, style, title });
        return;
    }
    // A control holding the mouse capture would keep every click from the
    // box; opening a modal box takes the capture away, as the desktop does.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(prompt);
    box.setTextFormat(Qt::PlainText);
    box.setIcon((style & 0x70) == MessageStop ? QMessageBox::Critical : QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

void setMessageBoxHandler(MessageBoxHandler handler)
{
    handlerSlot() = std::move(handler);
}

} // namespace platform
