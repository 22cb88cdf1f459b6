#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/check_values.h"
#include "pdf_check/report.h"

class QPainter;

namespace saved_report {

// One checked page as the window and the saved report draw it: the page as
// printed, its MediaBox, BleedBox and TrimBox, the selection's zones, every
// finding in red, and a dimension row across what was measured where a
// finding has no outline of its own.
struct PageScene {
    int page = 0;
    pdf_check::PageBoxes boxes;
    layout_rules::Conditions conditions;
    QImage rendered; // the whole MediaBox; null while it is not there
    std::vector<pdf_check::Finding> findings;
    int currentFinding = -1; // drawn heavier
    // The chosen finding's figures beside it on the drawing, where the zoom
    // leaves room; otherwise figures are only in the list beside it.
    bool figuresOfChosen = false;
    // Numbers at the places of a list's entries, to find each from the list.
    struct Number {
        pdf_check::RectMm where;
        int number = 0;
    };
    std::vector<Number> numbers;
    // What a screen reader hears of the drawing: the page's rows, as the
    // list beside it says them.
    std::vector<std::string> described;
};

// The findings of a report on one page, in the report's order.
PageScene sceneOf(const pdf_check::Report &report, int page, const layout_rules::Conditions &conditions);

// Page millimetres (origin lower left of the MediaBox, y up) to pixels.
struct PageMapping {
    double pixelsPerMm = 1;
    pdf_check::RectMm media;
    QPointF toPixels(double x, double y) const;
    QRectF toPixels(const pdf_check::RectMm &r) const;
};

QSize pageSizePixels(const pdf_check::PageBoxes &boxes, double pixelsPerMm);
// penScale widens every line, for devices finer than the screen;
// labelPlaces, where given, gets where the figures' labels went.
void paintPage(QPainter &painter, const PageScene &scene, double pixelsPerMm, double penScale = 1,
               std::vector<QRectF> *labelPlaces = nullptr);
QImage drawPage(const PageScene &scene, double pixelsPerMm);

// A page as the renderer drew it (prepress-check --draw), as an image; null
// for a picture that is not whole.
QImage imageOf(const pdf_check::RgbImage &rgb);

} // namespace saved_report
