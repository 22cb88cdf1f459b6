// prepress-check: checks PDF files against the conditions of a press and
// format, prints the report on standard output, and exits 0 when every
// condition holds, 1 when one fails (or, with --strict, something prints
// wrong), 2 when a file could not be checked or the arguments are wrong.

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>

#include "arguments.h"
#include "output.h"
#include "fix_command.h"
#include "fix_plan_command.h"
#include "report_command.h"
#include "suggest_command.h"
#include "pdf_check/check.h"
#include "pdf_check/report_format.h"
#include "pdf_check/structure.h"
#include "pdf_check/target_file.h"
#include "pdf_check/template.h"

namespace {

using prepress_check::Output;
using prepress_check::refuse;
using prepress_check::writeAll;
using prepress_check::writeError;

std::atomic<bool> &g_cancel = prepress_check::stopAsked();

// The resolution at which a page's plates are listed: every spot colour
// gets its plate however little of it is drawn.
constexpr double kListPixelsPerMm = 0.5;

void cancel(int)
{
    g_cancel.store(true);
}

void onSignals()
{
    // No SA_RESTART is set, so a blocking system call interrupted by one of these signals returns
    // EINTR and does not carry on by itself.
    struct sigaction action {};
    action.sa_handler = cancel;
    sigemptyset(&action.sa_mask);
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction(signal, &action, nullptr);
    // A closed pipe or a file past its size limit is a write error to
    // report, not a reason to die.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int signal : { SIGPIPE, SIGXFSZ })
        sigaction(signal, &ignore, nullptr);
}

// Progress for the program that started this one: the page count as soon as
// it is known, then each page done. Its reader going away or not reading
// stops nothing: what it does not take at once is dropped.
pdf_check::Progress progressTo(prepress_check::DroppedLines *sink, int *lastCount)
{
    return [sink, lastCount](int done, int count) {
        std::string lines;
        if (count != *lastCount)
            lines += "pages " + std::to_string(count) + "\n";
        *lastCount = count;
        if (done > 0)
            lines += "done " + std::to_string(done) + "\n";
        sink->put(lines);
    };
}

int check(const prepress_check::Invocation &invocation)
{
    pdf_check::CheckOptions options;
    options.render.jobs = invocation.jobs;
    options.render.pageTimeoutSeconds = invocation.timeoutSeconds;
    if (invocation.fixing())
        return prepress_check::fixFiles(invocation, options, g_cancel);
    if (invocation.fixPlan)
        return prepress_check::planFixes(invocation, options, g_cancel);
    const bool terminal = ::isatty(STDERR_FILENO);
    if (!invocation.reportOut.empty() && !prepress_check::reportTargetUsable(invocation))
        return 2;

    Output out;
    int status = 0;
    bool first = true;
    if (invocation.json && !out.put("[\n"))
        return out.refusal();
    std::optional<prepress_check::DroppedLines> progressLines;
    if (invocation.progressFd >= 0)
        progressLines.emplace(invocation.progressFd);
    for (const std::filesystem::path &file : invocation.files) {
        pdf_check::Progress progress;
        int lastCount = -1;
        if (progressLines)
            progress = progressTo(&*progressLines, &lastCount);
        else if (terminal)
            progress = [&](int done, int count) {
                std::fprintf(stderr, "\r%s: страница %d из %d",
                             pdf_check::format::oneLine(file.filename().native()).c_str(), done, count);
                std::fflush(stderr);
            };
        layout_rules::Selection selection;
        std::string unfitting;
        if (!prepress_check::selectionFor(invocation, file, &selection, &unfitting)) {
            status = refuse(file.native() + ": " + unfitting);
            continue;
        }
        const pdf_check::Report report = pdf_check::check(file, selection, options, progress, &g_cancel);
        if (terminal && invocation.progressFd < 0)
            std::fputs("\r\033[K", stderr);
        if (!first)
            out.put(invocation.json ? ",\n" : "\n");
        out.put(invocation.json ? pdf_check::toJson(report, selection) : pdf_check::toText(report, selection));
        if (out.failed())
            return out.refusal();
        first = false;
        const bool passes = report.passed() && !(invocation.strict && report.printsWrongCount() > 0);
        status = std::max(status, !report.checked ? 2 : passes ? 0 : 1);
        if (!invocation.reportOut.empty())
            status = std::max(
                status,
                prepress_check::writeSavedReport(invocation, file, report, selection, options.render, g_cancel));
        if (g_cancel)
            break;
    }
    if (invocation.json)
        out.put("\n]\n");
    return out.failed() ? out.refusal() : status;
}

// The file's page boxes, or false with the sentence said: a page the file
// does not have is said as such, not as Ghostscript's silence.
bool pagesOf(const prepress_check::Invocation &invocation, const char *option, int page,
             pdf_check::RenderOptions *options, int *status)
{
    pdf_check::FileStructure structure;
    std::string unread;
    if (!pdf_check::readStructure(invocation.files.front(), &structure, &unread)) {
        *status = refuse(unread);
        return false;
    }
    if (page > int(structure.pages.size())) {
        *status = refuse(std::string(option) + ": в файле страниц " + std::to_string(structure.pages.size())
                         + ", страницы " + std::to_string(page) + " нет.");
        return false;
    }
    options->pageTimeoutSeconds = invocation.timeoutSeconds;
    // A page past the renderer's limit is refused before Ghostscript fills
    // the temporary folder with it.
    for (const pdf_check::PageBoxes &boxes : structure.pages)
        options->media.push_back(boxes.media);
    return true;
}

// The plates named on the command line that the page has not, said with
// those it has; empty when it has them all.
std::string missingPlates(const std::vector<std::string> &asked, const pdf_check::Plates &plates)
{
    std::string missing, has;
    for (const std::string &name : asked) {
        const bool found = std::any_of(plates.plates.begin(), plates.plates.end(),
                                       [&](const pdf_check::Plate &p) { return p.name == name; });
        if (!found)
            missing += (missing.empty() ? "«" : ", «") + pdf_check::format::oneLine(name) + "»";
    }
    for (const pdf_check::Plate &p : plates.plates)
        has += (has.empty() ? "" : ", ") + pdf_check::format::oneLine(p.name);
    return missing.empty() ? std::string()
                           : "--plates: на странице нет печатных форм " + missing + "; есть " + has + ".";
}

// Thrown once the page wanted has come: the render stops there.
struct PageCame {};

// The ink of one page as the check renders it.
bool inkOfPage(const prepress_check::Invocation &invocation, const pdf_check::RenderOptions &options,
               pdf_check::InkMap *ink, pdf_check::RenderError *error)
{
    pdf_check::RenderOptions inkOptions = options;
    inkOptions.pixelsPerMm = invocation.pixelsPerMm;
    std::mutex mutex;
    auto keep = [&](int page, pdf_check::InkMap &&map) {
        if (page != invocation.drawPage)
            return;
        {
            std::lock_guard lock(mutex);
            *ink = std::move(map);
        }
        throw PageCame {};
    };
    // The pages after it are begun at most: the render ends with the page.
    try {
        return pdf_check::renderInk(invocation.files.front(), int(options.media.size()), inkOptions, keep,
                                    &g_cancel, error);
    } catch (const PageCame &) {
        return true;
    }
}

// One page as printed, as a binary PPM on standard output: whole, some of
// its plates, or its ink map.
int draw(const prepress_check::Invocation &invocation)
{
    pdf_check::RenderOptions options;
    int status = 2;
    if (!pagesOf(invocation, "--draw", invocation.drawPage, &options, &status))
        return status;
    pdf_check::RgbImage image;
    pdf_check::RenderError error;
    if (invocation.platesGiven) {
        pdf_check::Plates plates;
        if (!pdf_check::renderPlates(invocation.files.front(), invocation.drawPage, invocation.pixelsPerMm,
                                     options, &plates, &g_cancel, &error))
            return refuse(error.sentence);
        if (const std::string missing = missingPlates(invocation.plates, plates); !missing.empty())
            return refuse(missing);
        image = pdf_check::compositePlates(plates, invocation.plates);
    } else if (invocation.inkMap) {
        if (const std::string refusal = pdf_check::drawingRefusal(options.media, invocation.drawPage,
                                                                  invocation.pixelsPerMm);
            !refusal.empty())
            return refuse(refusal);
        pdf_check::InkMap ink;
        if (!inkOfPage(invocation, options, &ink, &error))
            return refuse(error.sentence);
        image = pdf_check::inkMapImage(ink, layout_rules::conditionsOf(invocation.selection).totalInkReference);
    } else if (!pdf_check::renderRgb(invocation.files.front(), invocation.drawPage, invocation.pixelsPerMm,
                                     options, &image, &g_cancel, &error)) {
        return refuse(error.sentence);
    }
    Output out;
    out.put("P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n");
    out.put(std::string_view(reinterpret_cast<const char *>(image.rgb.data()), image.rgb.size()));
    return out.failed() ? out.refusal() : 0;
}

// The plates of a page, a name a line: C, M, Y, K, then each spot colour.
int listPlates(const prepress_check::Invocation &invocation)
{
    pdf_check::RenderOptions options;
    int status = 2;
    if (!pagesOf(invocation, "--list-plates", invocation.listPlatesPage, &options, &status))
        return status;
    // The names alone are wanted: the coarsest raster gives them as well.
    pdf_check::Plates plates;
    pdf_check::RenderError error;
    if (!pdf_check::renderPlates(invocation.files.front(), invocation.listPlatesPage, kListPixelsPerMm, options,
                                 &plates, &g_cancel, &error))
        return refuse(error.sentence);
    std::string lines;
    for (const pdf_check::Plate &p : plates.plates)
        lines += pdf_check::format::oneLine(p.name) + "\n";
    Output out;
    out.put(lines);
    return out.failed() ? out.refusal() : 0;
}

int writeTemplate(const prepress_check::Invocation &invocation)
{
    const layout_rules::Conditions conditions = layout_rules::conditionsOf(invocation.selection);
    pdf_check::TrimSize trim = pdf_check::proposedTrim(conditions);
    if (invocation.trim && !pdf_check::trimIsFixed(conditions))
        trim = { invocation.trim->first, invocation.trim->second };
    std::string pdf;
    try {
        pdf = pdf_check::templatePdf(conditions, trim);
    } catch (const std::exception &e) {
        return refuse(std::string("шаблон не создан: ") + e.what());
    }
    if (invocation.templateOut == "-") {
        Output out;
        out.put(pdf);
        return out.failed() ? out.refusal() : 0;
    }
    pdf_check::TargetFile out(invocation.templateOut, { invocation.force, {} });
    if (!out.write(pdf) || !out.commit())
        return refuse(pdf_check::format::oneLine(invocation.templateOut) + ": "
                      + out.refusal(pdf_check::writtenTemplate));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    using prepress_check::Invocation;
    prepress_check::holdClosedStandardDescriptors();
    onSignals();
    const Invocation invocation = prepress_check::parseArguments(argc, argv);
    switch (invocation.action) {
    case Invocation::Help:
    case Invocation::Version: {
        Output out;
        out.put(invocation.action == Invocation::Help ? prepress_check::usage()
                                                      : std::string("prepress-check " PR_VERSION "\n"));
        return out.failed() ? out.refusal() : 0;
    }
    case Invocation::Refuse:
        refuse(invocation.error);
        std::cerr << "Подробнее: prepress-check --help\n";
        return 2;
    case Invocation::Suggest:
        return prepress_check::suggestSelections(invocation);
    case Invocation::Check:
    case Invocation::Draw:
    case Invocation::ListPlates:
    case Invocation::Template:
        break;
    }
    if (invocation.progressFd >= 0) {
        if (::fcntl(invocation.progressFd, F_GETFD) < 0)
            return refuse("--progress-fd: дескриптор " + std::to_string(invocation.progressFd) + " не открыт.");
        // Started by the window: it ends with the window.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    }
    // A drawing is for the one who asked: once it is gone, nobody wants it.
    if (invocation.action == Invocation::Draw || invocation.action == Invocation::ListPlates)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    switch (invocation.action) {
    case Invocation::Draw:
        return draw(invocation);
    case Invocation::ListPlates:
        return listPlates(invocation);
    case Invocation::Template:
        return writeTemplate(invocation);
    default:
        return check(invocation);
    }
}
