#include "check_window/check_window.h"

#include <QCoreApplication>
#include <QThread>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "check_window/process_slots.h"

namespace check_window {

namespace {

// Rendering processes run at this nice value, below the window's.
constexpr int renderNiceness = 10;

// The check's own work, the reading of each page and its rules, yields to
// the window as its processes do. A nice value is a thread's, and the
// threads the check starts take it over; the window's own thread is never
// lowered, since it could not be raised again.
void lowerThisThread()
{
#ifdef __linux__
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return;
    const id_t self = id_t(::gettid());
    if (::getpriority(PRIO_PROCESS, self) < renderNiceness)
        (void)::setpriority(PRIO_PROCESS, self, renderNiceness);
#endif
}

pdf_check::Report runCheck(const std::filesystem::path &file, const layout_rules::Selection &selection,
                           const pdf_check::Progress &progress, const std::atomic<bool> *cancel)
{
    lowerThisThread();
    ProcessSlots &pool = ProcessSlots::shared();
    SlotLease lease(pool, pool.size(), true, cancel);
    if (lease.count() == 0) {
        pdf_check::Report cancelled; // before it began: nothing to end
        cancelled.file = file.string();
        return cancelled;
    }
    pdf_check::CheckOptions options;
    options.render.jobs = lease.count();
    options.render.niceness = renderNiceness;
    return pdf_check::check(file, selection, options, progress, cancel);
}

bool renderPage(const std::filesystem::path &file, int page, double pixelsPerMm, pdf_check::RgbImage *image,
                const std::atomic<bool> *cancel, std::string *error)
{
    SlotLease lease(ProcessSlots::shared(), 1, false, cancel);
    pdf_check::RenderError failure;
    pdf_check::RenderOptions options;
    options.niceness = renderNiceness;
    if (lease.count() > 0 && pdf_check::renderRgb(file, page, pixelsPerMm, options, image, cancel, &failure))
        return true;
    if (error)
        *error = failure.sentence;
    return false;
}

Engine &slot()
{
    static Engine current { runCheck, renderPage };
    return current;
}

} // namespace

const Engine &engine()
{
    return slot();
}

void setEngine(Engine replacement)
{
    slot().check = replacement.check ? std::move(replacement.check) : runCheck;
    slot().renderPage = replacement.renderPage ? std::move(replacement.renderPage) : renderPage;
}

} // namespace check_window
