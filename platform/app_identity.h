#pragma once

class QApplication;
class QString;

namespace platform {

// The one reverse-DNS id of the program: the name of its desktop entry and
// AppStream metadata, and the name of its icon.
QString applicationId();

// The program's name: its executable's, and the class in WM_CLASS.
QString applicationName();

// Names the application to the desktop (WM_CLASS, the desktop entry it
// belongs to) and gives every window the program's icon. Call once, right
// after the QApplication is constructed and before any window is shown.
void applyApplicationIdentity(QApplication &app);

} // namespace platform
