#pragma once

// What the benchmarks of the windows share: the application offscreen
// unless a platform is named, with the program's look; message boxes
// answered by no one; and the offscreen platform's word on every window
// shown kept out of the figures' output.

#include <QApplication>

#include <memory>

#include "platform/form.h"
#include "platform/message_box.h"

namespace bench_window {

inline std::unique_ptr<QApplication> application(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    static const QtMessageHandler byDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            byDefault(type, context, message);
    });
    platform::applyApplicationLook();
    platform::setMessageBoxHandler([](const platform::MessageCall &) {});
    return app;
}

} // namespace bench_window
