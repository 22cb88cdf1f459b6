// The readable report: one block per file, the rules in their order with
// the verdict on the name's line, the findings below, pages that share a
// finding on one line. Every text a file brought is shown through
// format::oneLine, so that none can forge a line or reach the terminal.

#include "pdf_check/check.h"
#include "pdf_check/report_format.h"
#include "pdf_check/summary.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

std::string findingLine(const Finding &f, const std::vector<int> &pages)
{
    std::string where;
    std::vector<int> numbered;
    for (int page : pages)
        if (page > 0)
            numbered.push_back(page);
    if (!numbered.empty())
        where = std::string(texts::pageAbbreviation) + " " + format::pageRanges(numbered);
    if (f.side != Side::None) {
        if (!where.empty())
            where += ", ";
        where += nameOf(f.side).word;
    }
    const std::string text = format::oneLine(f.text);
    std::string line = where.empty() ? text : where + ": " + text;
    if (f.found) {
        if (!line.empty() && line.back() == '.')
            line.pop_back();
        line += " — " + format::measure(f) + ".";
    }
    return line;
}

void ruleBlock(std::string &out, const RuleResult &r, const char *indent)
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
    for (const format::Group &g : format::groupByPage(r.findings))
        out += std::string(indent) + "      " + findingLine(*g.finding, g.pages) + "\n";
}

} // namespace

std::string toText(const Report &report)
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

    std::vector<Finding> notes;
    auto note = [&](int page, const std::string &text) {
        Finding f;
        f.page = page;
        f.text = text;
        notes.push_back(f);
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
        for (const format::Group &g : format::groupByPage(notes))
            out += "      " + findingLine(*g.finding, g.pages) + "\n";
    }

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
        ruleBlock(out, r, r.kind == Kind::Rule ? "" : "    ");
    }
    out += format::verdict(report) + "\n";
    // A file with faults may also have pages not judged: both are said.
    if (report.failedCount() > 0 && report.notJudgedCount() > 0)
        out += texts::fill(texts::notJudgedCount, { std::to_string(report.notJudgedCount()) }) + "\n";
    for (const summary::Action &action : summary::whatToDo(report))
        out += action.sentence + "\n";
    return out;
}

} // namespace pdf_check
