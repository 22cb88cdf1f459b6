#include "check_window/thumbnails.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "check_window/check_window.h"
#include "check_window/process_slots.h"

namespace check_window {

namespace {

// The tool draws no coarser; finer is wasted on a glance.
constexpr double kMinPixelsPerMm = 0.1;
constexpr double kMaxPixelsPerMm = 0.5;

// The page fitted into the box, centred, never smaller than a pixel.
QRect fitted(QSizeF page, const QRect &box)
{
    // A size that is missing from the item arrives as an invalid QSizeF with negative sides and
    // ends here too, so the placeholder becomes an A4 sheet.
    if (page.width() <= 0 || page.height() <= 0)
        page = QSizeF(210, 297);
    const double scale = std::min(box.width() / page.width(), box.height() / page.height());
    // Truncation could give 0 for a very narrow page: 10 x 2000 mm in a 72 x 96 box scales by
    // 0.048 to a width of 0.48, which is raised to 1.
    const QSize size(std::max(1, int(page.width() * scale)), std::max(1, int(page.height() * scale)));
    return QRect(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                 size.width(), size.height());
}

} // namespace

double thumbnailPixelsPerMm(QSizeF pageMm)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative sides,
    // before the division.
    if (!(pageMm.width() > 0) || !(pageMm.height() > 0))
        return kMinPixelsPerMm;
    // A4 gives min(72/210, 96/297) = 0.323 and is used as it is. A 90 x 50 mm page gives 0.8 and
    // is cut to 0.5; a 1000 x 1400 mm page gives 0.069 and is raised to 0.1, so its image is
    // larger than the box and paint() scales it down.
    const double fit = std::min(kThumbnailWidth / pageMm.width(), kThumbnailHeight / pageMm.height());
    return std::clamp(fit, kMinPixelsPerMm, kMaxPixelsPerMm);
}

Thumbnails::Thumbnails(QObject *parent) : QObject(parent)
{
    connect(&m_jobs, &Jobs::ended, this, &Thumbnails::onEnded);
}

Thumbnails::~Thumbnails()
{
    m_jobs.cancelAll();
}

// Pool sizes 1 and 2 give 1, and 3 or more give 2, so progress is possible even with a single
// slot.
int Thumbnails::atOnce()
{
    // One slot of the pool stays for the page shown large.
    return std::clamp(ProcessSlots::shared().size() - 1, 1, 2);
}

void Thumbnails::reset(std::filesystem::path file, std::vector<double> pixelsPerMm)
{
    m_jobs.dropAll();
    m_file = std::move(file);
    m_pixelsPerMm = std::move(pixelsPerMm);
    m_queue.clear();
    m_tried.clear();
}

// Pages count from 1. A page already tried is skipped even if it failed; reset() is what allows
// another attempt.
void Thumbnails::want(const std::vector<int> &pages)
{
    m_queue.clear();
    for (int page : pages)
        if (page >= 1 && page <= int(m_pixelsPerMm.size()) && !m_tried.count(page))
            m_queue.push_back(page);
    startMore();
}

// Drawings under way go on when held; startMore() simply starts nothing until the hold is lifted.
void Thumbnails::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    startMore();
}

void Thumbnails::cancel()
{
    m_cancelled = true;
    m_jobs.dropAll();
    m_queue.clear();
}

void Thumbnails::startMore()
{
    // Dropped drawings still count until they end: each holds a process.
    while (!m_held && !m_cancelled && !m_queue.empty() && m_jobs.running() < atOnce()) {
        const int page = m_queue.front();
        m_queue.pop_front();
        m_tried.insert(page);
        m_jobs.run([render = engine().renderPage, file = m_file, page,
                    pixelsPerMm = m_pixelsPerMm[std::size_t(page - 1)]](
                       const JobControl &job) { return drawPage(render, file, page, pixelsPerMm, job.cancel); },
                   [this, page](QImage image) {
                       if (image.isNull())
                           emit failed(page);
                       else
                           emit drawn(page, image);
                   });
        emit begun(page);
    }
}

void Thumbnails::onEnded()
{
    startMore();
    if (m_jobs.running() == 0) {
        emit ended();
        if (m_queue.empty())
            emit idle();
    }
}

void ThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    const QColor paper = Qt::white;
    const QColor edge = opt.palette.color(QPalette::Mid);
    const int line = opt.fontMetrics.height();
    const QRect box(opt.rect.left() + (opt.rect.width() - kThumbnailWidth) / 2, opt.rect.top() + 2,
                    kThumbnailWidth, kThumbnailHeight);
    const QRect sheet = fitted(index.data(PageSizeRole).toSizeF(), box);
    const QImage image = index.data(ThumbnailRole).value<QImage>();
    painter->save();

    // Selection and focus
    const QString text = opt.text;
    const QIcon badge = opt.icon;
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    // Sheet. The drawing is scaled smoothly: it is a pixel or more off the
    // sheet's size, and a column dropped from it cuts its lines of text.
    if (image.isNull()) {
        painter->fillRect(sheet, paper);
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(sheet, image);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    painter->setPen(edge);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(sheet.adjusted(0, 0, -1, -1));

    // Badge over the sheet's lower right corner
    if (!badge.isNull()) {
        const QRect corner(sheet.right() - line, sheet.bottom() - line, line + 2, line + 2);
        badge.paint(painter, corner);
    }

    // Name
    const QRect name(opt.rect.left(), box.bottom() + 2, opt.rect.width(), opt.rect.bottom() - box.bottom() - 2);
    const QPalette::ColorRole role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                        : QPalette::Text;
    style->drawItemText(painter, name, Qt::AlignHCenter | Qt::AlignTop, opt.palette, true, text, role);
    painter->restore();
}

// Must match the layout in paint(): with a font 16 pixels high the cell is 120 high, and 20 remain
// for the name under the box.
QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int width = std::max(kThumbnailWidth + 4, opt.fontMetrics.horizontalAdvance(opt.text) + 8);
    return { width, kThumbnailHeight + opt.fontMetrics.height() + 8 };
}

// With 10 rows, pages 3 to 5 in view and ahead = 2, the result is 3, 4, 5, 6, 7. A hidden list
// gives none; if no row is in view, the first pages are taken.
std::vector<int> pagesInView(const QListWidget *list, int ahead)
{
    std::vector<int> pages;
    if (!list->isVisible())
        return pages;
    const QRect view = list->viewport()->rect();
    int last = 0;
    for (int row = 0; row < list->count(); ++row)
        if (list->visualItemRect(list->item(row)).intersects(view)) {
            pages.push_back(row + 1);
            last = row + 1;
        }
    for (int page = last + 1; page <= std::min(list->count(), last + ahead); ++page)
        pages.push_back(page);
    return pages;
}

namespace {

// Turns scrolling, resizing, showing and new rows into one delayed call. Each of them restarts the
// same zero-interval timer, so a burst ends in a single call once the event loop is reached again.
class ViewWatcher : public QObject {
public:
    ViewWatcher(QListWidget *list, std::function<void()> changed) : QObject(list), m_changed(std::move(changed))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_changed(); });
        list->viewport()->installEventFilter(this);
        for (QScrollBar *bar : { list->verticalScrollBar(), list->horizontalScrollBar() }) {
            connect(bar, &QScrollBar::valueChanged, this, [this] { m_timer.start(); });
            connect(bar, &QScrollBar::rangeChanged, this, [this] { m_timer.start(); });
        }
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this] { m_timer.start(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_timer.start();
        // The event is merely observed; the base class returns false, so the viewport still
        // receives it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_changed;
    QTimer m_timer;
};

} // namespace

void watchView(QListWidget *list, std::function<void()> changed)
{
    // Not a leak: the watcher makes itself a child of the list and is deleted with it.
    new ViewWatcher(list, std::move(changed));
}

} // namespace check_window
