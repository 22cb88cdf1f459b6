#include "platform/line.h"

#include <QPainter>

#include "platform/metrics.h"
#include "platform/system_colors.h"

namespace platform {

Line::Line(QWidget *parent, const QString &name, int x1, int y1, int x2, int y2)
    : QWidget(parent), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(paintedRect());
}

QRect Line::paintedRect() const
{
    const int px1 = twipsToPixels(m_x1), py1 = twipsToPixels(m_y1);
    const int px2 = twipsToPixels(m_x2), py2 = twipsToPixels(m_y2);
    // From the start point up to, not including, the end point.
    if (py1 == py2) {
        const int step = px2 >= px1 ? 1 : -1;
        const int last = px2 - step;
        return QRect(QPoint(std::min(px1, last), py1), QPoint(std::max(px1, last), py1));
    }
    const int step = py2 >= py1 ? 1 : -1;
    const int last = py2 - step;
    return QRect(QPoint(px1, std::min(py1, last)), QPoint(px1, std::max(py1, last)));
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(toRgb(sysColor(SystemWindowText))));
}

} // namespace platform
