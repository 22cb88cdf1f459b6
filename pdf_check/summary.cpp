#include "pdf_check/summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "pdf_check/report_format.h"
#include "pdf_check/rules.h"
#include "pdf_check/texts.h"

namespace pdf_check::summary {

namespace {

namespace st = texts::summary;

// Whether text is pattern with each "{}" standing for any run of bytes: the
// rules fill their figures into their sentences, and the summary groups by
// the sentence they came from.
bool matches(std::string_view pattern, std::string_view text)
{
    const std::size_t hole = pattern.find("{}");
    if (hole == std::string_view::npos)
        return pattern == text;
    if (text.substr(0, hole) != pattern.substr(0, hole))
        return false;
    const std::string_view rest = pattern.substr(hole + 2);
    for (std::size_t from = hole; from <= text.size(); ++from)
        if (matches(rest, text.substr(from)))
            return true;
    return false;
}

// The first whole number in a text: "И ещё участков с краской: 17." gives 17.
int numberIn(const std::string &text)
{
    const std::size_t at = text.find_first_of("0123456789");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at);
}

// "3" for 3.0, "2,5" otherwise: a sentence says a whole figure without its
// decimal.
std::string figure(double value)
{
    std::string text = format::number(value, Unit::Mm);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ",0") == 0)
        text.resize(text.size() - 2);
    return text;
}

std::string counted(int n, const st::Noun &noun)
{
    const int tens = n % 100, ones = n % 10;
    const char *word = tens >= 11 && tens <= 14 ? noun.many
        : ones == 1                             ? noun.one
        : ones >= 2 && ones <= 4                ? noun.few
                                                : noun.many;
    return std::to_string(n) + " " + word;
}

const char *lineOf(Side side)
{
    switch (side) {
    case Side::Left:
        return st::leftLine;
    case Side::Right:
        return st::rightLine;
    case Side::Top:
        return st::topLine;
    case Side::Bottom:
        return st::bottomLine;
    case Side::None:
        break;
    }
    return "";
}

std::string sideWord(Side side)
{
    return nameOf(side).word;
}

std::string withoutStop(std::string text)
{
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// A figure with its unit, as every report writes it: "2,0 мм", "113 ppi".
std::string withUnit(double value, Unit unit)
{
    return format::figure(value, unit);
}

std::string requiredText(const Finding &f)
{
    if (!f.required)
        return {};
    const std::string value = withUnit(*f.required, f.unit);
    switch (f.bound) {
    case Bound::About:
        return value;
    case Bound::AtLeast:
        return texts::fill(st::atLeast, { value });
    case Bound::AtMost:
        return texts::fill(st::atMost, { value });
    case Bound::Reference:
        // Ink is told against its ceiling, resolution against its floor.
        return texts::fill(f.unit == Unit::Percent ? st::atMost : st::atLeast, { value });
    }
    return value;
}

void addPage(std::vector<int> &pages, int page)
{
    if (page > 0 && std::find(pages.begin(), pages.end(), page) == pages.end())
        pages.insert(std::upper_bound(pages.begin(), pages.end(), page), page);
}

// The sentence with the pages it concerns, where the file has several and
// the fault is not on all of them.
std::string onPages(const std::string &sentence, const std::vector<int> &pages, int pageCount)
{
    if (pageCount <= 1 || pages.empty() || int(pages.size()) == pageCount)
        return sentence;
    return texts::fill(st::onPages, { withoutStop(sentence), format::pageRanges(pages) }) + ".";
}

const char *const kBoxChain[] = { "TrimBox", "BleedBox", "CropBox", "MediaBox" };

// Findings of one rule that say the same thing, whatever their figures and
// their page: one kind, one side.
struct Kind {
    std::string key;
    Side side = Side::None;
    std::vector<const Finding *> items;
    std::vector<int> pages;
};

std::vector<Kind> kindsOf(const RuleResult &r, bool faults, std::string (*keyOf)(const Finding &))
{
    std::vector<Kind> kinds;
    for (const Finding &f : r.findings) {
        if (f.fault != faults)
            continue;
        const std::string key = keyOf(f);
        auto it = std::find_if(kinds.begin(), kinds.end(),
                               [&](const Kind &k) { return k.key == key && k.side == f.side; });
        if (it == kinds.end()) {
            kinds.push_back({ key, f.side, {}, {} });
            it = kinds.end() - 1;
        }
        it->items.push_back(&f);
        addPage(it->pages, f.page);
    }
    return kinds;
}

// The sentence a rule's finding was filled from, so that a glyph, a patch
// of ink or a stretch of the edge and the count of the rest group together.
std::string patternOf(const Finding &f)
{
    static const char *const patterns[] = {
        texts::inkInBand,
        texts::moreInBand,
        texts::shortBleed,
        texts::textTooClose,
        texts::moreText,
        texts::markMissing,
        texts::markTouches,
        texts::notInside,
        texts::trimDiffers,
        texts::rgbUsed,
        texts::fontNotEmbedded,
        texts::imageResolutionMagazine,
        texts::imageResolutionNewspaper,
    };
    for (const char *pattern : patterns)
        if (matches(pattern, f.text)) {
            // The count of the rest belongs with the items it continues.
            if (pattern == texts::moreInBand)
                return texts::inkInBand;
            if (pattern == texts::moreText)
                return texts::textTooClose;
            return pattern;
        }
    return f.text;
}

// The same kind, and for the boxes the same pair of boxes.
std::string textOf(const Finding &f)
{
    const std::string pattern = patternOf(f);
    return pattern == texts::notInside || pattern == texts::fontNotEmbedded ? f.text : pattern;
}

// How many items a finding stands for: the count of the rest, or itself.
int itemsOf(const Finding &f)
{
    return matches(texts::moreInBand, f.text) || matches(texts::moreText, f.text) ? numberIn(f.text) : 1;
}

// The text between the quotes of "Текст «…» ближе 5 мм к линии реза.".
std::string quotedText(const std::string &text)
{
    const std::string open = "«", close = "»";
    const std::size_t from = text.find(open);
    const std::size_t to = text.rfind(close);
    if (from == std::string::npos || to == std::string::npos || to < from + open.size())
        return {};
    return text.substr(from + open.size(), to - from - open.size());
}

const Finding *nearest(const Kind &kind)
{
    const Finding *best = nullptr;
    for (const Finding *f : kind.items)
        if (f->found && (!best || *f->found < *best->found))
            best = f;
    return best;
}

std::pair<std::string, std::string> trimFigures(const Report &report, const layout_rules::Conditions *conditions)
{
    if (conditions && conditions->widthFigure > 0 && conditions->heightFigure > 0)
        return { std::to_string(conditions->widthFigure), std::to_string(conditions->heightFigure) };
    for (const RuleResult &r : report.rules) {
        if (r.number != rules::trimSize)
            continue;
        std::string width, height;
        for (const Finding &f : r.findings) {
            if (f.text == texts::trimWidth && f.required)
                width = figure(*f.required);
            if (f.text == texts::trimHeight && f.required)
                height = figure(*f.required);
        }
        if (!width.empty() && !height.empty())
            return { width, height };
    }
    return {};
}

RectMm trimOf(const Report &report, int page)
{
    if (page >= 1 && page <= int(report.pages.size()))
        return report.pages[std::size_t(page) - 1].trim;
    return report.pages.empty() ? RectMm {} : report.pages.front().trim;
}

void actionsOf(const Report &report, const RuleResult &r, const layout_rules::Conditions *conditions,
               std::vector<Action> &out)
{
    const Explanation explanation = explanationOf(r.number);
    auto add = [&](std::string sentence, const std::vector<int> &pages) {
        sentence = onPages(sentence, pages, report.pageCount);
        for (const Action &a : out)
            if (a.sentence == sentence)
                return;
        out.push_back({ r.number, std::move(sentence), explanation });
    };
    const std::vector<Kind> kinds = kindsOf(r, true, textOf);
    for (const Kind &kind : kinds) {
        const Finding &first = *kind.items.front();
        const std::string side = sideWord(kind.side);
        const std::string pattern = patternOf(first);
        switch (r.number) {
        case rules::file:
            if (first.text == texts::printForbidden)
                add(st::allowPrint, {});
            break;
        case rules::trimDefined: {
            const auto [width, height] = trimFigures(report, conditions);
            add(width.empty() ? std::string(st::setTrimUnknown) : texts::fill(st::setTrim, { width, height }),
                kind.pages);
            break;
        }
        case rules::pdfSize:
            if (first.found && first.required)
                add(texts::fill(st::setPdfMargin, { side, figure(*first.required), figure(*first.found) }),
                    kind.pages);
            break;
        case rules::pageBoxes:
            if (pattern == texts::trimDiffers) {
                const RectMm t = trimOf(report, 1);
                add(texts::fill(st::sameTrim, { figure(t.width()), figure(t.height()) }), kind.pages);
                break;
            }
            for (std::size_t i = 0; i + 1 < std::size(kBoxChain); ++i) {
                if (first.text != texts::fill(texts::notInside, { kBoxChain[i], kBoxChain[i + 1] }))
                    continue;
                // One sentence per pair of boxes, its sides together, told
                // at the pair's first side.
                const auto firstOfPair = std::find_if(kinds.begin(), kinds.end(),
                                                      [&](const Kind &other) { return other.key == kind.key; });
                if (&*firstOfPair != &kind)
                    break;
                std::string sides;
                std::vector<int> pages;
                for (const Kind &other : kinds)
                    if (other.key == kind.key) {
                        sides += (sides.empty() ? "" : ", ") + sideWord(other.side);
                        for (int page : other.pages)
                            addPage(pages, page);
                    }
                add(texts::fill(st::nestBoxes, { kBoxChain[i], kBoxChain[i + 1], sides }), pages);
            }
            break;
        case rules::trimSize: {
            const RectMm t = trimOf(report, kind.pages.empty() ? 1 : kind.pages.front());
            const auto [width, height] = trimFigures(report, conditions);
            if (!width.empty())
                add(texts::fill(st::fixTrimSize, { width, height, figure(t.width()), figure(t.height()) }),
                    kind.pages);
            break;
        }
        case rules::bleed:
            if (first.text == texts::bleedBoxMissing || first.text == texts::bleedBoxInvalid
                || first.text == texts::bleedBoxInherited)
                add(texts::fill(st::setBleedBox, { figure(rules::bleedMm) }), kind.pages);
            else if (first.text == texts::bleedBox && first.found)
                add(texts::fill(st::widenBleedBox, { figure(rules::bleedMm), side, figure(*first.found) }),
                    kind.pages);
            else if (pattern == texts::shortBleed)
                add(texts::fill(st::extendBackground, { figure(rules::bleedMm), side }), kind.pages);
            break;
        case rules::unprintableBands:
            add(texts::fill(st::clearBand, { side }), kind.pages);
            break;
        case rules::printableField:
            if (first.found && first.required)
                add(texts::fill(first.text == texts::inkWidth ? st::narrowPrinted : st::lowerPrinted,
                                { figure(*first.required), figure(*first.found) }),
                    kind.pages);
            break;
        case rules::safeText: {
            const Finding *near = nearest(kind);
            if (!near)
                break;
            int items = 0;
            for (const Finding *f : kind.items)
                items += itemsOf(*f);
            const std::string required = figure(near->required.value_or(rules::safeTextMm));
            // A negative distance is text past the trim line: said as how far.
            const bool past = *near->found < 0;
            const std::string distance = figure(past ? -*near->found : *near->found);
            if (items == 1)
                add(texts::fill(past ? st::moveTextPast : st::moveText,
                                { quotedText(near->text), lineOf(kind.side), required, distance }),
                    kind.pages);
            else
                add(texts::fill(past ? st::moveTextsPast : st::moveTexts,
                                { lineOf(kind.side), required, counted(items, st::places), distance }),
                    kind.pages);
            break;
        }
        case rules::cropMarks:
            if (pattern == texts::markMissing)
                add(st::placeMarks, kind.pages);
            else if (pattern == texts::markTouches)
                add(texts::fill(st::moveMarks, { figure(rules::kMarkGap) }), kind.pages);
            break;
        default:
            break;
        }
    }
}

// The corner of "Нет метки реза у угла сверху слева (горизонтальная).".
std::string cornerOf(const std::string &text)
{
    return text.substr(0, text.find(" ("));
}

std::string rgbKinds(const std::vector<const Finding *> &items)
{
    std::vector<std::string> names;
    for (const Finding *f : items) {
        const std::string use = f->text.substr(std::min(f->text.size(), std::string("RGB: ").size()));
        const char *name = st::otherRgb;
        for (const st::RgbKind &kind : st::rgbKinds)
            if (use.rfind(kind.starts, 0) == 0) {
                name = kind.name;
                break;
            }
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

// "{what} — 27 участков, стр. 3, 11, 20", or without the count, or without
// the pages for the file as a whole.
std::string rowText(const std::string &what, int count, const st::Noun *noun, const std::vector<int> &pages)
{
    const std::string ranges = format::pageRanges(pages);
    if (noun && count > 0 && !pages.empty())
        return texts::fill(st::rowWithCount, { what, counted(count, *noun), ranges });
    if (!pages.empty())
        return texts::fill(st::rowWithPages, { what, ranges });
    return what;
}

void faultRows(const Report &report, const RuleResult &r, std::vector<Row> &out)
{
    for (const Kind &kind : kindsOf(r, true, textOf)) {
        const Finding &first = *kind.items.front();
        const std::string pattern = patternOf(first);
        const std::string side = sideWord(kind.side);
        Row row;
        row.severity = Severity::Fault;
        row.rule = r.number;
        row.pages = kind.pages;
        row.explanation = explanationOf(r.number);
        const st::Noun *noun = nullptr;
        std::string what;
        const Finding *shown = &first;
        if (pattern == texts::inkInBand) {
            what = texts::fill(st::inkInBand, { side });
            noun = &st::areas;
        } else if (pattern == texts::shortBleed) {
            what = texts::fill(st::shortBleed, { side });
            noun = &st::places;
            shown = nearest(kind) ? nearest(kind) : &first;
        } else if (pattern == texts::textTooClose) {
            what = texts::fill(st::textTooClose, { figure(rules::safeTextMm), side });
            noun = &st::places;
            shown = nearest(kind) ? nearest(kind) : &first;
        } else if (pattern == texts::markMissing || pattern == texts::markTouches) {
            what = pattern == texts::markMissing ? st::marksMissing : st::marksTooClose;
            noun = &st::corners;
            shown = nearest(kind) ? nearest(kind) : &first;
        } else {
            what = withoutStop(first.text);
            if (!side.empty())
                what += " " + side;
        }
        // Items: the corners of marks counted once a page, the rest as the
        // rules found them.
        if (noun == &st::corners) {
            std::set<std::pair<int, std::string>> corners;
            for (const Finding *f : kind.items)
                corners.insert({ f->page, cornerOf(f->text) });
            row.count = int(corners.size());
        } else {
            for (const Finding *f : kind.items)
                row.count += itemsOf(*f);
        }
        if (shown->found) {
            row.found = withUnit(*shown->found, shown->unit);
            row.required = requiredText(*shown);
        }
        for (const Finding *f : kind.items)
            if (f->where) {
                row.where = f->where;
                row.pages.erase(std::remove(row.pages.begin(), row.pages.end(), f->page), row.pages.end());
                row.pages.insert(row.pages.begin(), f->page); // the place is on pages.front()
                std::sort(row.pages.begin() + 1, row.pages.end());
                break;
            }
        row.text = rowText(what, row.count, noun, kind.pages);
        out.push_back(std::move(row));
        (void)report;
    }
}

Row toldRow(Severity severity, int rule, const std::string &what, const Kind &kind)
{
    Row row;
    row.severity = severity;
    row.rule = rule;
    row.pages = kind.pages;
    row.count = int(kind.items.size());
    row.text = rowText(what, 0, nullptr, kind.pages);
    const Finding &first = *kind.items.front();
    if (first.found) {
        row.found = withUnit(*first.found, first.unit);
        row.required = requiredText(first);
    }
    if (first.where)
        row.where = first.where;
    return row;
}

void adviceRows(const Report &report, const RuleResult &r, std::vector<Row> &advice, std::vector<Row> &information)
{
    const std::vector<Kind> kinds = kindsOf(r, false, textOf);
    for (const Kind &kind : kinds) {
        const Finding &first = *kind.items.front();
        const std::string pattern = patternOf(first);
        if (pattern == texts::rgbUsed)
            continue; // one row for all of them, below
        if (pattern == texts::imageResolutionMagazine || pattern == texts::imageResolutionNewspaper) {
            // One row per image below the reference, by its size and place,
            // the same image on several pages once; one row for the rest.
            struct Image {
                std::string name;
                const Finding *finding;
                std::vector<int> pages;
            };
            std::vector<Image> low;
            Kind good { pattern, kind.side, {}, {} };
            // Drawn at a scale that gives no figure: neither below nor above.
            Kind unmeasured { pattern, kind.side, {}, {} };
            for (const Finding *f : kind.items) {
                if (!f->found) {
                    unmeasured.items.push_back(f);
                    addPage(unmeasured.pages, f->page);
                    continue;
                }
                const bool below = f->required && format::rounded(*f->found, f->unit) < *f->required;
                if (!below) {
                    good.items.push_back(f);
                    addPage(good.pages, f->page);
                    continue;
                }
                const std::string name = f->where ? objectName(*f->where, trimOf(report, f->page))
                                                  : std::string(texts::resolutionName);
                const std::string found = withUnit(*f->found, f->unit);
                auto it = std::find_if(low.begin(), low.end(), [&](const Image &i) {
                    return i.name == name && withUnit(*i.finding->found, i.finding->unit) == found;
                });
                if (it == low.end())
                    low.push_back({ name, f, { f->page } });
                else
                    addPage(it->pages, f->page);
            }
            for (const Image &image : low) {
                Kind one { pattern, kind.side, { image.finding }, image.pages };
                Row row = toldRow(Severity::Advice, r.number, texts::fill(st::lowResolution, { image.name }), one);
                row.where = image.finding->where;
                advice.push_back(std::move(row));
            }
            for (const auto &[kindOf, text] : { std::pair { &unmeasured, st::unmeasuredResolution },
                                                std::pair { &good, st::goodResolution } }) {
                if (kindOf->items.empty())
                    continue;
                Row row = toldRow(Severity::Information, r.number, text, *kindOf);
                row.found.clear();
                row.required.clear();
                row.where.reset();
                information.push_back(std::move(row));
            }
            continue;
        }
        if (pattern == texts::fontNotEmbedded) {
            advice.push_back(toldRow(Severity::Advice, r.number, withoutStop(first.text), kind));
            continue;
        }
        if (first.bound == Bound::Reference && first.unit == Unit::Percent) {
            // The total of inks: the pages past the reference as one row
            // with the largest found.
            const Finding *largest = &first;
            for (const Finding *f : kind.items)
                if (f->found && (!largest->found || *f->found > *largest->found))
                    largest = f;
            Kind one = kind;
            one.items.insert(one.items.begin(), largest);
            const std::string what = withoutStop(first.text.substr(0, first.text.find(';')));
            const bool past = largest->found && largest->required && *largest->found > *largest->required;
            Row row = toldRow(past ? Severity::Advice : Severity::Information, r.number, what, one);
            row.pages.erase(std::remove(row.pages.begin(), row.pages.end(), largest->page), row.pages.end());
            row.pages.insert(row.pages.begin(), largest->page);
            std::sort(row.pages.begin() + 1, row.pages.end());
            (past ? advice : information).push_back(std::move(row));
            continue;
        }
        if (first.text.empty())
            continue;
        information.push_back(toldRow(Severity::Information, r.number, withoutStop(first.text), kind));
    }
    std::vector<const Finding *> rgb;
    Kind rgbKind;
    for (const Kind &kind : kinds)
        if (patternOf(*kind.items.front()) == texts::rgbUsed)
            for (const Finding *f : kind.items) {
                rgb.push_back(f);
                addPage(rgbKind.pages, f->page);
            }
    if (!rgb.empty()) {
        rgbKind.items = rgb;
        advice.push_back(toldRow(Severity::Advice, r.number, texts::fill(st::rgbRow, { rgbKinds(rgb) }), rgbKind));
    }
}

} // namespace

const char *helpButton(Explanation explanation)
{
    switch (explanation) {
    case Explanation::PdfSize:
        return "XpB1";
    case Explanation::TrimFormat:
        return "XpB2";
    case Explanation::PrintableField:
        return "XpB3";
    case Explanation::CropMarks:
        return "XpB4";
    case Explanation::UnprintableField:
        return "XpB8";
    case Explanation::PinHoleField:
        return "XpB9";
    case Explanation::SignificantText:
        return "XpB10";
    case Explanation::Bleed:
        return "XpB11";
    case Explanation::None:
        break;
    }
    return "";
}

Explanation explanationOf(int rule)
{
    switch (rule) {
    case rules::trimDefined:
    case rules::trimSize:
        return Explanation::TrimFormat;
    case rules::pdfSize:
    case rules::pageBoxes:
        return Explanation::PdfSize;
    case rules::bleed:
        return Explanation::Bleed;
    case rules::unprintableBands:
        return Explanation::UnprintableField;
    case rules::printableField:
        return Explanation::PrintableField;
    case rules::safeText:
        return Explanation::SignificantText;
    case rules::cropMarks:
        return Explanation::CropMarks;
    default:
        return Explanation::None;
    }
}

int adviceCount(const Report &report)
{
    int count = 0;
    for (const RuleResult &r : report.rules) {
        if (r.number != 0 || r.verdict != Verdict::Advice)
            continue;
        const bool asks = std::any_of(r.findings.begin(), r.findings.end(), [](const Finding &f) {
            if (matches(texts::fontNotEmbedded, f.text) || matches(texts::rgbUsed, f.text))
                return true;
            if (f.bound != Bound::Reference || !f.found || !f.required)
                return false;
            const double found = format::rounded(*f.found, f.unit);
            return f.unit == Unit::Percent ? found > *f.required : found < *f.required;
        });
        count += asks;
    }
    return count;
}

std::string verdictLine(const Report &report)
{
    // Not checked, or nothing failed but a page was not judged whole: the
    // verdict every report says, never "all hold".
    if (!report.checked || (report.failedCount() == 0 && !report.passed()))
        return format::verdict(report);
    const std::string failed = std::to_string(report.failedCount());
    const std::string advice = std::to_string(adviceCount(report));
    if (report.failedCount() == 0)
        return adviceCount(report) == 0 ? std::string(texts::allVerdictsHold)
                                        : texts::fill(st::holdAndAdvice, { advice });
    return adviceCount(report) == 0 ? texts::fill(st::failedOnly, { failed })
                                    : texts::fill(st::failedAndAdvice, { failed, advice });
}

std::vector<Action> whatToDo(const Report &report, const layout_rules::Conditions *conditions)
{
    std::vector<Action> actions;
    if (!report.checked)
        return actions;
    for (const RuleResult &r : report.rules)
        if (r.number > 0 && r.verdict == Verdict::Failed)
            actionsOf(report, r, conditions, actions);
    // They quote the file's own text, which every reader shows as it is.
    for (Action &action : actions)
        action.sentence = format::oneLine(action.sentence);
    return actions;
}

std::vector<Row> rows(const Report &report)
{
    std::vector<Row> faults, advice, information;
    Row held;
    held.severity = Severity::Holds;
    if (!report.checked)
        return {};
    for (const RuleResult &r : report.rules) {
        if (r.number > 0 && r.verdict == Verdict::Failed)
            faultRows(report, r, faults);
        if (r.number > 0 && r.verdict == Verdict::Passed)
            held.held.push_back(r.name);
        if (r.verdict != Verdict::NotApplicable)
            adviceRows(report, r, advice, information);
    }
    // Notes of the file and of its pages, each with its pages.
    RuleResult notes;
    std::vector<std::string> told = fixLines(report);
    told.insert(told.end(), report.notes.begin(), report.notes.end());
    for (const std::string &text : told) {
        Finding f;
        f.text = text;
        f.fault = false;
        notes.findings.push_back(f);
    }
    for (std::size_t i = 0; i < report.pages.size(); ++i)
        for (const std::string &text : report.pages[i].notes) {
            Finding f;
            f.page = int(i) + 1;
            f.text = text;
            f.fault = false;
            notes.findings.push_back(f);
        }
    adviceRows(report, notes, advice, information);

    std::vector<Row> out = std::move(faults);
    out.insert(out.end(), advice.begin(), advice.end());
    out.insert(out.end(), information.begin(), information.end());
    if (!held.held.empty()) {
        held.count = int(held.held.size());
        held.text = texts::fill(st::heldRow, { counted(held.count, st::conditions) });
        out.push_back(std::move(held));
    }
    return out;
}

std::string objectName(const RectMm &box, const RectMm &page)
{
    const double x = (box.left + box.right) / 2, y = (box.bottom + box.top) / 2;
    const double w = std::max(page.width(), 1e-9), h = std::max(page.height(), 1e-9);
    const int column = std::clamp(int((x - page.left) / w * 3), 0, 2);
    const int row = std::clamp(int((page.top - y) / h * 3), 0, 2);
    const char *rows[] = { st::upper, st::middle, st::lower };
    const char *columns[] = { st::atLeft, st::atCentre, st::atRight };
    const std::string place = row == 1 && column == 1 ? std::string(st::centre)
                                                      : std::string(rows[row]) + " " + columns[column];
    auto whole = [](double v) { return std::to_string(long(std::lround(v))); };
    return texts::fill(st::image, { whole(box.width()), whole(box.height()), place });
}

} // namespace pdf_check::summary
