// The readable report: one block per file, the rules in their order with
// the verdict on the name's line, below it the rows the window and the saved
// report show, and the same what-to-do sentences. Every text a file brought is shown through
// format::oneLine, so that none can forge a line or reach the terminal.

#include <algorithm>

#include "pdf_check/check.h"
#include "pdf_check/findings.h"
#include "pdf_check/report_format.h"
#include "pdf_check/summary.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

// "стр. 1–3, слева: " before a line; empty for the whole file.
std::string placeOf(const std::vector<int> &pages, Side side)
{
    std::string where;
    std::vector<int> numbered;
    for (int page : pages)
        if (page > 0)
            numbered.push_back(page);
    if (!numbered.empty())
        where = std::string(texts::pageAbbreviation) + " " + format::pageRanges(numbered);
    if (side != Side::None) {
        if (!where.empty())
            where += ", ";
        where += nameOf(side).word;
    }
    return where.empty() ? where : where + ": ";
}

// "стр. 3, 11, 20: Краска в незапечатываемом поле сверху — 27 участков —
// найдено …, нужно …": a row as the window shows it, its pages first.
std::string rowLine(const summary::Row &row)
{
    std::vector<int> pages = row.pages;
    std::sort(pages.begin(), pages.end());
    std::string line = placeOf(pages, Side::None) + format::oneLine(row.what);
    if (!row.counted.empty())
        line += " — " + row.counted;
    std::string quoted;
    for (const std::string &subject : row.subjects)
        quoted += (quoted.empty() ? "" : ", ") + std::string(texts::openQuote) + format::oneLine(subject)
            + texts::closeQuote;
    if (!quoted.empty())
        line += ": " + quoted;
    if (!row.measure.empty())
        line += " — " + row.measure;
    return line + ".";
}

void ruleBlock(std::string &out, const RuleResult &r, const std::vector<summary::Row> &rows, const char *indent)
{
    out += indent;
    if (r.number > 0) {
        if (r.number < 10)
            out += ' ';
        out += std::to_string(r.number);
        out += ". ";
    }
    out += format::oneLine(r.name);
    const std::string word = verdictWord(r.verdict);
    if (!word.empty())
        out += ": " + word;
    out += "\n";
    for (const summary::Row &row : rows)
        if (row.severity != summary::Severity::Holds && row.rule == r.number && row.ruleName == r.name)
            out += std::string(indent) + "      "
                + (row.severity == summary::Severity::PrintsWrong
                       ? texts::fill(texts::summary::printsWrong, { rowLine(row) })
                       : rowLine(row))
                + "\n";
}

} // namespace

std::string toText(const Report &report, const layout_rules::Selection &selection)
{
    std::string out = texts::fill(texts::reportFile, { format::oneLine(report.file) }) + "\n";
    if (!report.checked) {
        out += format::verdict(report) + "\n";
        return out;
    }
    out += texts::fill(texts::reportSelection, { format::oneLine(report.selection) }) + "\n";
    if (!report.fits.empty()) {
        std::string fits;
        for (const std::string &fitting : report.fits)
            fits += (fits.empty() ? "" : "; ") + fitting;
        out += texts::fill(texts::reportFits, { fits }) + "\n";
    }
    out += texts::fill(texts::reportPages, { std::to_string(report.pageCount) }) + "\n";
    // Made for another selection: said first, before anything that follows
    // from the one chosen.
    if (const std::string other = summary::madeForAnother(report, selection); !other.empty())
        out += other + "\n";

    // Notes that say the same on several pages, on one line with the pages.
    std::vector<std::pair<std::string, std::vector<int>>> notes;
    auto note = [&](int page, const std::string &text) {
        auto it = std::find_if(notes.begin(), notes.end(), [&](const auto &n) { return n.first == text; });
        if (it == notes.end())
            notes.push_back({ text, { page } });
        else if (std::find(it->second.begin(), it->second.end(), page) == it->second.end())
            it->second.push_back(page);
    };
    // A copy's fixes first, as the lines of its notes.
    for (const std::string &text : fixLines(report))
        note(0, text);
    for (const std::string &text : report.notes)
        note(0, text);
    for (std::size_t i = 0; i < report.pages.size(); ++i)
        for (const std::string &text : report.pages[i].notes)
            note(int(i) + 1, text);
    if (!notes.empty()) {
        out += std::string(texts::reportNotes) + "\n";
        for (const auto &[text, pages] : notes)
            out += "      " + placeOf(pages, Side::None) + format::oneLine(text) + "\n";
    }

    // Under each rule, the rows the window and the saved report show.
    const std::vector<summary::Row> rows = summary::rows(report);
    bool information = false, advice = false;
    for (const RuleResult &r : report.rules) {
        if (r.kind == Kind::Information && !information) {
            out += std::string(texts::reportInformation) + "\n";
            information = true;
        }
        if (r.kind == Kind::Advice && !advice) {
            out += std::string(texts::reportAdvice) + "\n";
            advice = true;
        }
        ruleBlock(out, r, rows, r.kind == Kind::Rule ? "" : "    ");
    }
    out += format::verdict(report) + "\n";
    // A file with faults may also have pages not judged: both are said.
    if (report.failedCount() > 0 && report.notJudgedCount() > 0)
        out += texts::fill(texts::notJudgedCount, { std::to_string(report.notJudgedCount()) }) + "\n";
    for (const summary::Action &action : summary::whatToDo(report, selection)) {
        std::string sentence = action.sentence;
        // "— это исправит --fix" before the sentence's full stop.
        if (action.fixable && !sentence.empty() && sentence.back() == '.') {
            sentence.pop_back();
            sentence += std::string(texts::summary::fixedByTool) + ".";
        }
        out += sentence + "\n";
    }
    return out;
}

} // namespace pdf_check
