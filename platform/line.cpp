#include "platform/line.h"

#include <QPainter>

#include <algorithm>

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

int Line::deviceThickness(double ratio)
{
    return std::max(1, int(ratio));
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Filled as it is, a one-pixel widget at a fractional ratio comes out one
    // or two device pixels thick depending on where it sits. Placed in whole
    // device pixels of the window, nearest its logical place, every line is
    // equally thick and crisp.
    const QPoint origin = window() == this ? QPoint() : mapTo(window(), QPoint());
    const QRect logical(origin, size());
    const bool horizontal = width() >= height();
    const int along0 = qRound((horizontal ? logical.left() : logical.top()) * ratio);
    const int along1 = qRound((horizontal ? logical.right() + 1 : logical.bottom() + 1) * ratio);
    const int across0 = qRound((horizontal ? logical.top() : logical.left()) * ratio);
    const int thickness = deviceThickness(ratio);
    QRect device = horizontal ? QRect(along0, across0, along1 - along0, thickness)
                              : QRect(across0, along0, thickness, along1 - along0);
    painter.save();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    painter.translate(-origin.x() * ratio, -origin.y() * ratio);
    painter.fillRect(device, toQColor(sysColor(SystemWindowText)));
    painter.restore();
}

} // namespace platform
