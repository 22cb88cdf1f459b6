#include "report_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "output.h"
#include "pdf_check/render.h"
#include "pdf_check/report_format.h"
#include "pdf_check/summary.h"
#include "saved_report/page_drawing.h"
#include "saved_report/report_pdf.h"

namespace prepress_check {

namespace {

namespace fs = std::filesystem;

std::string shown(const fs::path &path)
{
    return pdf_check::format::oneLine(path.native());
}

fs::path folderOf(const fs::path &target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string reasonOf(int error, const fs::path &target)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return "нет права писать в папку «" + shown(folderOf(target)) + "»";
    case ENOENT:
        return "папки «" + shown(folderOf(target)) + "» нет";
    case ENOTDIR:
        return "«" + shown(folderOf(target)) + "» — не папка";
    case EEXIST:
        return "такой файл уже есть, а заменить его можно только с --force";
    case EISDIR:
        return "на этом месте папка";
    default:
        return writeError(error);
    }
}

int notWritten(const fs::path &target, const std::string &reason)
{
    return refuse("отчёт не записан в «" + shown(target) + "»: " + reason + ".");
}

// Qt's own notes (a runtime folder it does without, and the like) are not
// the tool's to say: its standard error holds its own sentences.
void onlyQtErrors(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << "\n";
}

// QPdfWriter and QFont want a QGuiApplication; on the offscreen platform it
// needs no display. One for the report alone, ended with it: the tool's
// other modes start no Qt GUI at all.
class OffscreenGui {
public:
    OffscreenGui()
    {
        if (QCoreApplication::instance())
            return;
        qInstallMessageHandler(onlyQtErrors);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application.emplace(m_argc, m_argv);
    }

private:
    int m_argc = 1;
    char m_name[sizeof "prepress-check"] = "prepress-check";
    char *m_argv[2] = { m_name, nullptr };
    std::optional<QGuiApplication> m_application;
};

// The pages the report draws, as --draw draws them, at the resolution its
// sheets keep; several at once, as the check renders. A page that cannot be
// drawn is left out: its sheet says so, and standard error why.
std::map<int, QImage> drawnPages(const fs::path &file, const pdf_check::Report &report,
                                 const pdf_check::RenderOptions &render, const std::atomic<bool> &cancel)
{
    const std::vector<int> pages = saved_report::pagesWithFaults(report);
    std::vector<QImage> images(pages.size());
    std::vector<std::string> failures(pages.size());
    std::atomic<std::size_t> next { 0 };
    auto work = [&] {
        for (std::size_t i = next++; i < pages.size() && !cancel; i = next++) {
            const int page = pages[i];
            pdf_check::RgbImage rgb;
            pdf_check::RenderError error;
            const double pixelsPerMm = saved_report::picturePixelsPerMm(report.pages[std::size_t(page - 1)]);
            if (pdf_check::renderRgb(file, page, pixelsPerMm, render, &rgb, &cancel, &error))
                images[i] = saved_report::imageOf(rgb);
            else if (!error.cancelled)
                failures[i] = error.sentence;
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min(pages.size(), render.jobs > 0 ? std::size_t(render.jobs) : cores);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers; ++i)
        threads.emplace_back(work);
    for (std::thread &thread : threads)
        thread.join();

    std::map<int, QImage> drawn;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!images[i].isNull())
            drawn[pages[i]] = images[i];
        else if (!failures[i].empty())
            std::cerr << "prepress-check: стр. " << pages[i] << " не нарисована для отчёта: " << failures[i]
                      << "\n";
    }
    return drawn;
}

// The bytes to a temporary file beside the target, then in its place: a
// failure at any step leaves the folder as it was. Without replace, a target
// that appeared meanwhile is kept.
int place(const QByteArray &pdf, const fs::path &target, bool replace)
{
    std::string temporary = (folderOf(target) / ("." + target.filename().native() + ".XXXXXX")).native();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return notWritten(target, reasonOf(errno, target));
    // Readable as any file the user writes, not only as a temporary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return notWritten(target, reasonOf(error, target));
    };
    if (!writeAll(fd, std::string_view(pdf.constData(), std::size_t(pdf.size()))) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (::close(fd) != 0)
        return fail(errno);
    if (replace) {
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            return fail(errno);
        return 0;
    }
    // A folder whose file system has no such rename gets a link instead:
    // either refuses a name that is taken.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return fail(errno);
    if (::link(temporary.c_str(), target.c_str()) != 0)
        return fail(errno);
    ::unlink(temporary.c_str());
    return 0;
}

} // namespace

bool reportTargetUsable(const Invocation &invocation)
{
    const fs::path &target = invocation.reportOut;
    std::error_code error;
    if (fs::equivalent(invocation.files.front(), target, error)) {
        notWritten(target, "это проверяемый файл");
        return false;
    }
    // A name that cannot be looked up is left to the writing to say why.
    const fs::file_status status = fs::symlink_status(target, error);
    if (fs::exists(status) && !invocation.force) {
        notWritten(target, reasonOf(EEXIST, target));
        return false;
    }
    if (fs::is_directory(status)) {
        notWritten(target, reasonOf(EISDIR, target));
        return false;
    }
    const fs::file_status folder = fs::status(folderOf(target), error);
    if (folder.type() == fs::file_type::not_found || (fs::exists(folder) && !fs::is_directory(folder))) {
        notWritten(target, reasonOf(fs::exists(folder) ? ENOTDIR : ENOENT, target));
        return false;
    }
    if (::access(folderOf(target).c_str(), W_OK | X_OK) != 0) {
        notWritten(target, reasonOf(errno, target));
        return false;
    }
    return true;
}

int writeSavedReport(const Invocation &invocation, const fs::path &file, const pdf_check::Report &report,
                     const layout_rules::Selection &selection, const pdf_check::RenderOptions &render,
                     const std::atomic<bool> &cancel)
{
    const fs::path &target = invocation.reportOut;
    if (cancel)
        return notWritten(target, "проверка прервана");
    const OffscreenGui gui;
    // The verdict line as the window's, which the sheet shows for a file
    // not checked.
    const std::string verdict = report.checked ? pdf_check::summary::verdictLine(report)
                                               : pdf_check::format::verdict(report);
    saved_report::ReportContents contents {
        report, QString::fromStdString(verdict), selection, {}, QDateTime::currentDateTime()
    };
    if (report.checked)
        contents.rendered = drawnPages(file, report, render, cancel);
    if (cancel)
        return notWritten(target, "проверка прервана");
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    if (!saved_report::writeReportPdf(pdf, contents))
        return notWritten(target, "PDF-файл отчёта не составлен");
    return place(pdf.data(), target, invocation.force);
}

} // namespace prepress_check
