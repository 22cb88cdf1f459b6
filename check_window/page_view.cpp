#include "check_window/page_view.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include "check_window/texts.h"
#include "saved_report/figures.h"

using saved_report::drawPage;
using saved_report::PageMapping;
using saved_report::PageScene;
using saved_report::shownText;

namespace check_window {

PageView::PageView(QWidget *parent) : QScrollArea(parent), m_canvas(new QLabel)
{
    m_canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_canvas->setAccessibleName(QString::fromUtf8(texts::pageDrawing));
    setWidget(m_canvas);
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Dark);
    // The drawing is named once, on the picture; the scroll area around it
    // is only its frame.
}

void PageView::setScene(PageScene scene)
{
    m_scene = std::move(scene);
    redraw();
}

void PageView::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    redraw();
}

void PageView::setFit(bool fit)
{
    if (fit == m_fit)
        return;
    m_fit = fit;
    redraw();
}

double PageView::actualSizePixelsPerMm(const QWidget *widget)
{
    return widget->logicalDpiX() / 25.4;
}

double PageView::pixelsPerMm() const
{
    const pdf_check::RectMm &media = m_scene.boxes.media;
    if (!m_fit || media.width() <= 0 || media.height() <= 0)
        return actualSizePixelsPerMm(this);
    // Leaves 8 pixels spare: a viewport of 428 x 602 and a page of 210 x 297 mm give min(420 /
    // 210, 594 / 297) = 2 pixels per mm. The floor of 0.05 keeps the scale positive in a tiny
    // viewport.
    const QSize room = viewport()->size() - QSize(8, 8);
    return std::max(0.05, std::min(room.width() / media.width(), room.height() / media.height()));
}

void PageView::bringIntoView(const pdf_check::RectMm &where)
{
    // Must use the scale of the last redraw(), or the point would miss the finding.
    const PageMapping mapping { pixelsPerMm(), m_scene.boxes.media };
    const QPoint centre = mapping.toPixels(where).center().toPoint();
    ensureVisible(centre.x(), centre.y(), viewport()->width() / 3, viewport()->height() / 3);
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_fit)
        redraw();
}

void PageView::redraw()
{
    if (m_scene.page == 0) {
        m_image = QImage();
        m_canvas->setPixmap(QPixmap());
        m_canvas->resize(0, 0);
        return;
    }
    // At 100 % there is room for the chosen finding's figures beside it.
    m_scene.figuresOfChosen = !m_fit;
    m_image = drawPage(m_scene, pixelsPerMm());
    if (!m_note.isEmpty()) {
        QPainter painter(&m_image);
        const QRect box = painter.boundingRect(m_image.rect().adjusted(8, 8, -8, -8), Qt::TextWordWrap, m_note);
        painter.fillRect(box.adjusted(-4, -2, 4, 2), QColor(255, 255, 255, 230));
        painter.drawText(box, Qt::TextWordWrap, m_note);
    }
    m_canvas->setPixmap(QPixmap::fromImage(m_image));
    m_canvas->resize(m_image.size());
    QStringList findings;
    for (const std::string &line : m_scene.described)
        findings << shownText(line);
    m_canvas->setAccessibleDescription(findings.join(QLatin1Char('\n')));
}

} // namespace check_window
