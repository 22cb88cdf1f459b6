#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Style values of a message box: the icon, always with one OK button.
enum MessageStyle : int { MessageStop = 16, MessageInformation = 64 };

struct MessageCall {
    QString prompt; // line feeds break lines
    int style = 0;
    QString title;
};

// Shows a modal box over owner and returns once the user has closed it.
void messageBox(QWidget *owner, const QString &prompt, int style, const QString &title);

// Tests put a recorder in place of the modal box; an empty handler restores it.
using MessageBoxHandler = std::function<void(const MessageCall &)>;
void setMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
