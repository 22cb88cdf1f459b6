/*
 * Constructs the QApplication under guard: scale factors outside the accepted range are removed
 * from the environment first, because Qt reads them while it starts. During construction
 * holdMessage collects Qt's messages in heldMessages; a fatal one ends the process with a line
 * naming the displays tried. When the constructor returns, openApplication puts the previous
 * handler back and replays the collected messages through it in their order.
 */
#include "platform/startup.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <unistd.h>

#include "platform/diagnostics.h"

namespace platform {

namespace {

constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 4.0;

bool isSaneFactor(const QByteArray &text)
{
    bool ok = false;
    const double factor = text.trimmed().toDouble(&ok);
    // Written so that a NaN fails as well.
    return ok && factor >= kSmallestScale && factor <= kLargestScale;
}

// "2;1.5" or "HDMI-1=2;DP-1=1.5", as Qt reads it.
bool isSaneFactorList(const QByteArray &text)
{
    // Stays false for a value such as ";" that holds no factor, which is then rejected.
    bool any = false;
    for (const QByteArray &entry : text.split(';')) {
        if (entry.trimmed().isEmpty())
            continue;
        // An entry without an equals sign is a bare factor; otherwise the part after the last one
        // counts. One bad factor rejects the whole list: "HDMI-1=2;DP-1=9" fails because 9 is
        // above 4.
        const qsizetype equals = entry.lastIndexOf('=');
        if (!isSaneFactor(equals < 0 ? entry : entry.mid(equals + 1)))
            return false;
        any = true;
    }
    return any;
}

void dropOddScaleFactors()
{
    const struct {
        const char *name;
        bool (*sane)(const QByteArray &);
    } variables[] = {
        { "QT_SCALE_FACTOR", isSaneFactor },
        { "QT_SCREEN_SCALE_FACTORS", isSaneFactorList },
    };
    for (const auto &variable : variables) {
        const QByteArray value = qgetenv(variable.name);
        if (value.isEmpty() || variable.sane(value))
            continue;
        qunsetenv(variable.name);
        warn(QStringLiteral("ignoring %1=%2: a scale factor is a number from %3 to %4")
                 .arg(QLatin1String(variable.name), quoted(QString::fromLocal8Bit(value)))
                 .arg(kSmallestScale)
                 .arg(kLargestScale));
    }
}

// The displays Qt tries, in its order: the platforms named in
// QT_QPA_PLATFORM, or else Wayland in a Wayland session and then X.
QString displaysTried()
{
    QList<QByteArray> platforms;
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        // Options after a colon are cut off, so just the platform's name is compared below.
        for (const QByteArray &entry : chosen.split(';'))
            platforms.append(entry.split(':').first().trimmed());
    } else {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
            platforms.append("wayland");
        platforms.append("xcb");
    }
    QStringList names;
    for (const QByteArray &platform : platforms) {
        QString name;
        if (platform == "xcb") {
            const QString display = qEnvironmentVariable("DISPLAY");
            name = display.isEmpty() ? QStringLiteral("an X display (DISPLAY is not set)")
                                     : QStringLiteral("the X display %1").arg(quoted(display));
        } else if (platform.startsWith("wayland")) {
            const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
            name = QStringLiteral("the Wayland display %1").arg(quoted(display));
        } else {
            name = QStringLiteral("a display through Qt's %1 platform")
                       .arg(quoted(QString::fromLocal8Bit(platform)));
        }
        // Entries that lead to the same wording are listed once, as "wayland;wayland-egl" does.
        if (!names.contains(name))
            names.append(name);
    }
    return names.join(QLatin1String(" nor "));
}

// What Qt says while it opens the display is held back: on success it is
// passed on as it came, on failure the one line below replaces it.
struct HeldMessage {
    QtMsgType type;
    // File and function are copied because the context's pointers need not outlive the handler
    // call.
    QByteArray file;
    int line;
    QByteArray function;
    const char *category; // Qt's categories are static strings
    QString text;
};

std::mutex heldMutex;
QList<HeldMessage> heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Qt would abort after this; nothing of the run needs an orderly end.
        warn(QStringLiteral("cannot open %1").arg(displaysTried()));
        ::_exit(1);
    }
    // Qt may call the handler from any thread, so the list is guarded.
    const std::lock_guard lock(heldMutex);
    heldMessages.append(
        { type, QByteArray(context.file), context.line, QByteArray(context.function), context.category, text });
}

} // namespace

std::unique_ptr<QApplication> openApplication(int &argc, char **argv)
{
    dropOddScaleFactors();
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    // Restored before the replay; otherwise messages logged from here on would still be held.
    qInstallMessageHandler(previous);

    QList<HeldMessage> held;
    {
        // The list is emptied under the lock and replayed after its release, so the previous
        // handler runs without heldMutex held.
        const std::lock_guard lock(heldMutex);
        held.swap(heldMessages);
    }
    for (const HeldMessage &message : held) {
        // A null array stands for a pointer that was null, and goes back as one.
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                         message.function.isNull() ? nullptr : message.function.constData(),
                                         message.category);
        previous(message.type, context, message.text);
    }
    return app;
}

} // namespace platform
