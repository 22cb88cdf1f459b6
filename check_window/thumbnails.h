#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QStyledItemDelegate>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "check_window/jobs.h"

class QListWidget;

namespace check_window {

// Item data of the page list: the page's small drawing (a QImage, null until
// it is drawn) and the page's size in millimetres, for the placeholder.
constexpr int ThumbnailRole = Qt::UserRole + 1;
constexpr int PageSizeRole = Qt::UserRole + 2;

// The box a page's small drawing fits into, in pixels.
constexpr int kThumbnailWidth = 72;
constexpr int kThumbnailHeight = 96;

// The resolution that fits a page of this size into the box, within what
// the tool draws and what a glance needs.
double thumbnailPixelsPerMm(QSizeF pageMm);

// Small drawings of the pages, made by the check's tool on threads of their
// own, a few at a time and only for the pages asked for: a file of hundreds
// of pages never starts hundreds of processes.
class Thumbnails : public QObject {
    Q_OBJECT
public:
    explicit Thumbnails(QObject *parent = nullptr);
    // Tells the drawings under way to stop and waits for them.
    ~Thumbnails() override;

    // Another file, or the same one checked anew: every drawing forgotten,
    // those under way told to stop and their results dropped.
    void reset(std::filesystem::path file, std::vector<double> pixelsPerMm);
    // The pages to draw, the most wanted first; replaces the earlier wish.
    void want(const std::vector<int> &pages);
    // While held no drawing starts: the page shown large goes first.
    void setHeld(bool held);
    // For good: the window closes.
    void cancel();
    bool isBusy() const { return m_jobs.running() > 0; }
    // How many drawings at once at most.
    static int atOnce();

signals:
    void begun(int page);
    void drawn(int page, QImage image);
    void failed(int page);
    // Nothing asked for is left to draw and no drawing runs.
    void idle();
    // The last thread has ended.
    void ended();

private:
    void startMore();
    void onEnded();

    std::filesystem::path m_file;
    std::vector<double> m_pixelsPerMm;
    std::deque<int> m_queue;
    std::set<int> m_tried; // drawn, failed or under way
    Jobs m_jobs;
    bool m_held = false;
    bool m_cancelled = false;
};

// The page list's cell: the small drawing, or a plain sheet of the page's
// proportions until it comes, the badge over its corner, the name beneath.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The pages of the list in view, then a few after them: calls changed,
// once per turn of the event loop, whenever that set may have changed.
std::vector<int> pagesInView(const QListWidget *list, int ahead);
void watchView(QListWidget *list, std::function<void()> changed);

} // namespace check_window
