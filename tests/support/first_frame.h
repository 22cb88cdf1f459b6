#pragma once

// Runs an action once the first top-level window of the program has been
// painted and its frame flushed, for the probes that are linked next to the
// program's own main(): the program itself needs no switch for being
// watched.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace fixture {

class FirstFrame : public QObject {
public:
    FirstFrame(QObject *parent, std::function<void(QWidget *)> action)
        : QObject(parent), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            auto *window = static_cast<QWidget *>(watched);
            // The paint event comes before the painting; a zero timer fires
            // once the whole frame is in the backing store and flushed.
            QTimer::singleShot(0, window, [this, window] { m_action(window); });
        }
        return false;
    }

private:
    std::function<void(QWidget *)> m_action;
    bool m_seen = false;
};

inline void onFirstFrame(std::function<void(QWidget *)> action)
{
    qApp->installEventFilter(new FirstFrame(qApp, std::move(action)));
}

} // namespace fixture
