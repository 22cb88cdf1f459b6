#pragma once

#include <QScrollArea>

#include "saved_report/page_drawing.h"

class QLabel;

namespace check_window {

// The drawing of one checked page, fitted to the view or at 100 % (one
// millimetre of the page is one millimetre of the screen), scrolled to a
// finding on request.
class PageView : public QScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent);

    void setScene(saved_report::PageScene scene);
    const saved_report::PageScene &scene() const { return m_scene; }
    void setNote(const QString &note);
    void setFit(bool fit);
    bool fits() const { return m_fit; }
    double pixelsPerMm() const;
    static double actualSizePixelsPerMm(const QWidget *widget);
    void bringIntoView(const pdf_check::RectMm &where);
    // What is shown, for tests and for the screen reader's description.
    QImage image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();

    QLabel *m_canvas;
    saved_report::PageScene m_scene;
    QString m_note;
    QImage m_image;
    bool m_fit = true;
};

} // namespace check_window
