// Linked into the test builds of the program next to its own main(): once
// the first top-level window has been painted and the X server has taken the
// picture, it writes "painted <window id>" to standard output, so that a test
// knows when a screenshot shows what the program drew. The program itself
// needs no switch for this.

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class PaintedProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            auto *window = static_cast<QWidget *>(watched);
            // A zero timer fires once the frame is flushed; reading a pixel
            // back on the program's own connection is a round trip, after
            // which the server holds the whole frame.
            QTimer::singleShot(0, window, [window] {
                window->screen()->grabWindow(window->winId(), 0, 0, 1, 1);
                std::printf("painted %llu\n", static_cast<unsigned long long>(window->winId()));
                std::fflush(stdout);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installPaintedProbe()
{
    qApp->installEventFilter(new PaintedProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPaintedProbe)
