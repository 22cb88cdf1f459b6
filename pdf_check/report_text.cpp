// The readable report: one block per file, the rules in their order with
// the verdict on the name's line, the findings below, pages that share a
// finding on one line.

#include <charconv>
#include <cmath>

#include "pdf_check/check.h"
#include "pdf_check/report_format.h"
#include "pdf_check/rules.h"
#include "pdf_check/summary.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

std::string value(double v, Unit unit)
{
    const double r = format::rounded(v, unit);
    return unit == Unit::Mm ? rules::mm(r) : std::to_string(long(std::lround(r)));
}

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
    std::string line = where.empty() ? f.text : where + ": " + f.text;
    if (f.found) {
        if (!line.empty() && line.back() == '.')
            line.pop_back();
        line += std::string(" — ") + texts::foundWord + " " + value(*f.found, f.unit) + " " + nameOf(f.unit).word;
        if (f.required)
            line += std::string(", ") + nameOf(f.bound).word + " " + value(*f.required, f.unit) + " "
                + nameOf(f.unit).word;
        line += ".";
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
    out += r.name;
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
        out += texts::fill(texts::notChecked, { report.refusal }) + "\n";
        return out;
    }
    out += texts::fill(texts::reportSelection, { report.selection }) + "\n";
    out += texts::fill(texts::reportPages, { std::to_string(report.pageCount) }) + "\n";

    std::vector<Finding> notes;
    auto note = [&](int page, const std::string &text) {
        Finding f;
        f.page = page;
        f.text = text;
        notes.push_back(f);
    };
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
        if (r.number == 0 && r.verdict == Verdict::Info && !information) {
            out += std::string(texts::reportInformation) + "\n";
            information = true;
        }
        if (r.number == 0 && r.verdict != Verdict::Info && !advice) {
            out += std::string(texts::reportAdvice) + "\n";
            advice = true;
        }
        ruleBlock(out, r, r.number == 0 ? "    " : "");
    }
    const int failed = report.failedCount();
    out += failed == 0 ? std::string(texts::allVerdictsHold)
                       : texts::fill(texts::failedCount, { std::to_string(failed) });
    out += "\n";
    for (const summary::Action &action : summary::whatToDo(report))
        out += action.sentence + "\n";
    return out;
}

} // namespace pdf_check
