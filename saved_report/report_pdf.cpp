#include "saved_report/report_pdf.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <set>

#include "pdf_check/summary.h"
#include "pdf_check/texts.h"
#include "platform/system_colors.h"
#include "saved_report/figures.h"
#include "saved_report/page_drawing.h"
#include "saved_report/pdf_font_tags.h"
#include "saved_report/report_summary.h"
#include "saved_report/texts.h"
#include "saved_report/view_colors.h"

using pdf_check::Finding;
using pdf_check::Report;
using pdf_check::RuleResult;
using pdf_check::Verdict;

namespace saved_report {

namespace {

constexpr int dpi = 300;
constexpr double screenDpi = 96;
// The page's picture is kept at this resolution of the sheet: finer only
// swells the file, since the drawing shows an А2 page at a quarter of its size.
constexpr double pictureDpi = 150;
constexpr double marginMm = 15;
constexpr double footerMm = 8;

int px(double mm)
{
    return int(mm * dpi / 25.4 + 0.5);
}

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

QFont reportFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QColor colour(platform::BgrColor c)
{
    return platform::toQColor(c);
}

bool isFaultOfFailed(const RuleResult &rule, const Finding &f)
{
    return rule.verdict == Verdict::Failed && f.fault;
}

// Draws, or only measures, lines down a sheet; a line that does not fit
// starts the next sheet.
class Flow {
public:
    Flow(QPainter &painter, QRect area, bool drawing) : m_painter(painter), m_area(area), m_drawing(drawing) {}

    int sheets() const { return m_sheets; }
    int y() const { return m_y; }
    void gap(int pixels) { m_y += pixels; }
    // Before a new sheet: the caller starts it and may draw its footer.
    std::function<void()> onNewSheet;

    void line(const QString &text, const QFont &font, int indent = 0)
    {
        m_painter.setFont(font);
        const QRect room(m_area.left() + indent, 0, m_area.width() - indent, 100000);
        const QRect box = m_painter.boundingRect(room, Qt::TextWordWrap, text);
        if (m_y > m_area.top() && m_y + box.height() > m_area.bottom()) {
            ++m_sheets;
            m_y = m_area.top();
            if (m_drawing && onNewSheet)
                onNewSheet();
        }
        if (m_drawing)
            m_painter.drawText(room.translated(0, m_y).adjusted(0, 0, 0, box.height() - room.height()),
                               Qt::TextWordWrap, text);
        m_y += box.height();
    }

    void start() { m_y = m_area.top(); }

private:
    QPainter &m_painter;
    QRect m_area;
    bool m_drawing;
    int m_y = 0;
    int m_sheets = 1;
};

// The writer's sheets: A4, the summary upright, the drawings across.
class Sheets {
public:
    Sheets(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter) {}

    void setTotal(int total) { m_total = total; }
    // The first sheet is begun by the painter; the rest here.
    void next(QPageLayout::Orientation orientation)
    {
        if (m_done > 0) {
            m_writer.setPageOrientation(orientation);
            m_writer.newPage();
        }
        ++m_done;
        footer();
    }
    QRect area() const
    {
        const QRect paper = m_writer.pageLayout().fullRectPixels(dpi);
        return paper.adjusted(px(marginMm), px(marginMm), -px(marginMm), -px(marginMm + footerMm));
    }
    int done() const { return m_done; }

private:
    void footer()
    {
        const QRect paper = m_writer.pageLayout().fullRectPixels(dpi);
        const QRect line(paper.left() + px(marginMm), paper.bottom() - px(marginMm + footerMm / 2),
                         paper.width() - 2 * px(marginMm), px(footerMm));
        m_painter.setFont(reportFont(8));
        m_painter.setPen(colour(colors::Ink));
        m_painter.drawText(line, Qt::AlignHCenter | Qt::AlignBottom,
                           tr8(texts::reportSheetOf).arg(m_done).arg(m_total));
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    int m_done = 0;
    int m_total = 1;
};

QString fileName(const Report &report)
{
    return shownText(report.file);
}

// The verdict as a stamp: a frame with its word, in the verdict's colour;
// the word says it without the colour.
void stamp(QPainter &p, const QRect &box, const Report &report)
{
    const bool passed = report.checked && report.failedCount() == 0;
    const QColor c = !report.checked ? colour(colors::Ink)
        : passed                     ? colour(colors::TrimOutline)
                                     : colour(colors::FindingRed);
    const char *word = !report.checked ? texts::reportStampNotChecked
        : passed                       ? texts::reportStampPassed
                                       : texts::reportStampFailed;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, px(0.8)));
    p.drawRoundedRect(box, px(2), px(2));
    p.setPen(QPen(c, px(0.3)));
    p.drawRoundedRect(box.adjusted(px(1.2), px(1.2), -px(1.2), -px(1.2)), px(1.4), px(1.4));
    p.setFont(reportFont(12, true));
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, tr8(word));
    p.restore();
}

// The summary, drawn (or, with drawing off, only measured for its sheets).
int summary(QPainter &p, Sheets *sheets, const ReportContents &c, const QRect &area)
{
    const Report &r = c.report;
    const SummaryTexts s = summaryTexts(r, c.selection);
    Flow flow(p, area, sheets != nullptr);
    if (sheets)
        flow.onNewSheet = [sheets] { sheets->next(QPageLayout::Portrait); };
    flow.start();

    // Heading and stamp
    const QRect stampBox(area.right() - px(62), area.top(), px(62), px(20));
    if (sheets) {
        p.setPen(colour(colors::Ink));
        stamp(p, stampBox, r);
    }
    const QRect headingArea = area.adjusted(0, 0, -px(66), 0);
    Flow heading(p, headingArea, sheets != nullptr);
    heading.start();
    heading.line(tr8(texts::reportHeading), reportFont(15, true));
    flow.gap(std::max(stampBox.height(), heading.y() - area.top()) + px(6));

    // The file and the check
    const QFont text = reportFont(10);
    flow.line(filled(pdf_check::texts::reportFile, fileName(r)), text);
    flow.line(filled(pdf_check::texts::reportPages,
                     r.pageCount > 0 ? QString::number(r.pageCount) : QStringLiteral("—")),
              text);
    flow.line(filled(pdf_check::texts::reportSelection, shownText(r.selection)), text);
    flow.line(tr8(texts::reportDate) + c.when.toString(QStringLiteral("dd.MM.yyyy HH:mm")), text);
    flow.line(tr8(texts::reportVersion) + QStringLiteral(PR_VERSION), text);
    flow.gap(px(5));

    // Verdict
    if (!r.checked) {
        flow.line(c.verdict, reportFont(13, true));
        return flow.sheets();
    }
    // Made for another selection: said before the verdict it explains.
    if (!s.lead.isEmpty()) {
        flow.line(s.lead, reportFont(11, true));
        flow.gap(px(2));
    }
    flow.line(s.verdict, reportFont(13, true));
    flow.gap(px(2));
    const std::vector<int> faulty = pagesWithFaults(r);
    flow.line(faulty.empty() ? tr8(texts::reportNoFaultPages) : tr8(texts::reportFaultPages) + pagesText(faulty),
              text);
    for (const std::string &note : pdf_check::fixLines(r))
        flow.line(shownText(note), text);
    for (const std::string &note : r.notes)
        flow.line(shownText(note), text);

    // What to do
    if (!s.whatToDo.isEmpty()) {
        flow.gap(px(5));
        flow.line(tr8(texts::reportWhatToDo), reportFont(11, true));
        flow.gap(px(1));
        for (const QString &sentence : s.whatToDo) {
            flow.line(QStringLiteral("•  ") + sentence, text, px(2));
            flow.gap(px(1));
        }
    }
    return flow.sheets();
}

// A sheet's list: the page's rows, as the window groups them, faults first.
std::vector<pdf_check::summary::Row> entriesOn(const Report &r, int page)
{
    return pdf_check::summary::rowsOnPage(r, page);
}

QRect drawingAreaOf(const QRect &body)
{
    return QRect(body.left(), body.top(), body.width() * 3 / 5, body.height());
}

double sheetPixelsPerMm(const QRect &drawingArea, const pdf_check::RectMm &media)
{
    return std::min(drawingArea.width() / media.width(), drawingArea.height() / media.height());
}

void pageSheet(QPainter &p, const ReportContents &c, int page, const QRect &area)
{
    const Report &r = c.report;
    p.setPen(colour(colors::Ink));
    p.setFont(reportFont(12, true));
    const QString title = tr8(texts::reportPageHeading).arg(page).arg(QFileInfo(fileName(r)).fileName());
    const QRect titleBox = p.boundingRect(area, Qt::TextWordWrap, title);
    p.drawText(area, Qt::TextWordWrap, title);
    const QRect body = area.adjusted(0, titleBox.height() + px(4), 0, 0);

    // The drawing on the left, the list on the right
    const QRect drawingArea = drawingAreaOf(body);
    PageScene scene = sceneOf(r, page, layout_rules::conditionsOf(c.selection));
    const pdf_check::RectMm &media = scene.boxes.media;
    const std::vector<pdf_check::summary::Row> entries = entriesOn(r, page);
    // Room for the widest number and its point
    p.setFont(reportFont(9, true));
    const int hanging = p.fontMetrics().horizontalAdvance(QString::number(entries.size()) + QStringLiteral(". "));
    int drawnWidth = 0;
    if (media.width() > 0 && media.height() > 0) {
        const double pixelsPerMm = sheetPixelsPerMm(drawingArea, media);
        if (const auto it = c.rendered.find(page); it != c.rendered.end() && !it->second.isNull()) {
            const QSize size = pageSizePixels(scene.boxes, pixelsPerMm * pictureDpi / dpi);
            scene.rendered = it->second.width() > size.width()
                ? it->second.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                : it->second;
        }
        drawnWidth = int(media.width() * pixelsPerMm);
        p.save();
        p.translate(drawingArea.topLeft());
        p.setFont(reportFont(7));
        // Each entry's number at its first place, to find it from the list
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].where)
                scene.numbers.push_back({ *entries[i].where, int(i) + 1 });
        paintPage(p, scene, pixelsPerMm, dpi / screenDpi);
        p.restore();
    }

    const QRect listArea = body.adjusted(std::max(drawnWidth, body.width() / 3) + px(8), 0, 0, 0);
    Flow list(p, listArea, true);
    list.start();
    if (scene.rendered.isNull()) {
        list.line(tr8(texts::reportNotDrawn), reportFont(9));
        list.gap(px(3));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const pdf_check::summary::Row &e = entries[i];
        QString head = shownText(e.what);
        if (e.count > 1)
            head += tr8(texts::reportPlaces).arg(e.count);
        QString detail = shownText(e.ruleName);
        if (const QString f = shownText(e.measure); !f.isEmpty())
            detail += (detail.isEmpty() ? QString() : QStringLiteral("; ")) + f;
        const bool fault = e.severity == pdf_check::summary::Severity::Fault
            || e.severity == pdf_check::summary::Severity::PrintsWrong;
        // Room for this entry and the line that tells of the rest.
        if (list.y() + px(22) > listArea.bottom() && i + 1 < entries.size()) {
            list.line(tr8(texts::reportMore).arg(entries.size() - i), reportFont(9, true));
            break;
        }
        p.setPen(colour(fault ? colors::FindingRed : colors::Ink));
        // The number hangs left of its entry, as on the drawing
        p.setFont(reportFont(9, fault));
        p.drawText(QRect(listArea.left(), list.y(), hanging, px(6)), Qt::AlignLeft | Qt::AlignTop,
                   QString::number(i + 1) + QLatin1Char('.'));
        list.line(head, reportFont(9, fault), hanging);
        p.setPen(colour(colors::Ink));
        list.line(detail, reportFont(8), hanging);
        list.gap(px(2.5));
    }
}

} // namespace

std::vector<int> pagesWithFaults(const Report &report)
{
    std::set<int> pages;
    for (const RuleResult &rule : report.rules)
        for (const Finding &f : rule.findings)
            if (isFaultOfFailed(rule, f) && f.page >= 1 && f.page <= int(report.pages.size()))
                pages.insert(f.page);
    return { pages.begin(), pages.end() };
}

double picturePixelsPerMm(const pdf_check::PageBoxes &boxes)
{
    if (boxes.media.width() <= 0 || boxes.media.height() <= 0)
        return 1;
    // A drawing sheet with its heading on one line
    const QPageLayout sheet(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    const QRect paper = sheet.fullRectPixels(dpi);
    const QRect body = paper.adjusted(px(marginMm), px(marginMm + 10), -px(marginMm), -px(marginMm + footerMm));
    return sheetPixelsPerMm(drawingAreaOf(body), boxes.media) * pictureDpi / dpi;
}

bool writeReportPdf(QIODevice &device, const ReportContents &c, const WriteControl &control)
{
    auto cancelled = [&] { return control.cancel && control.cancel->load(); };
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    QPdfWriter writer(&written);
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setTitle(tr8(texts::reportHeading));
    writer.setCreator(QStringLiteral("prepress-reference " PR_VERSION));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    Sheets sheets(writer, painter);
    const std::vector<int> faulty = c.report.checked ? pagesWithFaults(c.report) : std::vector<int>();
    const int summarySheets = summary(painter, nullptr, c, sheets.area());
    const int total = summarySheets + int(faulty.size());
    sheets.setTotal(total);

    sheets.next(QPageLayout::Portrait);
    summary(painter, &sheets, c, sheets.area());
    if (control.progress)
        control.progress(sheets.done(), total);
    for (int page : faulty) {
        if (cancelled())
            break;
        sheets.next(QPageLayout::Landscape);
        pageSheet(painter, c, page, sheets.area());
        if (control.progress)
            control.progress(sheets.done(), total);
    }
    if (!painter.end() || cancelled())
        return false;
    return tagSubsetFonts(written.buffer(), device);
}

} // namespace saved_report
