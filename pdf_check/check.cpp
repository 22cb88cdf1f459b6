// Gathers a file's facts page by page and turns the rules' findings into the
// report, row by row of the rule table. Ink maps are judged as they arrive
// and dropped, so memory follows the pages in flight, not the page count.

#include "pdf_check/check.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <thread>

#include "pdf_check/fixes.h"
#include "pdf_check/opened_file.h"
#include "pdf_check/rules.h"
#include "pdf_check/structure.h"
#include "pdf_check/suggest.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

using layout_rules::Conditions;
using layout_rules::Refusal;
using layout_rules::Selection;
using rules::Reads;

// How often a reading that outlasts the render looks for a cancel.
constexpr std::chrono::milliseconds kCancelPoll { 20 };

// One row's findings over the pages, numbered by page, and the pages it
// could not judge.
struct Collected {
    std::vector<Finding> findings;
    std::set<int> notJudged;

    void add(int page, std::vector<Finding> found)
    {
        for (Finding &f : found) {
            f.page = page;
            findings.push_back(std::move(f));
        }
    }
};

// What one page's ink gave each row that reads ink, and the fixes.
struct PageInk {
    std::vector<std::vector<Finding>> rows; // by row of the table
    std::string incomplete;
    fixes::InkFacts fix;
};

rules::PageFacts factsOf(const FileStructure &s, std::size_t index, const char *press)
{
    rules::PageFacts p;
    p.page = int(index) + 1;
    p.pageCount = int(s.pages.size());
    p.printAllowed = s.printAllowed;
    p.boxes = index < s.pages.size() ? &s.pages[index] : nullptr;
    p.firstPage = s.pages.empty() ? nullptr : &s.pages.front();
    p.press = press;
    return p;
}

// The rows that read ink, on one page, while its ink is at hand; and what
// the fixes read of it, so that a fix needs no second check.
PageInk judgeInk(rules::PageFacts page, const InkMap &ink, const Conditions &c, bool planFixes)
{
    const std::span<const rules::Row> table = rules::table();
    const rules::CropMarks marks = rules::cropMarksRule(*page.boxes, ink);
    page.ink = &ink;
    page.marks = &marks;
    PageInk out;
    out.rows.resize(table.size());
    out.incomplete = ink.incomplete;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].reads == Reads::Ink && table[i].applies(c))
            out.rows[i] = table[i].judge(page, c);
    if (planFixes)
        out.fix = fixes::inkFacts(*page.boxes, ink, c, &marks);
    return out;
}

// The other rows, on the file, its boxes and its content.
void judgeRest(std::vector<Collected> &collected, const FileStructure &s, const Conditions &c,
               const std::vector<PageContent> *content, const char *press, bool boxesOnly)
{
    const std::span<const rules::Row> table = rules::table();
    for (std::size_t r = 0; r < table.size(); ++r) {
        const rules::Row &row = table[r];
        if (!row.applies(c) || row.reads == Reads::Ink || (boxesOnly && row.kind != Kind::Rule))
            continue;
        if (row.reads == Reads::File) {
            collected[r].add(0, row.judge(factsOf(s, 0, press), c));
            continue;
        }
        if (row.reads == Reads::Content && (boxesOnly || !content))
            continue;
        for (std::size_t i = 0; i < s.pages.size(); ++i) {
            rules::PageFacts page = factsOf(s, i, press);
            if (row.reads == Reads::Content) {
                page.content = &(*content)[i];
                if (!page.content->incomplete.empty() && row.kind != Kind::Information)
                    collected[r].notJudged.insert(page.page);
            }
            collected[r].add(page.page, row.judge(page, c));
        }
    }
}

void collectInk(std::vector<Collected> &collected, std::vector<PageInk> &pages)
{
    const std::span<const rules::Row> table = rules::table();
    for (std::size_t i = 0; i < pages.size(); ++i)
        for (std::size_t r = 0; r < table.size(); ++r) {
            if (table[r].reads != Reads::Ink)
                continue;
            if (!pages[i].incomplete.empty() && table[r].kind != Kind::Information)
                collected[r].notJudged.insert(int(i) + 1);
            collected[r].add(int(i) + 1, std::move(pages[i].rows[r]));
        }
}

// Each row's result: failed where a finding breaks it, not judged where a
// page it reads was not read whole, else its verdict when nothing is found.
// Information is told only when there is something to tell.
void results(Report &report, std::vector<Collected> &collected, const Conditions &c,
             const std::vector<PageContent> &content, bool boxesOnly)
{
    const std::span<const rules::Row> table = rules::table();
    for (std::size_t r = 0; r < table.size(); ++r) {
        const rules::Row &row = table[r];
        if (boxesOnly && (row.kind != Kind::Rule || row.reads == Reads::Ink || row.reads == Reads::Content))
            continue;
        RuleResult result;
        result.number = row.number;
        result.name = row.name;
        result.kind = row.kind;
        if (!row.applies(c)) {
            if (row.kind == Kind::Rule)
                report.rules.push_back(std::move(result));
            continue;
        }
        std::set<int> pages;
        for (const Finding &f : collected[r].findings)
            if (f.fault)
                pages.insert(f.page);
        if (!pages.empty()) {
            result.verdict = Verdict::Failed;
        } else if (!collected[r].notJudged.empty()) {
            result.verdict = Verdict::NotJudged;
            pages = collected[r].notJudged;
        } else {
            result.verdict = row.clean;
        }
        result.pages.assign(pages.begin(), pages.end());
        result.findings = std::move(collected[r].findings);
        if (row.join)
            row.join(result, c, content);
        if (row.kind == Kind::Information && result.findings.empty())
            continue;
        report.rules.push_back(std::move(result));
    }
}

// Pages read or drawn only in part say so, with the renderer's or the
// reader's reason.
void incompleteNotes(Report &report, const std::vector<PageInk> &ink, const std::vector<PageContent> &content)
{
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i < content.size() && !content[i].incomplete.empty())
            report.pages[i].notes.push_back(texts::fill(texts::contentIncomplete, { content[i].incomplete }));
        if (i < ink.size() && !ink[i].incomplete.empty())
            report.pages[i].notes.push_back(texts::fill(texts::inkIncomplete, { ink[i].incomplete }));
    }
}

// The report's head, and the structure read through the descriptor the
// check opened, or the sentence that refuses it.
bool begin(Report &report, const std::filesystem::path &file, const OpenedFile &opened, const Selection &selection,
           FileStructure &structure)
{
    report.file = file.native();
    report.selection = describeSelection(selection);
    report.refusal = selectionRefusal(selection);
    if (!report.refusal.empty())
        return false;
    if (opened.fd() < 0) {
        report.refusal = texts::openFailure(opened.error());
        return false;
    }
    if (!readStructure(opened.fd(), file.native(), &structure, &report.refusal))
        return false;
    report.pageCount = int(structure.pages.size());
    report.fitsSelections = fittingSelections(structure.pages.front());
    for (const Selection &fitting : report.fitsSelections)
        report.fits.push_back(describeSelection(fitting));
    report.pages = structure.pages;
    report.notes = structure.notes;
    return true;
}

// The facts of every page: its content, read with qpdf in a thread of its
// own while Ghostscript renders (read first, it held up every render by its
// whole length), and its ink, judged as each page arrives. Empty when the
// file cannot be measured, with the sentence in refusal.
struct Facts {
    std::vector<PageContent> content;
    std::vector<PageInk> ink;
    std::vector<std::string> notes; // the render's, of the whole file
};

std::optional<Facts> gatherFacts(const std::filesystem::path &file, const FileStructure &structure,
                                 const Conditions &conditions, const char *press, const CheckOptions &options,
                                 const Progress &progress, const std::atomic<bool> *cancel, std::string *refusal)
{
    const int pageCount = int(structure.pages.size());
    auto cancelled = [&] { return cancel && cancel->load(); };
    // The content reader visits the pages the structure found.
    const ContentSource content = options.content
        ? options.content
        : ContentSource([&structure](const std::filesystem::path &, int, const RenderOptions &render,
                                     std::vector<PageContent> *pages, const std::atomic<bool> *stop,
                                     RenderError *error) {
              return readContent(structure, { render.pageTimeoutSeconds }, pages, stop, &error->sentence);
          });
    // The renderer refuses a page too large for it before drawing it.
    RenderOptions render = options.render;
    for (const PageBoxes &b : structure.pages)
        render.media.push_back(b.media);
    // Before the content reader takes the document to its own thread.
    render.deviceColoursOnly = structure.pdf && deviceColoursOnly(*structure.pdf);
    const InkSource ink = options.ink ? options.ink : InkSource(renderInk);
    Facts facts;
    std::vector<std::optional<PageInk>> inkFound(static_cast<std::size_t>(pageCount));
    RenderError contentError, inkError;
    bool contentRead = false, rendered = false;
    std::exception_ptr contentThrew;
    std::atomic<bool> stopContent { false };
    // A page the reader gives up on refuses the file: the render stops then
    // too, instead of running to its end or its timeout.
    std::atomic<bool> contentFailed { false };
    std::promise<void> contentDone;
    auto readAll = [&] {
        try {
            contentRead = content(file, pageCount, render, &facts.content, &stopContent, &contentError);
        } catch (...) {
            contentThrew = std::current_exception();
        }
        if (!contentRead && !stopContent)
            contentFailed = true; // on its own, not stopped after the render's end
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
        // The render hears the caller's cancel and the reader's failure
        // through one flag, which this thread keeps.
        std::atomic<bool> stopRender { false };
        struct Relay {
            std::atomic<bool> end { false };
            std::thread thread;
            ~Relay()
            {
                end = true;
                if (thread.joinable())
                    thread.join();
            }
        } relay;
        const std::atomic<bool> *renderCancel = cancel;
        try {
            relay.thread = std::thread([&] {
                while (!relay.end) {
                    if (cancelled() || contentFailed)
                        stopRender = true;
                    std::this_thread::sleep_for(kCancelPoll);
                }
            });
            renderCancel = &stopRender;
        } catch (const std::system_error &) {
            // Without it the render hears the caller alone.
        }
        try {
            reader.thread = std::thread(readAll);
        } catch (const std::system_error &) {
            readAll(); // no thread to be had: one after the other
        }
        rendered = ink(
            file, pageCount, render,
            [&](int page, InkMap &&map) {
                if (page < 1 || page > pageCount)
                    return;
                PageInk found = judgeInk(factsOf(structure, std::size_t(page) - 1, press), map, conditions,
                                         options.planFixes);
                map = {};
                std::lock_guard lock(progressLock);
                inkFound[std::size_t(page) - 1] = std::move(found);
                ++done;
                if (progress)
                    progress(done, pageCount);
            },
            renderCancel, &inkError);
        if (!rendered || cancelled())
            stopContent = true;
        // A reading that outlasts the render still hears a cancel.
        const std::future<void> read = contentDone.get_future();
        while (read.wait_for(kCancelPoll) == std::future_status::timeout)
            if (cancelled())
                stopContent = true;
        if (reader.thread.joinable())
            reader.thread.join();
        if (contentThrew)
            std::rethrow_exception(contentThrew);
    } catch (const std::bad_alloc &) {
        *refusal = texts::outOfMemory;
        return std::nullopt;
    }
    if (cancelled())
        *refusal = texts::cancelled;
    else if (contentFailed)
        *refusal = contentError.sentence;
    else if (!rendered)
        *refusal = inkError.sentence;
    else if (!contentRead)
        *refusal = contentError.sentence;
    if (!refusal->empty())
        return std::nullopt;
    facts.notes = inkError.notes; // a file read through qpdf's copy
    facts.content.resize(std::size_t(pageCount));
    facts.ink.reserve(inkFound.size());
    for (std::size_t i = 0; i < inkFound.size(); ++i) {
        if (!inkFound[i]) {
            *refusal = texts::fill(texts::pageNotRendered, { std::to_string(i + 1) });
            return std::nullopt;
        }
        facts.ink.push_back(std::move(*inkFound[i]));
    }
    return facts;
}

} // namespace

Report checkBoxes(const std::filesystem::path &file, const Selection &selection)
{
    Report report;
    FileStructure structure;
    if (!begin(report, file, OpenedFile(file), selection, structure))
        return report;
    const Conditions conditions = layout_rules::conditionsOf(selection);
    std::vector<Collected> collected(rules::table().size());
    judgeRest(collected, structure, conditions, nullptr, layout_rules::pressNames[selection.press], true);
    results(report, collected, conditions, {}, true);
    report.checked = true;
    return report;
}

namespace {

Report checkFile(const std::filesystem::path &file, const OpenedFile &opened, const Selection &selection,
                 const CheckOptions &options, const Progress &progress, const std::atomic<bool> *cancel,
                 std::vector<fixes::InkFacts> *planned)
{
    // Identity
    Report report;
    FileStructure structure;
    // Every reader reads the file opened once by the caller, Ghostscript by
    // a name that stays this very file: one renamed over by a FIFO or
    // another file is never opened in its place (the identity check then
    // refuses it).
    const std::filesystem::path judged = opened.path();
    if (!begin(report, file, opened, selection, structure))
        return report;
    const Conditions conditions = layout_rules::conditionsOf(selection);
    const char *press = layout_rules::pressNames[selection.press];

    // Facts
    if (progress)
        progress(0, report.pageCount); // the count, as soon as it is known
    std::string refusal;
    std::optional<Facts> facts = gatherFacts(judged, structure, conditions, press, options, progress, cancel,
                                             &refusal);
    if (facts && !opened.unchanged(file))
        facts.reset();

    // Refusal: a file not checked gets its one sentence and nothing else. A
    // change to the file explains a failure better than what it caused.
    if (!facts) {
        report.refusal = cancel && cancel->load() ? std::string(texts::cancelled)
            : !opened.unchanged(file)             ? std::string(texts::changedDuringCheck)
                                                  : std::move(refusal);
        report.pageCount = 0;
        report.pages.clear();
        report.notes.clear();
        report.rules.clear();
        return report;
    }

    for (const std::string &note : facts->notes)
        if (std::find(report.notes.begin(), report.notes.end(), note) == report.notes.end())
            report.notes.push_back(note);
    // What the content reader noted of a page (a damaged font) is the page's.
    for (std::size_t i = 0; i < report.pages.size() && i < facts->content.size(); ++i)
        report.pages[i].notes.insert(report.pages[i].notes.end(), facts->content[i].notes.begin(),
                                     facts->content[i].notes.end());

    // Judging
    std::vector<Collected> collected(rules::table().size());
    collectInk(collected, facts->ink);
    judgeRest(collected, structure, conditions, &facts->content, press, false);
    results(report, collected, conditions, facts->content, false);
    incompleteNotes(report, facts->ink, facts->content);
    report.checked = true;
    if (options.planFixes) {
        std::vector<fixes::InkFacts> fixFacts;
        fixFacts.reserve(facts->ink.size());
        for (const PageInk &page : facts->ink)
            fixFacts.push_back(page.fix);
        // A page the copy grows past what was rendered is judged on a render
        // of the copy's page; described ink has no such page to render.
        if (!options.ink)
            fixes::judgeGrownPages(judged, report.pages, conditions, options.render, cancel, fixFacts);
        report.fixPlan = fixes::planNotes(report, fixFacts, conditions);
        if (planned)
            *planned = std::move(fixFacts);
    }
    return report;
}

} // namespace

Report check(const std::filesystem::path &file, const Selection &selection, const CheckOptions &options,
             const Progress &progress, const std::atomic<bool> *cancel)
{
    return checkFile(file, OpenedFile(file), selection, options, progress, cancel, nullptr);
}

Report fixes::checkForFixes(const std::filesystem::path &file, const OpenedFile &opened,
                            const Selection &selection, const CheckOptions &options,
                            const std::atomic<bool> *cancel, std::vector<InkFacts> *facts)
{
    CheckOptions planning = options;
    planning.planFixes = true;
    return checkFile(file, opened, selection, planning, {}, cancel, facts);
}

} // namespace pdf_check
