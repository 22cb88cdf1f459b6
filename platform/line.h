#pragma once

#include <QWidget>

namespace platform {

// A one-pixel, axis-aligned line in the window-text colour. Like a Windows
// line it stops before its end point: the end pixel is not painted.
class Line : public QWidget {
    Q_OBJECT
public:
    Line(QWidget *parent, const QString &name, int x1, int y1, int x2, int y2);

    int X1() const { return m_x1; }
    int Y1() const { return m_y1; }
    int X2() const { return m_x2; }
    int Y2() const { return m_y2; }
    bool Visible() const { return !isHidden(); }

    // The painted pixels in the parent's coordinates.
    QRect paintedRect() const;

    // How many device pixels thick every line is at a device pixel ratio.
    static int deviceThickness(double ratio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_x1, m_y1, m_x2, m_y2;
};

} // namespace platform
