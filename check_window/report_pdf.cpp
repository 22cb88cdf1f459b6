#include "check_window/report_pdf.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <set>

#include "check_window/figures.h"
#include "check_window/page_drawing.h"
#include "check_window/texts.h"
#include "pdf_check/texts.h"

using pdf_check::Finding;
using pdf_check::RuleResult;

namespace check_window {

namespace {

constexpr int dpi = 300;
constexpr double screenDpi = 96;

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

// Writes lines and table rows down the page, starting a new page when full.
class Flow {
public:
    Flow(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter) {}

    int width() const { return m_painter.viewport().width(); }
    int room() const { return m_painter.viewport().height() - m_y; }
    void newPage()
    {
        m_writer.newPage();
        m_y = 0;
    }
    void gap(int pixels) { m_y += pixels; }
    int y() const { return m_y; }

    void line(const QString &text, const QFont &font)
    {
        m_painter.setFont(font);
        const QRect box = m_painter.boundingRect(QRect(0, 0, width(), 100000), Qt::TextWordWrap, text);
        ensureRoom(box.height());
        m_painter.drawText(QRect(0, m_y, width(), box.height()), Qt::TextWordWrap, text);
        m_y += box.height();
    }

    // Cells side by side at the given fractions of the width.
    void row(const QStringList &cells, const std::vector<double> &widths, const QFont &font, int indent = 0)
    {
        m_painter.setFont(font);
        std::vector<QRect> boxes;
        int x = 0, height = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const int w = int(widths[std::size_t(i)] * width()) - (i == 0 ? indent : 0);
            const int left = x + (i == 0 ? indent : 0);
            const QRect box = m_painter.boundingRect(QRect(left, 0, w - 20, 100000), Qt::TextWordWrap, cells[i]);
            boxes.push_back(QRect(left, 0, w - 20, box.height()));
            height = std::max(height, box.height());
            x += int(widths[std::size_t(i)] * width());
        }
        ensureRoom(height);
        for (qsizetype i = 0; i < cells.size(); ++i)
            m_painter.drawText(boxes[std::size_t(i)].translated(0, m_y), Qt::TextWordWrap, cells[i]);
        m_y += height + 8;
    }

private:
    void ensureRoom(int height)
    {
        if (m_y > 0 && m_y + height > m_painter.viewport().height())
            newPage();
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    int m_y = 0;
};

QFont reportFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

bool writeReportPdf(QIODevice &device, const ReportContents &c)
{
    QPdfWriter writer(&device);
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(tr8(texts::reportHeading));
    writer.setCreator(QStringLiteral("prepress-reference"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    Flow flow(writer, painter);

    // Header
    flow.line(tr8(texts::reportHeading), reportFont(14, true));
    flow.gap(dpi / 8);
    const QFont text = reportFont(9);
    flow.line(filled(pdf_check::texts::reportFile, shownText(c.report.file)), text);
    if (c.report.pageCount > 0)
        flow.line(filled(pdf_check::texts::reportPages, QString::number(c.report.pageCount)), text);
    flow.line(filled(pdf_check::texts::reportSelection, shownText(c.report.selection)), text);
    flow.line(c.verdict, reportFont(10, true));
    for (const std::string &note : c.report.notes)
        flow.line(shownText(note), text);
    flow.gap(dpi / 6);

    // Table
    const std::vector<double> columns { 0.50, 0.20, 0.10, 0.10, 0.10 };
    flow.row({ tr8(texts::columnRule), tr8(texts::columnVerdict), tr8(texts::columnPages), tr8(texts::columnFound),
               tr8(texts::columnRequired) },
             columns, reportFont(8, true));
    std::set<int> pages;
    for (const RuleResult &rule : c.report.rules) {
        flow.row({ shownText(rule.name), QString::fromUtf8(pdf_check::verdictWord(rule.verdict)),
                   pagesText(rule.pages), QString(), QString() },
                 columns, reportFont(8, true));
        for (const Finding &f : rule.findings) {
            flow.row({ shownText(f.text), QString(), pagesText({ f.page }), figure(f.found, f.unit),
                       figure(f.required, f.unit) },
                     columns, reportFont(8), dpi / 6);
            if (f.page >= 1 && f.page <= int(c.report.pages.size()))
                pages.insert(f.page);
        }
    }

    // Drawings of the pages with findings, each on a sheet of its own
    for (int page : pages) {
        flow.newPage();
        flow.line(tr8(texts::pagePrefix) + QString::number(page), reportFont(11, true));
        flow.gap(dpi / 10);
        PageScene scene = sceneOf(c.report, page, c.conditions);
        if (const auto it = c.rendered.find(page); it != c.rendered.end())
            scene.rendered = it->second;
        const pdf_check::RectMm &media = scene.boxes.media;
        if (media.width() <= 0 || media.height() <= 0)
            continue;
        const double pixelsPerMm = std::min(flow.width() / media.width(), flow.room() / media.height());
        painter.save();
        painter.translate(0, flow.y());
        painter.setFont(reportFont(7));
        paintPage(painter, scene, pixelsPerMm, dpi / screenDpi);
        painter.restore();
    }
    return painter.end();
}

} // namespace check_window
