/*
 * Sets up a top-level window of fixed size from twips and, separately, the style, palette, fonts
 * and accessibility shared by the whole application.
 */
#include "platform/form.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/accessibility.h"
#include "platform/fonts.h"
#include "platform/metrics.h"
#include "platform/system_colors.h"

namespace platform {

Form::Form(const QString &caption, int clientWidthTwips, int clientHeightTwips)
{
    setWindowTitle(caption);
    setFixedSize(twipsToPixels(clientWidthTwips), twipsToPixels(clientHeightTwips));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(sysColor(SystemButtonFace)));
    setPalette(p);
}

void applyApplicationLook(const QString &fontDirectory)
{
    // create() returns null for a style Qt does not have, and the current one then stays;
    // setStyle() takes ownership.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QApplication::setPalette(standardPalette());
    loadFonts(fontDirectory);
    // Has to follow loadFonts(), since font() picks family and size by which files were found
    // sound.
    QApplication::setFont(font(FontKind::Regular));
    installAccessibility();
}

} // namespace platform
