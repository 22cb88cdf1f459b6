// Gathers a file's facts page by page and turns the rules' findings into the
// report. Ink maps are analysed as they arrive and dropped, so memory follows
// the pages in flight, not the page count.

#include "pdf_check/check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <thread>

#include "pdf_check/rules.h"
#include "pdf_check/structure.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

using layout_rules::Conditions;
using layout_rules::Layout;
using layout_rules::Refusal;
using layout_rules::Selection;

// What one page's ink gives: findings of the ink rules, and the advice.
struct InkFindings {
    std::vector<Finding> bleed, bands, printable, marks;
    Finding totalInk;
};

InkFindings analyseInk(const PageBoxes &boxes, const InkMap &ink, const Conditions &c)
{
    InkFindings out;
    if (rules::applies(rules::bleed, c))
        out.bleed = rules::bleedArtworkRule(boxes, ink);
    if (rules::applies(rules::unprintableBands, c))
        out.bands = rules::unprintableBandsRule(boxes, ink, c);
    out.printable = rules::printableFieldRule(boxes, ink, c);
    rules::CropMarks marks = rules::cropMarksRule(boxes, ink);
    out.marks = std::move(marks.findings);
    out.totalInk = rules::totalInkAdvice(boxes, ink, marks.marks, c);
    return out;
}

// The findings of every page for one rule or entry, numbered by page.
class Collector {
public:
    void add(int page, std::vector<Finding> findings)
    {
        for (Finding &f : findings) {
            f.page = page;
            m_findings.push_back(std::move(f));
        }
    }
    RuleResult result(int number, std::string name, Verdict whenNoFault) &&
    {
        RuleResult r;
        r.number = number;
        r.name = std::move(name);
        std::set<int> pages;
        for (const Finding &f : m_findings)
            if (f.fault)
                pages.insert(f.page);
        r.verdict = pages.empty() ? whenNoFault : Verdict::Failed;
        r.pages.assign(pages.begin(), pages.end());
        r.findings = std::move(m_findings);
        return r;
    }

private:
    std::vector<Finding> m_findings;
};

RuleResult notApplicable(int number)
{
    RuleResult r;
    r.number = number;
    r.name = texts::ruleNames[number - 1];
    r.verdict = Verdict::NotApplicable;
    return r;
}

Finding told(std::string text)
{
    Finding f;
    f.text = std::move(text);
    f.fault = false;
    return f;
}

// Rules 1 to 5: the file and its boxes.
void boxRules(Report &report, const FileStructure &s, const Conditions &c)
{
    std::array<Collector, rules::trimSize + 1> collect;
    collect[rules::file].add(0, rules::fileRule(int(s.pages.size()), s.printAllowed));
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        const PageBoxes &b = s.pages[i];
        const int page = int(i) + 1;
        collect[rules::trimDefined].add(page, rules::trimDefinedRule(b));
        collect[rules::pdfSize].add(page, rules::pdfSizeRule(b, c));
        collect[rules::pageBoxes].add(page, rules::pageBoxesRule(b, s.pages.front()));
        // Newspaper trims are one finding per size, not per page.
        if (c.layout == Layout::Magazine || i == 0
            || std::abs(b.trim.width() - s.pages[i - 1].trim.width()) > rules::kSizeAllowance
            || std::abs(b.trim.height() - s.pages[i - 1].trim.height()) > rules::kSizeAllowance)
            collect[rules::trimSize].add(page, rules::trimSizeRule(b, c));
    }
    for (int n = rules::file; n <= rules::trimSize; ++n) {
        const Verdict clean = n == rules::trimSize && c.layout != Layout::Magazine ? Verdict::Advice
                                                                                   : Verdict::Passed;
        report.rules.push_back(std::move(collect[n]).result(n, texts::ruleNames[n - 1], clean));
    }
}

// Rules 6 to 10, the information and the advice, from every page's ink and
// content.
void pageRules(Report &report, const FileStructure &s, const Conditions &c, const std::vector<InkFindings> &ink,
               const std::vector<PageContent> &content, const std::string &press)
{
    Collector bleed, bands, printable, text, marks, fonts, colours, totalInk, resolution;
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        const int page = int(i) + 1;
        const PageBoxes &b = s.pages[i];
        const PageContent &pc = content[i];
        if (rules::applies(rules::bleed, c)) {
            bleed.add(page, rules::bleedBoxRule(b));
            bleed.add(page, ink[i].bleed);
        }
        bands.add(page, ink[i].bands);
        printable.add(page, ink[i].printable);
        if (rules::applies(rules::safeText, c))
            text.add(page, rules::safeTextRule(b, pc));
        marks.add(page, ink[i].marks);
        fonts.add(page, rules::fontAdvice(pc));
        colours.add(page, rules::colourAdvice(pc));
        resolution.add(page, rules::resolutionAdvice(pc, c));
    }

    // Total ink: the pages past the reference, or else the file's largest.
    int reference = rules::totalInkReference(c);
    std::size_t largest = 0;
    bool past = false;
    for (std::size_t i = 0; i < ink.size(); ++i) {
        const double found = ink[i].totalInk.found.value_or(0);
        if (found > reference) {
            totalInk.add(int(i) + 1, { ink[i].totalInk });
            past = true;
        }
        if (found > ink[largest].totalInk.found.value_or(0))
            largest = i;
    }
    if (!past && !ink.empty())
        totalInk.add(int(largest) + 1, { ink[largest].totalInk });

    auto rule = [&](int n, Collector &collected) {
        report.rules.push_back(rules::applies(n, c)
                                   ? std::move(collected).result(n, texts::ruleNames[n - 1], Verdict::Passed)
                                   : notApplicable(n));
    };
    rule(rules::bleed, bleed);
    rule(rules::unprintableBands, bands);
    rule(rules::printableField, printable);
    rule(rules::safeText, text);
    rule(rules::cropMarks, marks);

    const std::vector<Finding> pinHoles = rules::pinHoleInformation(c, press);
    if (!pinHoles.empty()) {
        Collector info;
        info.add(0, pinHoles);
        report.rules.push_back(std::move(info).result(0, texts::pinHoleFieldName, Verdict::Info));
    }
    auto advice = [&](const char *name, Collector &collected, const char *none) {
        RuleResult r = std::move(collected).result(0, name, Verdict::Advice);
        if (r.findings.empty())
            r.findings.push_back(told(none));
        report.rules.push_back(std::move(r));
    };
    advice(texts::fontsName, fonts, texts::fontsEmbedded);
    advice(texts::colourSpaceName, colours, texts::noRgb);
    advice(texts::totalInkName, totalInk, "");
    advice(texts::resolutionName, resolution, texts::noImages);
}

// The report's head, and the structure, or the sentence that refuses it.
// What says a file is the one whose check began: the same inode, size and
// time of its last change. A file saved anew or deleted while Ghostscript
// and qpdf read it gives findings of no file at all.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed {};

    static FileIdentity of(const std::filesystem::path &file)
    {
        FileIdentity id;
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0)
            return id;
        id = { true, info.st_dev, info.st_ino, info.st_size, info.st_mtim };
        return id;
    }
    bool operator==(const FileIdentity &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool begin(Report &report, const std::filesystem::path &file, const Selection &selection, FileStructure &structure)
{
    report.file = file.native();
    report.selection = describeSelection(selection);
    report.refusal = selectionRefusal(selection);
    if (!report.refusal.empty())
        return false;
    if (!readStructure(file, &structure, &report.refusal))
        return false;
    report.pageCount = int(structure.pages.size());
    report.pages = structure.pages;
    report.notes = structure.notes;
    return true;
}

} // namespace

std::string describeSelection(const Selection &s)
{
    const int pressCount = int(std::size(layout_rules::pressNames));
    const int formatCount = int(std::size(layout_rules::formatNames));
    const layout_rules::RollWidths rolls = layout_rules::rollWidthsOf(s.press);
    std::string out = s.press >= 0 && s.press < pressCount ? layout_rules::pressNames[s.press] : texts::noEntry;
    out += ", ";
    out += s.rollWidth >= 0 && s.rollWidth < rolls.count ? rolls.names[s.rollWidth] : texts::noEntry;
    out += ", ";
    out += s.format >= 0 && s.format < formatCount ? layout_rules::formatNames[s.format] : texts::noEntry;
    if (layout_rules::conditionsOf(s).magazine) {
        using layout_rules::Binding;
        using layout_rules::MagazineType;
        out += ", ";
        out += s.magazineType == MagazineType::WithoutPinHoles ? texts::withoutPinHoles
            : s.magazineType == MagazineType::WithPinHoles     ? texts::withPinHoles
                                                               : texts::noEntry;
        out += ", ";
        out += s.binding == Binding::Staple ? texts::staple
            : s.binding == Binding::Glue    ? texts::glue
                                            : texts::noEntry;
    }
    return out;
}

std::string selectionRefusal(const Selection &selection)
{
    switch (layout_rules::conditionsOf(selection).refusal) {
    case Refusal::None:
        return {};
    case Refusal::NoEntry:
        return texts::chooseFromLists;
    case Refusal::FormatRefused:
        return layout_rules::refusalPrompt;
    case Refusal::MagazineIncomplete:
        return texts::chooseMagazine;
    }
    return texts::chooseFromLists;
}

Report checkBoxes(const std::filesystem::path &file, const Selection &selection)
{
    Report report;
    FileStructure structure;
    if (!begin(report, file, selection, structure))
        return report;
    boxRules(report, structure, layout_rules::conditionsOf(selection));
    report.checked = true;
    return report;
}

Report check(const std::filesystem::path &file, const Selection &selection, const CheckOptions &options,
             const Progress &progress, const std::atomic<bool> *cancel)
{
    Report report;
    FileStructure structure;
    const FileIdentity identity = FileIdentity::of(file);
    // Every reader after the structure's reads the file opened here, by a
    // name that stays this very file: one renamed over by a FIFO or another
    // file is never opened again (the identity check then refuses it).
    const int opened = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    const struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer { opened };
    const std::filesystem::path judged = opened >= 0
        ? std::filesystem::path("/proc/self/fd/" + std::to_string(opened))
        : file;
    if (!begin(report, file, selection, structure))
        return report;
    const Conditions conditions = layout_rules::conditionsOf(selection);
    const int pageCount = report.pageCount;
    auto cancelled = [&] { return cancel && cancel->load(); };
    auto refuse = [&](std::string sentence) {
        // A change to the file explains a failure better than what it caused.
        report.refusal = cancelled()             ? std::string(texts::cancelled)
            : FileIdentity::of(file) != identity ? std::string(texts::changedDuringCheck)
                                                 : std::move(sentence);
        // A file not checked gets its one sentence and nothing else.
        report.pageCount = 0;
        report.pages.clear();
        report.notes.clear();
        report.rules.clear();
        return report;
    };

    RenderOptions render = options.render;
    for (const PageBoxes &b : structure.pages)
        render.media.push_back(b.media);
    const ContentSource content = options.content ? options.content : ContentSource(readContent);
    const InkSource ink = options.ink ? options.ink : InkSource(renderInk);
    std::vector<PageContent> pages;
    std::vector<std::optional<InkFindings>> inkFindings(static_cast<std::size_t>(pageCount));
    RenderError contentError, inkError;
    bool contentRead = false, rendered = false;
    std::exception_ptr contentThrew;
    // The content is read with qpdf in a thread of its own while Ghostscript
    // renders: read first, it held up every render by its whole length.
    std::atomic<bool> stopContent { false };
    std::promise<void> contentDone;
    auto readAll = [&] {
        try {
            contentRead = content(judged, pageCount, render, &pages, &stopContent, &contentError);
        } catch (...) {
            contentThrew = std::current_exception();
        }
        contentDone.set_value();
    };
    std::mutex progressLock;
    int done = 0;
    // A page too large for the memory left is a file that cannot be
    // checked, not the end of the program; renderInk hands on what its
    // workers threw once every process has ended.
    try {
        // Stopped and joined on every way out, a throw of the render's too.
        struct Reader {
            std::atomic<bool> &stop;
            std::thread thread;
            ~Reader()
            {
                if (thread.joinable()) {
                    stop = true;
                    thread.join();
                }
            }
        } reader { stopContent, {} };
        try {
            reader.thread = std::thread(readAll);
        } catch (const std::system_error &) {
            readAll(); // no thread to be had: one after the other
        }
        rendered = ink(
            judged, pageCount, render,
            [&](int page, InkMap &&map) {
                if (page < 1 || page > pageCount)
                    return;
                InkFindings found = analyseInk(structure.pages[std::size_t(page) - 1], map, conditions);
                map = {};
                std::lock_guard lock(progressLock);
                inkFindings[std::size_t(page) - 1] = std::move(found);
                ++done;
                if (progress)
                    progress(done, pageCount);
            },
            cancel, &inkError);
        if (!rendered || cancelled())
            stopContent = true;
        // A reading that outlasts the render still hears a cancel.
        const std::future<void> read = contentDone.get_future();
        while (read.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout)
            if (cancelled())
                stopContent = true;
        if (reader.thread.joinable())
            reader.thread.join();
        if (contentThrew)
            std::rethrow_exception(contentThrew);
    } catch (const std::bad_alloc &) {
        return refuse(texts::outOfMemory);
    }
    if (cancelled())
        return refuse(texts::cancelled);
    if (!rendered)
        return refuse(inkError.sentence);
    if (!contentRead)
        return refuse(contentError.sentence);
    for (const std::string &note : inkError.notes)
        if (std::find(report.notes.begin(), report.notes.end(), note) == report.notes.end())
            report.notes.push_back(note);
    pages.resize(std::size_t(pageCount));
    std::vector<InkFindings> inks;
    inks.reserve(inkFindings.size());
    for (std::size_t i = 0; i < inkFindings.size(); ++i) {
        if (!inkFindings[i])
            return refuse(texts::fill(texts::pageNotRendered, { std::to_string(i + 1) }));
        inks.push_back(std::move(*inkFindings[i]));
    }

    if (FileIdentity::of(file) != identity)
        return refuse(texts::changedDuringCheck);
    boxRules(report, structure, conditions);
    pageRules(report, structure, conditions, inks, pages, layout_rules::pressNames[selection.press]);
    report.checked = true;
    return report;
}

} // namespace pdf_check
