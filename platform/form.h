#pragma once

#include <QWidget>

#include "platform/fonts.h"

namespace platform {

// A top-level window of fixed client size (twips) on the button-face
// background; the layout is fixed, so the window does not resize.
class Form : public QWidget {
    Q_OBJECT
public:
    Form(const QString &caption, int clientWidthTwips, int clientHeightTwips);
};

// The application-wide look: Qt's "Windows" style with the classic light
// palette, whatever the desktop theme, and the window's fonts, taken from
// the font files in fontDirectory.
void applyApplicationLook(const QString &fontDirectory = defaultFontDirectory());

} // namespace platform
