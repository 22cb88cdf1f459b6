#include "main_window/main_window.h"
#include "platform/app_identity.h"
#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/startup.h"

int main(int argc, char *argv[])
{
    // The font files are checked while the display opens.
    const std::unique_ptr<QApplication> app = platform::openApplication(
        argc, argv, [] { platform::checkFontsAhead(QStringLiteral(PR_FONT_DIR)); });
    platform::applyApplicationIdentity(*app);
    platform::applyApplicationLook(QStringLiteral(PR_FONT_DIR));

    Glavn window;
    window.Form_Load();
    window.show();
    return app->exec();
}
