// The table of the check: each rule, information and advice one row, with
// what it reads, when it applies, its judge and how its pages join.

#include <algorithm>

#include "pdf_check/rules.h"
#include "pdf_check/template.h"
#include "pdf_check/texts.h"

namespace pdf_check::rules {

namespace {

using layout_rules::PinHoleStrip;

Finding told(FindingKind kind)
{
    Finding f;
    f.kind = kind;
    f.fault = false;
    return f;
}

// When a row applies.
bool always(const Conditions &)
{
    return true;
}
// Gates rules 6 and 9, the bleed and the safe text.
bool samplesShown(const Conditions &c)
{
    return c.samplesShown;
}
// Gates rule 7 alone. Rule 8 applies either way and takes the conditions to know whether ink in a
// band is its own to tell.
bool bandsShown(const Conditions &c)
{
    return c.bandsShown;
}
bool pinHoles(const Conditions &c)
{
    return c.pinHoleStrip != PinHoleStrip::None;
}

// Judges: the rules' functions on the facts they read.
std::vector<Finding> judgeFile(const PageFacts &p, const Conditions &)
{
    return fileRule(p.pageCount, p.printAllowed);
}
std::vector<Finding> judgeTrimDefined(const PageFacts &p, const Conditions &)
{
    return trimDefinedRule(*p.boxes);
}
std::vector<Finding> judgePdfSize(const PageFacts &p, const Conditions &c)
{
    return pdfSizeRule(*p.boxes, c);
}
std::vector<Finding> judgePageBoxes(const PageFacts &p, const Conditions &)
{
    return pageBoxesRule(*p.boxes, *p.firstPage);
}
std::vector<Finding> judgeTrimSize(const PageFacts &p, const Conditions &c)
{
    return trimSizeRule(*p.boxes, c);
}
// The BleedBox and the artwork past the trim are one condition.
std::vector<Finding> judgeBleed(const PageFacts &p, const Conditions &)
{
    std::vector<Finding> findings = bleedBoxRule(*p.boxes);
    for (Finding &f : bleedArtworkRule(*p.boxes, *p.ink))
        findings.push_back(std::move(f));
    return findings;
}
std::vector<Finding> judgeBands(const PageFacts &p, const Conditions &c)
{
    return unprintableBandsRule(*p.boxes, *p.ink, c);
}
std::vector<Finding> judgePrintable(const PageFacts &p, const Conditions &c)
{
    return printableFieldRule(*p.boxes, *p.ink, c);
}
std::vector<Finding> judgeSafeText(const PageFacts &p, const Conditions &)
{
    return safeTextRule(*p.boxes, *p.content);
}
std::vector<Finding> judgeCropMarks(const PageFacts &p, const Conditions &)
{
    return p.marks->findings;
}
std::vector<Finding> judgePinHoles(const PageFacts &p, const Conditions &c)
{
    return pinHoleInformation(c, p.press);
}
std::vector<Finding> judgeEmptyPage(const PageFacts &p, const Conditions &)
{
    return emptyPageInformation(*p.boxes, *p.ink);
}
std::vector<Finding> judgeFonts(const PageFacts &p, const Conditions &)
{
    return fontAdvice(*p.content);
}
std::vector<Finding> judgeColours(const PageFacts &p, const Conditions &)
{
    return colourAdvice(*p.boxes, *p.content);
}
std::vector<Finding> judgeTotalInk(const PageFacts &p, const Conditions &c)
{
    return { totalInkAdvice(*p.boxes, *p.ink, p.marks->marks, c) };
}
std::vector<Finding> judgeResolution(const PageFacts &p, const Conditions &c)
{
    // Each image against the reference, then those that print wrong.
    std::vector<Finding> findings = resolutionAdvice(*p.boxes, *p.content, c);
    std::vector<Finding> print = printResolutionAdvice(*p.boxes, *p.content, c);
    findings.insert(findings.end(), print.begin(), print.end());
    return findings;
}

// Joins.
// A newspaper's trim is agreed with the manager once for the file; a trim
// the house proposes leaves nothing to agree.
void joinTrimSizes(RuleResult &r, const Conditions &c, const std::vector<PageContent> &)
{
    if (c.isMagazine() || r.findings.empty() || r.verdict != Verdict::Passed)
        return;
    r.findings.push_back(told(FindingKind::AgreeTrim));
    r.verdict = Verdict::Advice;
}

// A sentence for the file where no page gave a finding, unless a page was
// not judged: then there is nothing to say of the file.
void noneSaid(RuleResult &r, FindingKind none)
{
    if (r.findings.empty() && r.verdict != Verdict::NotJudged)
        r.findings.push_back(told(none));
}

void joinFonts(RuleResult &r, const Conditions &, const std::vector<PageContent> &content)
{
    const bool text = std::any_of(content.begin(), content.end(),
                                  [](const PageContent &page) { return !page.text.empty(); });
    noneSaid(r, text ? FindingKind::FontsEmbedded : FindingKind::NoFonts);
}
void joinColours(RuleResult &r, const Conditions &, const std::vector<PageContent> &)
{
    // "No RGB" is said beside spot colours too.
    const bool rgb = std::any_of(r.findings.begin(), r.findings.end(),
                                 [](const Finding &f) { return f.kind == FindingKind::RgbUsed; });
    if (!rgb && r.verdict != Verdict::NotJudged)
        r.findings.push_back(told(FindingKind::NoRgb));
}
void joinResolution(RuleResult &r, const Conditions &, const std::vector<PageContent> &)
{
    noneSaid(r, FindingKind::NoImages);
}

// The pages past the warning level, or else the file's largest.
void joinTotalInk(RuleResult &r, const Conditions &, const std::vector<PageContent> &)
{
    std::vector<Finding> past;
    const Finding *largest = nullptr;
    for (const Finding &f : r.findings) {
        if (!f.found)
            continue;
        if (totalInkPast(f))
            past.push_back(f);
        if (!largest || *f.found > *largest->found)
            largest = &f;
    }
    if (past.empty() && largest)
        past.push_back(*largest);
    r.findings = std::move(past);
}

constexpr Kind R = Kind::Rule, I = Kind::Information, A = Kind::Advice;
// The verdicts for the clean column. wellFormed holds every rule row to passed, which is what
// joinTrimSizes tests for.
constexpr Verdict passed = Verdict::Passed, info = Verdict::Info, advice = Verdict::Advice;

// clang-format off
constexpr Row kRows[] = {
    { file,             R, texts::ruleNames[0], always,       passed, Reads::File,    judgeFile,        nullptr,       false },
    { trimDefined,      R, texts::ruleNames[1], always,       passed, Reads::Boxes,   judgeTrimDefined, nullptr,       false },
    { pdfSize,          R, texts::ruleNames[2], always,       passed, Reads::Boxes,   judgePdfSize,     nullptr,       false },
    { pageBoxes,        R, texts::ruleNames[3], always,       passed, Reads::Boxes,   judgePageBoxes,   nullptr,       false },
    { trimSize,         R, texts::ruleNames[4], always,       passed, Reads::Boxes,   judgeTrimSize,    joinTrimSizes, true },
    { bleed,            R, texts::ruleNames[5], samplesShown, passed, Reads::Ink,     judgeBleed,       nullptr,       false },
    { unprintableBands, R, texts::ruleNames[6], bandsShown,   passed, Reads::Ink,     judgeBands,       nullptr,       true },
    { printableField,   R, texts::ruleNames[7], always,       passed, Reads::Ink,     judgePrintable,   nullptr,       true },
    { safeText,         R, texts::ruleNames[8], samplesShown, passed, Reads::Content, judgeSafeText,    nullptr,       true },
    { cropMarks,        R, texts::ruleNames[9], always,       passed, Reads::Ink,     judgeCropMarks,   nullptr,       false },
    { 0, I, texts::pinHoleFieldName, pinHoles, info,   Reads::File,    judgePinHoles,   nullptr,        false },
    { 0, I, texts::emptyPagesName,   always,   info,   Reads::Ink,     judgeEmptyPage,  nullptr,        false },
    { 0, A, texts::fontsName,        always,   advice, Reads::Content, judgeFonts,      joinFonts,      true },
    { 0, A, texts::colourSpaceName,  always,   advice, Reads::Content, judgeColours,    joinColours,    true },
    { 0, A, texts::totalInkName,     always,   advice, Reads::Ink,     judgeTotalInk,   joinTotalInk,   true },
    { 0, A, texts::resolutionName,   always,   advice, Reads::Content, judgeResolution, joinResolution, true },
};
// clang-format on

// Rules 1..count first, in their order and with their names; then the
// information, then the advice.
constexpr bool wellFormed()
{
    int rules = 0;
    Kind last = Kind::Rule;
    for (const Row &row : kRows) {
        // Relies on the values of Kind rising in the table's order: rules, information, advice.
        if (int(row.kind) < int(last))
            return false;
        last = row.kind;
        if (row.kind == Kind::Rule) {
            // The number must equal the row's place, because applies() in rules.h indexes the
            // table by number - 1. Names are compared as pointers, so a row has to use the
            // ruleNames entry itself, not a copy of its text.
            if (row.number != ++rules || row.name != texts::ruleNames[rules - 1] || row.clean != passed)
                return false;
        } else if (row.number != 0) {
            return false;
        }
        if (!row.applies || !row.judge)
            return false;
    }
    // Catches a rule missing at the end, which the checks row by row cannot see.
    return rules == count;
}
static_assert(wellFormed());
// Catches a surplus name, which wellFormed would never reach.
static_assert(std::size(texts::ruleNames) == std::size_t(count));

} // namespace

std::span<const Row> table()
{
    // The span views a constant array of static lifetime, so callers may keep it.
    return kRows;
}

} // namespace pdf_check::rules
