#include "platform/app_identity.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QString>

// PR_APP_ID and PR_APP_NAME come from the build, which writes the same values
// into the desktop entry and the AppStream metadata.

namespace platform {

QString applicationId()
{
    return QStringLiteral(PR_APP_ID);
}

QString applicationName()
{
    return QStringLiteral(PR_APP_NAME);
}

void applyApplicationIdentity(QApplication &app)
{
    // Qt's xcb backend puts the application name into WM_CLASS as its class,
    // which the desktop entry's StartupWMClass must equal. No display name is
    // set: Qt would append it to every window title.
    QCoreApplication::setApplicationName(applicationName());
    QGuiApplication::setDesktopFileName(applicationId());

    // Read as the PNGs they are: a guessed format asks every image format
    // plugin, and loading them cost every start.
    QIcon icon;
    for (int size : { 16, 32, 48 }) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(applicationId()), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    app.setWindowIcon(icon);
}

} // namespace platform
