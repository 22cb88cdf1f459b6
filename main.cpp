/*
 * Opens the application and sets its identity and look before the window exists, then loads and
 * shows the window and runs the event loop.
 */
#include "main_window/main_window.h"
#include "platform/app_identity.h"
#include "platform/form.h"
#include "platform/startup.h"

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = platform::openApplication(argc, argv);
    platform::applyApplicationIdentity(*app);
    platform::applyApplicationLook(QStringLiteral(PR_FONT_DIR));

    Glavn window;
    window.Form_Load();
    window.show();
    return app->exec();
}
