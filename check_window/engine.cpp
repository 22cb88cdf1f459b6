#include "check_window/check_window.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QThread>

#include <algorithm>
#include <charconv>
#include <cstdio>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "check_window/child_process.h"
#include "check_window/process_slots.h"
#include "check_window/texts.h"
#include "check_window/tool_calls.h"
#include "pdf_check/report_read.h"
#include "saved_report/page_drawing.h"

namespace check_window {

namespace {

// The check's processes run at this nice value, below the window's.
constexpr int renderNiceness = 10;
// The largest page drawing the tool writes: its renderer's limit, RGB.
constexpr std::size_t largestDrawing = std::size_t(16000) * 16000 * 3 + 64;
// Writing the one-page template takes a moment; one that takes longer hangs.
constexpr std::chrono::seconds templateTimeLimit { 30 };

// The child takes the nice value of the thread that starts it, and the
// threads and processes it starts take it from there. The window's own
// thread is never lowered, since it could not be raised again.
void lowerThisThread()
{
#ifdef __linux__
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return;
    // On Linux the nice value belongs to a thread, so the thread's id is used here and the rest of
    // the process keeps its priority.
    const id_t self = id_t(::gettid());
    if (::getpriority(PRIO_PROCESS, self) < renderNiceness)
        (void)::setpriority(PRIO_PROCESS, self, renderNiceness);
#endif
}

// std::to_chars ignores the locale, so the tool gets a point even where the system writes a comma:
// 8.5 becomes "8.5000".
std::string number(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4).ptr;
    return std::string(text, end);
}

std::string utf8(const char *pattern, int value)
{
    return QString::fromUtf8(pattern).arg(value).toStdString();
}

// "pages N" once the page count is known, then "done K" for each page.
void readProgress(std::string_view line, int *count, const pdf_check::Progress &progress)
{
    // The whole rest of the line must be a number of 0 or more: "done 3" gives 3, while "done 3x",
    // "done -1" and "done " give nothing.
    auto value = [&](std::string_view word) -> std::optional<int> {
        if (!line.starts_with(word))
            return std::nullopt;
        int n = 0;
        const std::string_view rest = line.substr(word.size());
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        if (error != std::errc() || end != rest.data() + rest.size() || n < 0)
            return std::nullopt;
        return n;
    };
    if (const auto pages = value("pages ")) {
        *count = *pages;
        if (progress)
            progress(0, *count);
    } else if (const auto done = value("done "); done && progress && *count > 0) {
        // Reached only with a page count above 0, since progress without a total means nothing.
        progress(*done, *count);
    }
}

pdf_check::Report runCheck(const std::filesystem::path &file, const layout_rules::Selection &selection,
                           const pdf_check::Progress &progress, const std::atomic<bool> *cancel)
{
    lowerThisThread();
    pdf_check::Report report;
    report.file = file.string();
    ProcessSlots &pool = ProcessSlots::shared();
    SlotLease lease(pool, pool.size(), true, cancel);
    if (lease.count() == 0)
        return report; // cancelled before it began: nothing to end
    ChildRun run;
    run.program = checkTool();
    run.arguments = selectionArguments(selection);
    run.arguments.insert(run.arguments.end(),
                         { "--json", "--jobs", std::to_string(lease.count()), "--progress-fd",
                           std::to_string(progressDescriptor), "--", file.string() });
    int count = 0;
    run.onProgressLine = [&](std::string_view line) { readProgress(line, &count, progress); };
    run.cancel = cancel;
    const ChildResult result = runChild(run);
    if (result.ending == ChildResult::Cancelled || result.ending == ChildResult::TimedOut)
        return report;
    // 0, 1 and 2 are its statuses; 2 with no report is its refusal of the run.
    if (result.ending == ChildResult::Exited && result.code >= 0 && result.code <= 2) {
        if (result.code == 2 && result.out.empty() && !lastErrorLine(result.err).empty()) {
            report.refusal = lastErrorLine(result.err);
            return report;
        }
        if (std::optional<pdf_check::Report> read = pdf_check::reportFromJson(result.out)) {
            read->file = file.string();
            return std::move(*read);
        }
        report.refusal = texts::childUnreadable;
        return report;
    }
    report.refusal = failureOf(result);
    return report;
}

// The drawing comes as a binary PPM: "P6", width, height, 255, then RGB.
bool readPpm(const std::string &bytes, pdf_check::RgbImage *image)
{
    int width = 0, height = 0, depth = 0, used = 0;
    // %n is not counted by sscanf, so 3 means that all three numbers were read. Since used is
    // below the size, start is at most the size and the subtraction below cannot wrap.
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &used) != 3 || depth != 255
        || width <= 0 || height <= 0 || used >= int(bytes.size()))
        return false;
    // Widened before multiplying, so that large sides do not overflow int. For "P6 2 1 255" and a
    // newline, used is 10, start 11 and size 6, so exactly 17 bytes are accepted.
    const std::size_t size = std::size_t(width) * std::size_t(height) * 3;
    const std::size_t start = std::size_t(used) + 1; // one white space after the depth
    if (bytes.size() - start != size)
        return false;
    image->width = width;
    image->height = height;
    image->rgb.assign(bytes.begin() + std::ptrdiff_t(start), bytes.end());
    return true;
}

bool drawWith(const std::filesystem::path &file, int page, double pixelsPerMm, const std::vector<std::string> &how,
              pdf_check::RgbImage *image, const std::atomic<bool> *cancel, std::string *error)
{
    // The tool draws from a tenth of a pixel to 40 pixels a millimetre.
    pixelsPerMm = std::clamp(pixelsPerMm, 0.1, 40.0);
    lowerThisThread();
    SlotLease lease(ProcessSlots::shared(), 1, false, cancel);
    if (lease.count() == 0)
        return false;
    ChildRun run;
    run.program = checkTool();
    run.arguments = how;
    run.arguments.insert(
        run.arguments.end(),
        { "--draw", std::to_string(page), "--pixels-per-mm", number(pixelsPerMm), "--", file.string() });
    run.cancel = cancel;
    run.outputLimit = largestDrawing;
    const ChildResult result = runChild(run);
    if (result.ending == ChildResult::Exited && result.code == 0 && readPpm(result.out, image)) {
        image->pixelsPerMm = pixelsPerMm;
        return true;
    }
    if (error) {
        if (result.ending == ChildResult::Exited && result.code == 2 && !lastErrorLine(result.err).empty())
            *error = lastErrorLine(result.err);
        else if (result.ending == ChildResult::Exited && result.code == 0)
            *error = texts::childDrawing;
        else
            *error = failureOf(result);
    }
    return false;
}

bool renderPage(const std::filesystem::path &file, int page, double pixelsPerMm, pdf_check::RgbImage *image,
                const std::atomic<bool> *cancel, std::string *error)
{
    return drawWith(file, page, pixelsPerMm, {}, image, cancel, error);
}

bool listPlates(const std::filesystem::path &file, int page, std::vector<std::string> *plates,
                const std::atomic<bool> *cancel, std::string *error)
{
    lowerThisThread();
    SlotLease lease(ProcessSlots::shared(), 1, false, cancel);
    if (lease.count() == 0)
        return false;
    ChildRun run;
    run.program = checkTool();
    run.arguments = { "--list-plates", std::to_string(page), "--", file.string() };
    run.cancel = cancel;
    const ChildResult result = runChild(run);
    if (result.ending == ChildResult::Exited && result.code == 0) {
        plates->clear();
        std::size_t at = 0;
        while (at < result.out.size()) {
            const std::size_t end = result.out.find('\n', at);
            if (end == std::string::npos)
                break;
            plates->push_back(result.out.substr(at, end - at));
            at = end + 1;
        }
        if (plates->size() >= 4)
            return true;
    }
    if (error)
        *error = result.ending == ChildResult::Exited && result.code == 2 && !lastErrorLine(result.err).empty()
            ? lastErrorLine(result.err)
            : result.ending == ChildResult::Exited && result.code == 0 ? std::string(texts::childUnreadable)
                                                                       : failureOf(result);
    return false;
}

Engine &slot()
{
    static Engine current { runCheck, renderPage, listPlates, drawWith };
    return current;
}

} // namespace

// The one sentence for a child that gave no report to read.
std::string failureOf(const ChildResult &result)
{
    switch (result.ending) {
    case ChildResult::NotStarted:
        return texts::childMissing;
    case ChildResult::TooMuchOutput:
        return texts::childTooLarge;
    case ChildResult::Signalled:
        return utf8(texts::childSignal, result.code);
    case ChildResult::Exited:
    case ChildResult::Cancelled:
    case ChildResult::TimedOut:
        break;
    }
    return utf8(texts::childStatus, result.code);
}

std::vector<std::string> selectionArguments(const layout_rules::Selection &s)
{
    using layout_rules::Binding;
    using layout_rules::MagazineType;
    std::vector<std::string> words;
    // An index outside its table adds no words, so an unset choice is left out of the command line
    // instead of being replaced by a default.
    if (s.press >= 0 && s.press < int(std::size(layout_rules::pressNames)))
        words.insert(words.end(), { "--press", layout_rules::pressNames[s.press] });
    // The roll index counts within the widths of the chosen press, so it means nothing without
    // that press.
    const layout_rules::RollWidths rolls = layout_rules::rollWidthsOf(s.press);
    if (s.rollWidth >= 0 && s.rollWidth < rolls.count)
        words.insert(words.end(), { "--roll", rolls.names[s.rollWidth] });
    if (s.format >= 0 && s.format < int(std::size(layout_rules::formatNames)))
        words.insert(words.end(), { "--format", layout_rules::formatNames[s.format] });
    // Magazine type and binding are passed on only for a magazine, so values left in the selection
    // under another format do not reach the tool.
    if (layout_rules::conditionsOf(s).isMagazine()) {
        if (s.magazineType != MagazineType::None)
            words.insert(
                words.end(),
                { "--magazine",
                  s.magazineType == MagazineType::WithPinHoles ? "with-pin-holes" : "without-pin-holes" });
        if (s.binding != Binding::None)
            words.insert(words.end(), { "--binding", s.binding == Binding::Glue ? "glue" : "staple" });
    }
    return words;
}

bool templateFromTool(const layout_rules::Selection &selection, pdf_check::TrimSize trim, std::string *pdf,
                      std::string *error)
{
    ChildRun run;
    run.program = checkTool();
    run.arguments = selectionArguments(selection);
    // A trim of 210 by 297 is sent as "210.0000x297.0000"; the "-" has the PDF written to standard
    // output, where it is read below.
    run.arguments.insert(run.arguments.end(),
                         { "--trim", number(trim.width) + "x" + number(trim.height), "--template", "-" });
    // There is no cancel flag here, so this limit is what stops a hanging tool; the run then ends
    // as Cancelled and the function returns false.
    run.timeLimit = templateTimeLimit;
    ChildResult result = runChild(run);
    // A zero status alone is not enough: the output must also begin as a PDF does before *pdf is
    // touched.
    if (result.ending == ChildResult::Exited && result.code == 0 && result.out.starts_with("%PDF")) {
        *pdf = std::move(result.out);
        return true;
    }
    // The tool's own words are preferred at whatever status it exited; the fixed sentence serves
    // when it wrote none or did not exit by itself.
    if (error)
        *error = result.ending == ChildResult::Exited && !lastErrorLine(result.err).empty()
            ? lastErrorLine(result.err)
            : failureOf(result);
    return false;
}

const Engine &engine()
{
    return slot();
}

void setEngine(Engine replacement)
{
    slot().check = replacement.check ? std::move(replacement.check) : runCheck;
    slot().renderPage = replacement.renderPage ? std::move(replacement.renderPage) : renderPage;
    slot().listPlates = replacement.listPlates ? std::move(replacement.listPlates) : listPlates;
    slot().renderPlates = replacement.renderPlates ? std::move(replacement.renderPlates) : drawWith;
}

QImage drawPage(const decltype(Engine::renderPage) &render, const std::filesystem::path &file, int page,
                double pixelsPerMm, const std::atomic<bool> *cancel, std::string *error)
{
    pdf_check::RgbImage rgb;
    if (!render || !render(file, page, pixelsPerMm, &rgb, cancel, error))
        return {};
    return saved_report::imageOf(rgb);
}

} // namespace check_window
