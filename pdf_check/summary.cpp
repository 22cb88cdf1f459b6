#include "pdf_check/summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "pdf_check/check_values.h"
#include "pdf_check/findings.h"
#include "pdf_check/report_format.h"
#include "pdf_check/rules.h"
#include "pdf_check/template.h"
#include "pdf_check/texts.h"

namespace pdf_check::summary {

namespace {

namespace st = texts::summary;

// "3" for 3.0, "2,5" otherwise: a sentence says a whole figure without its
// decimal.
std::string figure(double value)
{
    std::string text = format::number(value, Unit::Mm);
    // The zero is cut only as the last decimal, so "10,0" becomes "10" while "2,5" stays as it is.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ",0") == 0)
        text.resize(text.size() - 2);
    return text;
}

// Picks the Russian noun form for a number. The last two digits are tested first, because 11 to 14
// take the "many" form whatever their last digit: 1 and 21 take "one", 3 and 22 take "few", and 0,
// 5, 12 and 112 take "many".
std::string counted(int n, const st::Noun &noun)
{
    const int tens = n % 100, ones = n % 10;
    const char *word = tens >= 11 && tens <= 14 ? noun.many
        : ones == 1                             ? noun.one
        : ones >= 2 && ones <= 4                ? noun.few
                                                : noun.many;
    return std::to_string(n) + " " + word;
}

// The name of the trim line on a side, for the sentences about text. A finding with no side gives
// an empty string, not a null pointer, so the result can be filled into a sentence.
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

// Takes off one closing full stop, so that pages or a side can be added after the sentence.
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

// Words the limit according to how the finding is bound to it: as a plain value, "at least" or "at
// most". A finding without a limit gives an empty string.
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

// Keeps the list ascending and free of duplicates; onPages relies on this when it compares the
// list's size with the page count. A page of zero or less is not recorded, so a kind made only of
// such findings has an empty list and its sentence names no pages.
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
    // The full stop is moved behind the page list: taken off the sentence first, then put back at
    // the end.
    return texts::fill(st::onPages, { withoutStop(sentence), format::pageRanges(pages) }) + ".";
}

// The kinds whose findings are items of one fault, each listed or counted
// in the rest, and the noun a row counts them by.
const st::Noun *itemNoun(FindingKind kind)
{
    switch (kind) {
    case FindingKind::InkInBand:
        return &st::areas;
    case FindingKind::ArtworkShort:
    case FindingKind::TextNearTrim:
        return &st::places;
    case FindingKind::MarkMissing:
    case FindingKind::MarkTooClose:
        return &st::corners;
    default:
        return nullptr;
    }
}

// Findings of one rule that say the same thing, whatever their figures and
// their page: one kind, one side, one pair of boxes; a told finding also by
// what it says, a font by its name.
struct Group {
    std::vector<const Finding *> items;
    std::vector<int> pages;
    const Finding &first() const { return *items.front(); }
};

bool isAny(FindingKind kind, std::initializer_list<FindingKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Faults of one kind on several sides that are one fault of the page: its
// margin, its bleed, its boxes. Ink in a band or text by a trim line stays
// with its side: each is a place of its own.
bool mergesSides(FindingKind kind)
{
    return isAny(kind,
                 { FindingKind::PdfMargin, FindingKind::BleedBoxShort, FindingKind::ArtworkShort,
                   FindingKind::BoxNotInside });
}

bool sameGroup(const Finding &a, const Finding &b)
{
    if (a.kind != b.kind || (a.side != b.side && !mergesSides(a.kind)) || a.boxes != b.boxes)
        return false;
    if (itemNoun(a.kind) || a.fault)
        return true;
    switch (a.kind) {
    case FindingKind::ImageResolution:
    case FindingKind::RgbUsed:
    case FindingKind::TotalInk:
        return true; // grouped further by their rows
    default:
        return sameStatement(a, b);
    }
}

std::vector<Group> groupsOf(const RuleResult &r, bool faults)
{
    std::vector<Group> groups;
    for (const Finding &f : r.findings) {
        if (f.fault != faults)
            continue;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group &g) { return sameGroup(g.first(), f); });
        if (it == groups.end()) {
            groups.push_back({});
            it = groups.end() - 1;
        }
        it->items.push_back(&f);
        addPage(it->pages, f.page);
    }
    return groups;
}

// How many items a group stands for: a listed item is one, the rest its
// count; the corners of marks once a page.
int itemCount(const Group &g)
{
    if (itemNoun(g.first().kind) == &st::corners) {
        std::set<std::tuple<int, int, int>> corners;
        for (const Finding *f : g.items) {
            const Corner c = f->corner.value_or(Corner {});
            corners.insert({ f->page, int(c.vertical), int(c.horizontal) });
        }
        return int(corners.size());
    }
    int count = 0;
    for (const Finding *f : g.items)
        count += f->rest ? f->count : 1;
    return count;
}

const Finding *nearest(const Group &g)
{
    const Finding *best = nullptr;
    for (const Finding *f : g.items)
        if (f->found && (!best || *f->found < *best->found))
            best = f;
    return best;
}

// Pages count from 1. A page outside the report falls back to the first page's trim, and a report
// without pages gives an empty rectangle.
RectMm trimOf(const Report &report, int page)
{
    if (page >= 1 && page <= int(report.pages.size()))
        return report.pages[std::size_t(page) - 1].trim;
    return report.pages.empty() ? RectMm {} : report.pages.front().trim;
}

// Each side of a group with its finding furthest from the requirement, in
// the order left, right, top, bottom; only those that need required, when
// it is given.
using SideFigures = std::vector<std::pair<Side, const Finding *>>;
SideFigures worstBySide(const Group &group, std::optional<double> required = std::nullopt)
{
    SideFigures out;
    for (Side side : { Side::Left, Side::Right, Side::Top, Side::Bottom }) {
        const Finding *worst = nullptr;
        for (const Finding *f : group.items) {
            if (f->side != side || (required && f->required != required))
                continue;
            auto off = [](const Finding *x) {
                return x->found && x->required ? std::abs(*x->found - *x->required) : 0;
            };
            if (!worst || off(f) > off(worst))
                worst = f;
        }
        if (worst)
            out.push_back({ side, worst });
    }
    return out;
}

// The requirements of a group, each once, as said.
std::vector<double> requiredOf(const Group &group)
{
    std::vector<double> out;
    for (const Finding *f : group.items)
        if (f->required
            && std::none_of(out.begin(), out.end(), [&](double r) { return figure(r) == figure(*f->required); }))
            out.push_back(*f->required);
    return out;
}

// "с каждой стороны", "слева и справа", "слева, справа и сверху".
std::string sidesPhrase(const SideFigures &sides)
{
    if (sides.size() == 4)
        return st::everySide;
    std::string out;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (i > 0)
            out += i + 1 == sides.size() ? st::andWord : ", ";
        out += sideWord(sides[i].first);
    }
    return out;
}

// "3 мм" where every side reads the same, else "слева 3 мм, справа 5 мм";
// as a row shows figures ("3,0 мм") or as a sentence says them ("3 мм").
std::string foundPhrase(const SideFigures &sides, Unit unit, bool asRow)
{
    auto shown = [&](double v) { return asRow ? withUnit(v, unit) : figure(v) + " " + nameOf(unit).word; };
    std::vector<std::string> each;
    for (const auto &[side, f] : sides)
        each.push_back(f->found ? shown(*f->found) : std::string(texts::noFigure));
    if (std::all_of(each.begin(), each.end(), [&](const std::string &e) { return e == each.front(); }))
        return each.empty() ? std::string() : each.front();
    std::string out;
    for (std::size_t i = 0; i < sides.size(); ++i)
        out += (i ? ", " : "") + sideWord(sides[i].first) + " " + each[i];
    return out;
}

void actionsOf(const Report &report, const RuleResult &r, const layout_rules::Conditions &conditions,
               std::vector<Action> &out)
{
    const Explanation explanation = explanationOf(r.number);
    // A sentence said for several groups is said once, with all their pages.
    FindingKind kind = FindingKind::PageCount;
    auto add = [&](std::string sentence, const std::vector<int> &pages) {
        auto same = std::find_if(out.begin(), out.end(), [&](const Action &a) { return a.sentence == sentence; });
        if (same == out.end()) {
            out.push_back({ r.number, std::move(sentence), explanation, pages, kind });
            return;
        }
        if (same->pages.empty() || pages.empty()) {
            same->pages.clear();
            return;
        }
        for (int page : pages)
            addPage(same->pages, page);
    };
    // The house's trim for the selection, as the template has it.
    const TrimSize trim = proposedTrim(conditions);
    const std::string width = figure(trim.width), height = figure(trim.height);
    const std::vector<Group> groups = groupsOf(r, true);
    for (const Group &group : groups) {
        const Finding &first = group.first();
        const std::string side = sideWord(first.side);
        kind = first.kind;
        using K = FindingKind;
        switch (first.kind) {
        case K::PrintForbidden:
            add(st::allowPrint, {});
            break;
        case K::TrimMissing:
        case K::TrimInvalid:
        case K::TrimInherited:
        case K::TrimIsMedia:
            add(trim.width > 0 && trim.height > 0 ? texts::fill(st::setTrim, { width, height })
                                                  : std::string(st::setTrimUnknown),
                group.pages);
            break;
        case K::PdfMargin:
            // One sentence for the sides that need one margin.
            for (const double required : requiredOf(group))
                if (const SideFigures sides = worstBySide(group, required); sides.size() == 4)
                    add(texts::fill(st::setPdfMarginEverySide,
                                    { figure(required), foundPhrase(sides, Unit::Mm, false) }),
                        group.pages);
                else if (!sides.empty())
                    add(texts::fill(st::setPdfMargin,
                                    { sidesPhrase(sides), figure(required), foundPhrase(sides, Unit::Mm, false) }),
                        group.pages);
            break;
        case K::TrimDiffers: {
            const RectMm t = trimOf(report, 1);
            add(texts::fill(st::sameTrim, { figure(t.width()), figure(t.height()) }), group.pages);
            break;
        }
        case K::BoxNotInside:
            // One sentence per pair of boxes, its sides together.
            if (first.boxes)
                add(texts::fill(st::nestBoxes,
                                { keyOf(first.boxes->first), keyOf(first.boxes->second),
                                  sidesPhrase(worstBySide(group)) }),
                    group.pages);
            break;
        case K::TrimWidth:
        case K::TrimHeight: {
            const RectMm t = trimOf(report, group.pages.empty() ? 1 : group.pages.front());
            add(texts::fill(st::fixTrimSize, { width, height, figure(t.width()), figure(t.height()) }),
                group.pages);
            break;
        }
        case K::BleedBoxMissing:
        case K::BleedBoxInvalid:
        case K::BleedBoxInherited:
            add(texts::fill(st::setBleedBox, { figure(rules::bleedMm) }), group.pages);
            break;
        case K::BleedBoxShort:
            if (const SideFigures sides = worstBySide(group); !sides.empty())
                add(texts::fill(
                        st::widenBleedBox,
                        { figure(rules::bleedMm), sidesPhrase(sides), foundPhrase(sides, Unit::Mm, false) }),
                    group.pages);
            break;
        case K::ArtworkShort:
            add(texts::fill(st::extendBackground, { figure(rules::bleedMm), sidesPhrase(worstBySide(group)) }),
                group.pages);
            break;
        case K::InkInBand:
            add(texts::fill(st::clearBand, { side }), group.pages);
            break;
        case K::InkWidth:
        case K::InkHeight:
            if (first.found && first.required)
                add(texts::fill(first.kind == K::InkWidth ? st::narrowPrinted : st::lowerPrinted,
                                { figure(*first.required), figure(*first.found) }),
                    group.pages);
            break;
        case K::TextNearTrim: {
            const Finding *near = nearest(group);
            if (!near)
                break;
            const int items = itemCount(group);
            const std::string required = figure(near->required.value_or(rules::safeTextMm));
            // A negative distance is text past the trim line: said as how far.
            const bool past = *near->found < 0;
            const std::string distance = figure(past ? -*near->found : *near->found);
            if (items == 1)
                add(texts::fill(past ? st::moveTextPast : st::moveText,
                                { near->subject, lineOf(first.side), required, distance }),
                    group.pages);
            else
                add(texts::fill(past ? st::moveTextsPast : st::moveTexts,
                                { lineOf(first.side), required, counted(items, st::places), distance }),
                    group.pages);
            break;
        }
        case K::MarkMissing:
            add(st::placeMarks, group.pages);
            break;
        case K::MarkTooClose:
            add(texts::fill(st::moveMarks, { figure(rules::kMarkGap) }), group.pages);
            break;
        default:
            break;
        }
    }
}

std::string rgbKinds(const std::vector<const Finding *> &items)
{
    std::vector<const char *> names;
    for (const Finding *f : items) {
        const char *name = objectPlural(f->object);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::string out;
    for (const char *name : names)
        out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// "{what} — 27 участков, стр. 3, 11, 20", or without the count, or without
// the pages for the file as a whole.
std::string rowText(const std::string &what, int count, const st::Noun *noun, const std::vector<int> &pages)
{
    const std::string ranges = format::pageRanges(pages);
    // A count is worded only together with pages. Without pages the text is the bare statement,
    // even when a count was passed.
    if (noun && count > 0 && !pages.empty())
        return texts::fill(st::rowWithCount, { what, counted(count, *noun), ranges });
    if (!pages.empty())
        return texts::fill(st::rowWithPages, { what, ranges });
    return what;
}

// The row's pages with the page of its place first.
void placeFirst(Row &row, int page)
{
    row.pages.erase(std::remove(row.pages.begin(), row.pages.end(), page), row.pages.end());
    row.pages.insert(row.pages.begin(), page);
    std::sort(row.pages.begin() + 1, row.pages.end());
}

void faultRows(const RuleResult &r, std::vector<Row> &out)
{
    for (const Group &group : groupsOf(r, true)) {
        const Finding &first = group.first();
        const SideFigures sides = worstBySide(group);
        const std::string side = mergesSides(first.kind) ? sidesPhrase(sides) : sideWord(first.side);
        Row row;
        row.severity = Severity::Fault;
        row.rule = r.number;
        row.kind = first.kind;
        row.pages = group.pages;
        row.explanation = explanationOf(r.number);
        const st::Noun *noun = itemNoun(first.kind);
        std::string what;
        const Finding *shown = &first;
        switch (first.kind) {
        case FindingKind::InkInBand:
            what = texts::fill(st::inkInBand, { side });
            break;
        case FindingKind::ArtworkShort:
            what = texts::fill(st::shortBleed, { side });
            break;
        case FindingKind::TextNearTrim:
            what = texts::fill(st::textTooClose, { figure(rules::safeTextMm), side });
            break;
        case FindingKind::MarkMissing:
            what = st::marksMissing;
            break;
        case FindingKind::MarkTooClose:
            what = st::marksTooClose;
            break;
        default:
            what = withoutStop(sentence(first));
            if (!side.empty())
                what += " " + side;
            break;
        }
        if (noun && noun != &st::areas && nearest(group))
            shown = nearest(group);
        row.count = noun ? itemCount(group) : int(group.items.size());
        if (mergesSides(first.kind) && sides.size() > 1 && sides.front().second->found) {
            // The figures of each side, or one for all where they read the same.
            shown = sides.front().second;
            row.found = foundPhrase(sides, shown->unit, true);
            row.required = requiredText(*shown);
            row.measure = std::string(texts::foundWord) + " " + row.found;
            if (shown->required)
                row.measure += std::string(", ") + nameOf(shown->bound).word + " "
                    + withUnit(*shown->required, shown->unit);
        } else if (shown->found) {
            row.found = withUnit(*shown->found, shown->unit);
            row.required = requiredText(*shown);
            row.measure = format::measure(*shown);
        }
        row.ruleName = r.name;
        row.what = what;
        for (const Finding *f : group.items)
            if (f->where) {
                row.where = f->where;
                placeFirst(row, f->page);
                break;
            }
        if (noun && row.count > 0)
            row.counted = counted(row.count, *noun);
        if (first.kind == FindingKind::TextNearTrim)
            for (const Finding *f : group.items)
                if (!f->rest
                    && std::find(row.subjects.begin(), row.subjects.end(), f->subject) == row.subjects.end())
                    row.subjects.push_back(f->subject);
        row.text = rowText(what, row.count, noun, group.pages);
        out.push_back(std::move(row));
    }
}

Row toldRow(Severity severity, const RuleResult &r, const std::string &what, const Group &group)
{
    Row row;
    row.severity = severity;
    row.rule = r.number;
    row.kind = group.first().kind;
    row.pages = group.pages;
    row.count = int(group.items.size());
    row.what = what;
    row.ruleName = r.name;
    row.text = rowText(what, 0, nullptr, group.pages);
    const Finding &first = group.first();
    if (first.found) {
        row.found = withUnit(*first.found, first.unit);
        row.required = requiredText(first);
        row.measure = format::measure(first);
    }
    if (first.where)
        row.where = first.where;
    return row;
}

void resolutionRows(const Report &report, const RuleResult &r, const Group &group, std::vector<Row> &advice,
                    std::vector<Row> &information)
{
    // One row per image below the reference, by its size and place, the
    // same image on several pages once; one row for the rest.
    struct Image {
        const Finding *finding;
        std::vector<int> pages;
    };
    std::vector<Image> low;
    Group good, unmeasured; // unmeasured: drawn at a scale that gives no figure
    for (const Finding *f : group.items) {
        if (!f->found || !std::isfinite(*f->found)) {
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
        // An image that prints wrong has its own row.
        if (std::any_of(r.findings.begin(), r.findings.end(), [&](const Finding &other) {
                return isAny(other.kind, { FindingKind::ContoneTooCoarse, FindingKind::BitmapTooCoarse })
                    && other.severity == Level::Error && other.page == f->page && other.where == f->where;
            }))
            continue;
        const std::string found = withUnit(*f->found, f->unit);
        auto it = std::find_if(low.begin(), low.end(), [&](const Image &i) {
            return i.finding->subject == f->subject && withUnit(*i.finding->found, i.finding->unit) == found;
        });
        if (it == low.end())
            low.push_back({ f, { f->page } });
        else
            addPage(it->pages, f->page);
    }
    (void)report;
    for (const Image &image : low) {
        const Group one { { image.finding }, image.pages };
        Row row = toldRow(Severity::Advice, r, texts::fill(st::lowResolution, { image.finding->subject }), one);
        row.where = image.finding->where;
        advice.push_back(std::move(row));
    }
    for (const auto &[kindOf, text] :
         { std::pair { &unmeasured, st::unmeasuredResolution }, std::pair { &good, st::goodResolution } }) {
        if (kindOf->items.empty())
            continue;
        Row row = toldRow(Severity::Information, r, text, *kindOf);
        row.found.clear();
        row.required.clear();
        row.measure.clear();
        row.where.reset();
        information.push_back(std::move(row));
    }
}

void adviceRows(const Report &report, const RuleResult &r, std::vector<Row> &printsWrong, std::vector<Row> &advice,
                std::vector<Row> &information)
{
    const std::vector<Group> groups = groupsOf(r, false);
    for (const Group &group : groups) {
        const Finding &first = group.first();
        switch (first.kind) {
        case FindingKind::RgbUsed: {
            // One row for every use of RGB, by what it is used for.
            Row row = toldRow(Severity::Advice, r, texts::fill(st::rgbRow, { rgbKinds(group.items) }), group);
            row.found.clear();
            row.required.clear();
            row.measure.clear();
            advice.push_back(std::move(row));
            break;
        }
        case FindingKind::ImageResolution:
            resolutionRows(report, r, group, advice, information);
            break;
        case FindingKind::FontNotEmbedded:
            advice.push_back(toldRow(Severity::Advice, r, withoutStop(sentence(first)), group));
            break;
        case FindingKind::SpotColour:
            printsWrong.push_back(
                toldRow(Severity::PrintsWrong, r, texts::fill(st::spotRow, { first.subject }), group));
            break;
        case FindingKind::ContoneTooCoarse:
        case FindingKind::BitmapTooCoarse: {
            const bool error = first.severity == Level::Error;
            const char *what = first.kind == FindingKind::ContoneTooCoarse ? st::coarseContoneRow
                                                                           : st::coarseBitmapRow;
            (error ? printsWrong : advice)
                .push_back(toldRow(error ? Severity::PrintsWrong : Severity::Advice, r,
                                   texts::fill(what, { first.subject }), group));
            break;
        }
        case FindingKind::TotalInk: {
            // The pages past the reference as one row with the largest found.
            const Finding *largest = &first;
            for (const Finding *f : group.items)
                if (f->found && (!largest->found || *f->found > *largest->found))
                    largest = f;
            Group one = group;
            one.items.insert(one.items.begin(), largest);
            const std::string what = st::totalInkRow;
            const bool past = rules::totalInkPast(*largest);
            Row row = toldRow(past ? Severity::Advice : Severity::Information, r, what, one);
            placeFirst(row, largest->page);
            (past ? advice : information).push_back(std::move(row));
            break;
        }
        default:
            information.push_back(toldRow(Severity::Information, r, withoutStop(sentence(first)), group));
            break;
        }
    }
}

// Notes of the file and of its pages, each with its pages: told as they are.
void noteRows(const Report &report, std::vector<Row> &information)
{
    std::vector<std::pair<std::string, std::vector<int>>> notes;
    auto note = [&](const std::string &text, int page) {
        auto it = std::find_if(notes.begin(), notes.end(), [&](const auto &n) { return n.first == text; });
        if (it == notes.end()) {
            notes.push_back({ text, {} });
            it = notes.end() - 1;
        }
        addPage(it->second, page);
    };
    // A copy's fixes first: what was done to the file comes before how it reads.
    for (const std::string &text : fixLines(report))
        note(text, 0);
    for (const std::string &text : report.notes)
        note(text, 0);
    for (std::size_t i = 0; i < report.pages.size(); ++i)
        for (const std::string &text : report.pages[i].notes)
            note(text, int(i) + 1);
    for (const auto &[text, pages] : notes) {
        if (text.empty())
            continue;
        Row row;
        row.severity = Severity::Information;
        row.pages = pages;
        row.count = 1;
        row.what = withoutStop(text);
        row.text = rowText(row.what, 0, nullptr, pages);
        information.push_back(std::move(row));
    }
}

} // namespace

// The button belonging to an explanation, or an empty string when there is none. The switch has no
// default, so a compiler that warns about unhandled values can point to a newly added explanation.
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

// Several rules may share one explanation, as the two about the trim do. A rule not listed gets
// None, for which helpButton returns an empty string.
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
            if (isAny(f.kind,
                      { FindingKind::FontNotEmbedded, FindingKind::RgbUsed, FindingKind::ContoneTooCoarse,
                        FindingKind::BitmapTooCoarse, FindingKind::SpotColour }))
                return true;
            if (f.kind == FindingKind::TotalInk)
                return rules::totalInkPast(f);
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
    // From here the report is checked, and no failures means that it passed. Three failed rules
    // without advice give the sentence with one figure; three with two pieces of advice give the
    // one with both.
    if (report.failedCount() == 0)
        return adviceCount(report) == 0 ? std::string(texts::allVerdictsHold)
                                        : texts::fill(st::holdAndAdvice, { advice });
    return adviceCount(report) == 0 ? texts::fill(st::failedOnly, { failed })
                                    : texts::fill(st::failedAndAdvice, { failed, advice });
}

namespace {

// The same conditions: the magazine's kind and binding count for the
// magazine alone, as the lists leave them set for a newspaper too.
bool sameSelection(const layout_rules::Selection &a, const layout_rules::Selection &b)
{
    if (a.press != b.press || a.rollWidth != b.rollWidth || a.format != b.format)
        return false;
    return !layout_rules::conditionsOf(a).isMagazine()
        || (a.magazineType == b.magazineType && a.binding == b.binding);
}

// Faults that follow from the page's size against the selection's: for a
// file made for another selection, they say only that.
bool followsFromSize(FindingKind kind)
{
    return isAny(kind,
                 { FindingKind::PdfMargin, FindingKind::TrimWidth, FindingKind::TrimHeight, FindingKind::InkWidth,
                   FindingKind::InkHeight, FindingKind::BleedBoxMissing, FindingKind::BleedBoxInherited,
                   FindingKind::BleedBoxInvalid, FindingKind::BleedBoxShort, FindingKind::ArtworkShort });
}

// Whether the plan's copy mends a fault of the rule on these pages.
bool mends(const Report &report, int rule, const std::vector<int> &pages)
{
    if (!report.fixPlan)
        return false;
    return std::any_of(report.fixPlan->fixed.begin(), report.fixPlan->fixed.end(), [&](const FixNote &note) {
        const bool answers = std::find(note.answers.begin(), note.answers.end(), rule) != note.answers.end();
        return answers
            && (note.page == 0 || pages.empty()
                || std::find(pages.begin(), pages.end(), note.page) != pages.end());
    });
}

// What prints wrong, after the conditions: one sentence per object, with
// its pages. No fix answers it: it is the customer's design.
void adviceActions(const Report &report, std::vector<Action> &actions)
{
    for (const RuleResult &r : report.rules) {
        if (r.number != 0)
            continue;
        for (const Finding &f : r.findings) {
            if (f.severity != Level::Error)
                continue;
            std::string sentence;
            if (f.kind == FindingKind::SpotColour)
                sentence = texts::fill(st::convertSpot, { f.subject });
            else if ((f.kind == FindingKind::ContoneTooCoarse || f.kind == FindingKind::BitmapTooCoarse) && f.found
                     && f.required)
                sentence = texts::fill(f.kind == FindingKind::ContoneTooCoarse ? st::replaceContone
                                                                               : st::replaceBitmap,
                                       { f.subject, figure(*f.required), format::number(*f.found, f.unit) });
            if (sentence.empty())
                continue;
            auto same = std::find_if(actions.begin(), actions.end(), [&](const Action &a) {
                return a.rule == 0 && a.kind == f.kind && a.sentence == sentence;
            });
            if (same != actions.end()) {
                addPage(same->pages, f.page);
                continue;
            }
            Action action;
            action.sentence = sentence;
            action.kind = f.kind;
            addPage(action.pages, f.page);
            actions.push_back(std::move(action));
        }
    }
}

} // namespace

std::optional<layout_rules::Selection> otherFitting(const Report &report, const layout_rules::Selection &chosen)
{
    const std::vector<layout_rules::Selection> &fitting = report.fitsSelections;
    if (fitting.empty() || std::any_of(fitting.begin(), fitting.end(), [&](const layout_rules::Selection &s) {
            return sameSelection(s, chosen);
        }))
        return std::nullopt;
    return fitting.front();
}

std::string madeForAnother(const Report &report, const layout_rules::Selection &chosen)
{
    if (!report.checked || !otherFitting(report, chosen))
        return {};
    std::string fits;
    for (const std::string &fitting : report.fits)
        fits += (fits.empty() ? "" : "; ") + fitting;
    return format::oneLine(texts::fill(st::madeFor, { fits, describeSelection(chosen) }));
}

int fixableCount(const Report &report)
{
    int count = 0;
    for (const RuleResult &r : report.rules)
        count += r.number > 0 && r.verdict == Verdict::Failed && mends(report, r.number, r.pages);
    return count;
}

std::vector<Action> whatToDo(const Report &report, const layout_rules::Selection &chosen)
{
    std::vector<Action> actions;
    if (!report.checked)
        return actions;
    const layout_rules::Conditions conditions = layout_rules::conditionsOf(chosen);
    for (const RuleResult &r : report.rules)
        if (r.number > 0 && r.verdict == Verdict::Failed)
            actionsOf(report, r, conditions, actions);
    if (otherFitting(report, chosen))
        std::erase_if(actions, [](const Action &a) { return followsFromSize(a.kind); });
    for (Action &action : actions)
        action.fixable = mends(report, action.rule, action.pages);
    adviceActions(report, actions);
    // They quote the file's own text, which every reader shows as it is.
    for (Action &action : actions)
        action.sentence = format::oneLine(onPages(action.sentence, action.pages, report.pageCount));
    return actions;
}

std::vector<Row> rows(const Report &report)
{
    std::vector<Row> faults, printsWrong, advice, information;
    Row held;
    held.severity = Severity::Holds;
    if (!report.checked)
        return {};
    for (const RuleResult &r : report.rules) {
        if (r.number > 0 && r.verdict == Verdict::Failed)
            faultRows(r, faults);
        if (r.number > 0 && r.verdict == Verdict::Passed)
            held.held.push_back(r.name);
        if (r.verdict != Verdict::NotApplicable)
            adviceRows(report, r, printsWrong, advice, information);
    }
    noteRows(report, information);

    std::vector<Row> out = std::move(faults);
    out.insert(out.end(), printsWrong.begin(), printsWrong.end());
    out.insert(out.end(), advice.begin(), advice.end());
    out.insert(out.end(), information.begin(), information.end());
    if (!held.held.empty()) {
        held.count = int(held.held.size());
        held.text = texts::fill(st::heldRow, { counted(held.count, st::conditions) });
        out.push_back(std::move(held));
    }
    return out;
}

std::vector<Row> rowsOnPage(const Report &report, int page)
{
    Report one = report;
    one.notes.clear();
    one.fixed.clear();
    one.notFixed.clear();
    for (std::size_t i = 0; i < one.pages.size(); ++i)
        if (int(i) + 1 != page)
            one.pages[i].notes.clear();
    for (RuleResult &r : one.rules)
        std::erase_if(r.findings, [page](const Finding &f) { return f.page != page; });
    std::vector<Row> out = rows(one);
    std::erase_if(out, [](const Row &row) { return row.severity == Severity::Holds; });
    return out;
}

std::string objectName(const RectMm &box, const RectMm &page)
{
    return pdf_check::objectName(ObjectKind::Image, box, page);
}

} // namespace pdf_check::summary
