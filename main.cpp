#include <QApplication>

#include "main_window/main_window.h"
#include "platform/app_identity.h"
#include "platform/form.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::applyApplicationIdentity(app);
    platform::applyApplicationLook();

    Glavn window;
    window.Form_Load();
    window.show();
    return app.exec();
}
