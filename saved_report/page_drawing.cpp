#include "saved_report/page_drawing.h"

#include <QPainter>
#include <algorithm>
#include <QPainterPath>
#include <map>

#include "pdf_check/summary.h"
#include "pdf_check/template.h"
#include "saved_report/figures.h"
#include "saved_report/view_colors.h"

using pdf_check::Finding;
using pdf_check::RectMm;
using pdf_check::Side;

namespace saved_report {

namespace {

constexpr double kLeastOutlineMm = 4;

QColor colour(platform::BgrColor c, int alpha = 255)
{
    QColor q = platform::toQColor(c);
    q.setAlpha(alpha);
    return q;
}

// Outlines get a pale casing so that they stand out on dark artwork too.
void outline(QPainter &p, const QRectF &r, QColor c, double width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), width + 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(r);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(r);
}

void shadeZones(QPainter &p, const PageMapping &m, const PageScene &scene)
{
    const pdf_check::GuideZones zones = pdf_check::guideZones(scene.conditions, scene.boxes.trim);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(colors::BandShade, 160));
    for (const RectMm &band : zones.bands)
        p.drawRect(m.toPixels(band));
    if (zones.pinHoleStrip) {
        p.setBrush(QBrush(colour(colors::PinHoleShade, 150), Qt::BDiagPattern));
        p.drawRect(m.toPixels(*zones.pinHoleStrip));
    }
    if (zones.safeText) {
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRect(m.toPixels(scene.boxes.trim));
        ring.addRect(m.toPixels(zones.safeTextInner));
        p.setBrush(colour(colors::SafeTextShade, 170));
        p.drawPath(ring);
    }
}

// One dimension row: a line with end ticks across what was measured, and
// the found figure against the required one beside it.
void dimensionRow(QPainter &p, const PageMapping &m, const PageScene &scene, const Finding &f, int row,
                  double penScale, bool labelled, std::vector<QRectF> &taken)
{
    const Side side = f.side;
    if (side == Side::None || !f.found || !f.required)
        return;
    const RectMm &trim = scene.boxes.trim;
    const double offset = 6.0 * row; // mm between rows on one side
    const bool across = side == Side::Left || side == Side::Right;
    RectMm span;
    if (f.where) {
        span = *f.where;
    } else {
        const double found = std::max(0.0, *f.found);
        switch (side) {
        case Side::Left:
            span = { trim.left - found, trim.bottom, trim.left, trim.top };
            break;
        case Side::Right:
            span = { trim.right, trim.bottom, trim.right + found, trim.top };
            break;
        case Side::Top:
            span = { trim.left, trim.top, trim.right, trim.top + found };
            break;
        default:
            span = { trim.left, trim.bottom - found, trim.right, trim.bottom };
            break;
        }
    }
    const double midX = (trim.left + trim.right) / 2 + (across ? 0 : offset);
    const double midY = (trim.bottom + trim.top) / 2 - (across ? offset : 0);
    QPointF a, b;
    if (across) {
        const double y = f.where ? (span.bottom + span.top) / 2 : midY;
        a = m.toPixels(span.left, y);
        b = m.toPixels(span.right, y);
    } else {
        const double x = f.where ? (span.left + span.right) / 2 : midX;
        a = m.toPixels(x, span.top);
        b = m.toPixels(x, span.bottom);
    }
    const double tick = 4 * penScale;
    const QPointF normal = across ? QPointF(0, tick) : QPointF(tick, 0);
    p.setPen(QPen(colour(f.fault ? colors::FindingRed : colors::Ink), 1.5 * penScale));
    p.drawLine(a, b);
    p.drawLine(a - normal, a + normal);
    p.drawLine(b - normal, b + normal);
    if (!labelled)
        return;

    const QString text = foundAgainstRequired(f);
    const QFontMetricsF metrics(p.font());
    QRectF label(QPointF(0, 0), metrics.size(0, text) + QSizeF(6 * penScale, 2 * penScale));
    const QPointF middle = (a + b) / 2;
    if (across)
        label.moveCenter(middle - QPointF(0, label.height() / 2 + tick));
    else
        label.moveCenter(middle + QPointF(label.width() / 2 + tick, 0));
    // Kept inside the page, wherever the row lies.
    const QRectF page = m.toPixels(scene.boxes.media);
    label.moveLeft(std::clamp(label.left(), page.left(), std::max(page.left(), page.right() - label.width())));
    label.moveTop(std::clamp(label.top(), page.top(), std::max(page.top(), page.bottom() - label.height())));
    // Never over another label or the outline it describes: moved on,
    // across the row, until it is clear.
    const QRectF described = f.where ? m.toPixels(*f.where) : QRectF();
    auto clear = [&](const QRectF &r) {
        if (!described.isNull() && r.intersects(described))
            return false;
        return std::none_of(taken.begin(), taken.end(), [&](const QRectF &t) { return r.intersects(t); });
    };
    const QPointF down(0, label.height() + 2 * penScale), aside(label.width() / 2 + 2 * penScale, 0);
    const QPointF along = across ? down : aside, beside = across ? aside : down;
    // Nearest first: along the row, then off it, each way.
    bool placed = clear(label);
    for (int k = 1; k <= 20 && !placed; ++k)
        for (const QPointF offset : { along * k, -along * k, beside * k, -beside * k }) {
            const QRectF moved = label.translated(offset);
            if (page.contains(moved) && clear(moved)) {
                label = moved;
                placed = true;
                break;
            }
        }
    taken.push_back(label);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRect(label);
    p.setPen(colour(colors::Ink));
    p.drawText(label, Qt::AlignCenter, text);
}

// Each number in a ring beyond the top right corner of its place; a number
// that would cover another is left out: its entry still names the place.
void numberPlaces(QPainter &p, const PageMapping &m, const PageScene &scene, double penScale)
{
    if (scene.numbers.empty())
        return;
    const QRectF page = m.toPixels(scene.boxes.media);
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    const double size = QFontMetricsF(font).height() * 1.25;
    p.setRenderHint(QPainter::Antialiasing, true);
    std::vector<QRectF> marks;
    for (const PageScene::Number &n : scene.numbers) {
        const QRectF place = m.toPixels(n.where);
        QRectF mark(0, 0, size, size);
        // Off the outline, whose line must stay whole.
        mark.moveBottomLeft(place.topRight() + QPointF(2 * penScale, -2 * penScale));
        mark.moveLeft(std::clamp(mark.left(), page.left(), std::max(page.left(), page.right() - size)));
        mark.moveTop(std::clamp(mark.top(), page.top(), std::max(page.top(), page.bottom() - size)));
        if (std::any_of(marks.begin(), marks.end(), [&](const QRectF &other) { return other.intersects(mark); }))
            continue;
        marks.push_back(mark);
        p.setPen(QPen(colour(colors::Ink), penScale));
        p.setBrush(Qt::white);
        p.drawEllipse(mark);
        p.drawText(mark, Qt::AlignCenter, QString::number(n.number));
    }
}

} // namespace

QPointF PageMapping::toPixels(double x, double y) const
{
    return { (x - media.left) * pixelsPerMm, (media.top - y) * pixelsPerMm };
}

QRectF PageMapping::toPixels(const RectMm &r) const
{
    return QRectF(toPixels(r.left, r.top), toPixels(r.right, r.bottom)).normalized();
}

PageScene sceneOf(const pdf_check::Report &report, int page, const layout_rules::Conditions &conditions)
{
    PageScene scene;
    scene.page = page;
    scene.conditions = conditions;
    if (page >= 1 && page <= int(report.pages.size()))
        scene.boxes = report.pages[page - 1];
    for (const pdf_check::RuleResult &rule : report.rules)
        for (const Finding &finding : rule.findings)
            if (finding.page == page)
                scene.findings.push_back(finding);
    for (const pdf_check::summary::Row &row : pdf_check::summary::rowsOnPage(report, page))
        scene.described.push_back(row.measure.empty() ? row.what : row.what + " — " + row.measure);
    return scene;
}

QSize pageSizePixels(const pdf_check::PageBoxes &boxes, double pixelsPerMm)
{
    return QSize(std::max(1, int(std::ceil(boxes.media.width() * pixelsPerMm))),
                 std::max(1, int(std::ceil(boxes.media.height() * pixelsPerMm))));
}

void paintPage(QPainter &p, const PageScene &scene, double pixelsPerMm, double penScale,
               std::vector<QRectF> *labelPlaces)
{
    const PageMapping m { pixelsPerMm, scene.boxes.media };
    const QRectF page = m.toPixels(scene.boxes.media);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);

    // Paper and the page as printed
    p.fillRect(page, colour(colors::Paper));
    if (!scene.rendered.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(page, scene.rendered);
    }
    // Zones
    shadeZones(p, m, scene);
    // Boxes, outermost first
    const double line = 2 * penScale;
    outline(p, m.toPixels(scene.boxes.media).adjusted(line / 2, line / 2, -line / 2, -line / 2),
            colour(colors::MediaOutline), line);
    outline(p, m.toPixels(scene.boxes.bleed), colour(colors::BleedOutline), line);
    outline(p, m.toPixels(scene.boxes.trim), colour(colors::TrimOutline), line);
    // Findings: faults in red, advice and notes with a place (an image
    // below its resolution, the spot of most ink) dashed in black. A chosen
    // one is drawn strongly and the rest dimmed, so that it is found at once.
    const bool chosen = scene.currentFinding >= 0 && scene.currentFinding < int(scene.findings.size());
    auto drawFinding = [&](std::size_t i) {
        const Finding &f = scene.findings[i];
        const bool current = int(i) == scene.currentFinding;
        QRectF r = m.toPixels(*f.where);
        // A point or a hairline would vanish: at least a few millimetres.
        const double least = kLeastOutlineMm * m.pixelsPerMm;
        if (r.width() < least || r.height() < least) {
            const QPointF centre = r.center();
            r.setSize(r.size().expandedTo(QSizeF(least, least)));
            r.moveCenter(centre);
        }
        const int alpha = chosen && !current ? 90 : 255;
        const QColor c = colour(f.fault ? colors::FindingRed : colors::Ink, alpha);
        p.setBrush(Qt::NoBrush);
        if (current)
            p.setPen(QPen(QColor(255, 255, 255, 220), 7 * penScale, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        if (current)
            p.drawRect(r);
        p.setPen(QPen(c, (current ? 4 : 2) * penScale, f.fault ? Qt::SolidLine : Qt::DashLine, Qt::SquareCap,
                      Qt::MiterJoin));
        p.drawRect(r);
    };
    for (std::size_t i = 0; i < scene.findings.size(); ++i)
        if (scene.findings[i].where && int(i) != scene.currentFinding)
            drawFinding(i);
    if (chosen && scene.findings[std::size_t(scene.currentFinding)].where)
        drawFinding(std::size_t(scene.currentFinding));
    // Dimension rows, one row after another on each side: across what was
    // measured where it has no outline, and for the chosen finding. Its
    // figures are labelled only where asked: thirty labels over the artwork
    // cover it and each other, and the list beside the drawing has them.
    std::map<Side, int> rows;
    std::vector<QRectF> labels;
    for (std::size_t i = 0; i < scene.findings.size(); ++i) {
        const Finding &f = scene.findings[i];
        const bool current = int(i) == scene.currentFinding;
        if (f.found && f.required && f.side != Side::None && (!f.where || current))
            dimensionRow(p, m, scene, f, rows[f.side]++, penScale, current && scene.figuresOfChosen, labels);
    }
    if (labelPlaces)
        *labelPlaces = labels;
    numberPlaces(p, m, scene, penScale);
    p.restore();
}

QImage drawPage(const PageScene &scene, double pixelsPerMm)
{
    QImage image(pageSizePixels(scene.boxes, pixelsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, scene, pixelsPerMm);
    return image;
}

QImage imageOf(const pdf_check::RgbImage &rgb)
{
    if (rgb.width <= 0 || rgb.height <= 0 || rgb.rgb.size() < std::size_t(rgb.width) * rgb.height * 3)
        return {};
    return QImage(rgb.rgb.data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888).copy();
}

} // namespace saved_report
