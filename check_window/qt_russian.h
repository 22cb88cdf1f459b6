#pragma once

class QCoreApplication;

namespace check_window {

// Qt's own texts in Russian whatever the desktop's locale: the file
// dialogs' views, tool tips and context menus, the message boxes' buttons,
// the text fields' menus. From the system's translations of Qt; false when
// they are not installed, and Qt speaks English.
bool installQtRussian(QCoreApplication &application);

} // namespace check_window
