#pragma once

#include <QWidget>

namespace platform {

// A top-level window of fixed client size (twips) on the button-face
// background; the layout is fixed, so the window does not resize.
class Form : public QWidget {
    Q_OBJECT
public:
    Form(const QString &caption, int clientWidthTwips, int clientHeightTwips);
};

// Desktop identity of the program's windows (application name now; the
// desktop-file name and icon belong here too).
void setApplicationIdentity();

// The application-wide look: Qt's "Windows" style with the classic light
// palette, whatever the desktop theme, and the window's fonts.
void applyApplicationLook();

} // namespace platform
