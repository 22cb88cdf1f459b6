// The table of the fixes: each fix one row, with the rules it answers, its
// plan and its change, in the order the copy gets them: the trim first, as
// every other fix is measured from it.

#include <algorithm>

#include "pdf_check/crop_marks.h"
#include "pdf_check/fixes.h"
#include "pdf_check/template.h"
#include "pdf_check/texts.h"

namespace pdf_check::fixes {

namespace {

using layout_rules::bleedMm;

RectMm grown(const RectMm &r, double left, double right, double top, double bottom)
{
    return { r.left - left, r.bottom - bottom, r.right + right, r.top + top };
}

RectMm grown(const RectMm &r, double by)
{
    return grown(r, by, by, by, by);
}

RectMm clipped(const RectMm &r, const RectMm &to)
{
    return { std::max(r.left, to.left), std::max(r.bottom, to.bottom), std::min(r.right, to.right),
             std::min(r.top, to.top) };
}

// Inside outer, each side within allowance.
bool inside(const RectMm &inner, const RectMm &outer, double allowance)
{
    return inner.left >= outer.left - allowance && inner.bottom >= outer.bottom - allowance
        && inner.right <= outer.right + allowance && inner.top <= outer.top + allowance;
}

RectMm withMargin(const RectMm &trim, const Conditions &c)
{
    return grown(trim, c.pdfMargin.left, c.pdfMargin.right, c.pdfMargin.top, c.pdfMargin.bottom);
}

// The trim the copy will have, and how it was found.
struct PlannedTrim {
    std::optional<RectMm> trim;
    std::optional<FixKind> fixed; // unset when the file's own trim stands
};

PlannedTrim planTrim(const PageBoxes &b, const Conditions &c, const std::optional<RectMm> &marked)
{
    if (b.trimSource == BoxSource::Own)
        return { b.trim, {} };
    if (marked)
        return { *marked, FixKind::TrimFromMarks };
    const TrimSize wanted = proposedTrim(c);
    if (b.trimSource == BoxSource::Inherited && rules::sameSize(b.trim.width(), b.trim.height(), wanted))
        return { b.trim, FixKind::TrimFromInherited };
    const RectMm page = rules::pageArea(b);
    if (rules::sameSize(page.width(), page.height(), wanted))
        return { page, FixKind::TrimFromPage };
    const auto &m = c.pdfMargin;
    const RectMm less = grown(page, -m.left, -m.right, -m.top, -m.bottom);
    if (rules::sameSize(less.width(), less.height(), wanted))
        return { less, FixKind::TrimFromMargin };
    return {};
}

Planned fixes(const Page &p, FixKind kind, std::initializer_list<std::string_view> figures = {})
{
    return { fixNote(p.page, kind, figures), {} };
}

Planned leaves(const Page &p, FixKind kind, std::initializer_list<std::string_view> figures = {})
{
    return { {}, fixNote(p.page, kind, figures) };
}

// The bleed the rule asks for fits on the page.
bool bleedRoom(const Page &p)
{
    return rules::nests(grown(*p.trim, bleedMm), p.crop);
}

bool bleedApplies(const Page &p)
{
    return p.trim && rules::applies(rules::bleed, *p.conditions);
}

// The trim: from the marks or the page size where the file has none of its
// own. A page without one gets no other fix.
Planned planTrimBox(const Page &p)
{
    const PlannedTrim t = planTrim(*p.boxes, *p.conditions, p.ink->marked);
    if (t.fixed)
        return fixes(p, *t.fixed, { rules::mm(t.trim->width()), rules::mm(t.trim->height()) });
    if (t.trim)
        return {};
    const TrimSize wanted = proposedTrim(*p.conditions);
    const RectMm area = rules::pageArea(*p.boxes);
    return leaves(
        p, FixKind::TrimUnknown,
        { rules::mm(area.width()), rules::mm(area.height()), rules::mm(wanted.width), rules::mm(wanted.height) });
}
void setTrimBox(Page &p)
{
    p.changes.trim = p.trim;
}

// The page: the trim plus the margin; the artwork stays where it is.
Planned planPage(const Page &p)
{
    if (!p.trim)
        return p.pdfSizeFails ? leaves(p, FixKind::PageNotResized) : Planned {};
    if (rules::pageIsTrimPlusMargin(p.crop, *p.trim, *p.conditions))
        return {};
    return fixes(p, FixKind::PageResized);
}
void setPage(Page &p)
{
    p.media = p.crop = withMargin(*p.trim, *p.conditions);
    p.changes.media = p.changes.crop = p.media;
}

// The boxes nest: the CropBox in the MediaBox, the BleedBox in that.
Planned planCropClip(const Page &p)
{
    if (!p.trim || rules::nests(p.crop, p.media))
        return {};
    return fixes(p, FixKind::CropClipped);
}
void clipCrop(Page &p)
{
    p.changes.crop = p.crop = clipped(p.crop, p.media);
}

Planned planBleedClip(const Page &p)
{
    if (!p.trim || p.boxes->bleedSource != BoxSource::Own || rules::nests(*p.bleed, p.crop))
        return {};
    return fixes(p, FixKind::BleedClipped);
}
void clipBleed(Page &p)
{
    p.bleed = clipped(*p.bleed, p.crop);
    p.changes.bleed = p.bleed;
}

// The bleed drawn from the artwork at the trim: only when asked for, as it
// changes the artwork.
Planned planMirror(const Page &p)
{
    if (!bleedApplies(p) || p.ink->artworkBleeds || !p.mirrorBleed || !bleedRoom(p))
        return {};
    return fixes(p, FixKind::MirroredBleed);
}
void mirror(Page &p)
{
    p.changes.mirror = true;
}

// The BleedBox the trim plus 3 mm, where the artwork runs that far; it also
// holds the trim.
Planned planBleedBox(const Page &p)
{
    if (!bleedApplies(p))
        return {};
    const bool short_ = p.boxes->bleedSource != BoxSource::Own || !rules::bleedReaches(p.bleedBox(), *p.trim);
    const bool artwork = p.ink->artworkBleeds || p.changes.mirror;
    if (short_ && !bleedRoom(p))
        return leaves(p, FixKind::NoBleedRoom);
    if (short_ && artwork)
        return fixes(p, FixKind::BleedBoxSet);
    if (!artwork)
        return leaves(p, short_ ? FixKind::BleedBoxNotSet : FixKind::ArtworkShort);
    return {};
}
void setBleedBox(Page &p)
{
    p.bleed = grown(*p.trim, bleedMm);
    p.changes.bleed = p.bleed;
    p.bleedSet = true;
}

// The TrimBox in the BleedBox, clipped only while its size stays the trim's.
Planned planTrimClip(const Page &p)
{
    if (!p.trim || p.bleedSet || rules::nests(*p.trim, p.bleedBox()))
        return {};
    if (inside(*p.trim, p.bleedBox(), rules::kSizeAllowance))
        return fixes(p, FixKind::TrimClipped);
    return leaves(p, FixKind::BoxesNotNested);
}
void clipTrim(Page &p)
{
    p.trim = clipped(*p.trim, p.bleedBox());
    p.changes.trim = p.trim;
}

// The eight marks, where the page has room for them past the gap; marks
// found too near the trim are not removed, and the copy's report says so.
Planned planMarks(const Page &p)
{
    if (!p.trim || !p.ink->seen || p.ink->marksHold)
        return {};
    if (!rules::nests(grown(*p.trim, cropMarkGapMm + rules::kMarkGap), p.crop))
        return leaves(p, FixKind::NoMarksRoom);
    Planned planned = fixes(p, FixKind::MarksAdded);
    if (p.ink->marksNear)
        planned.notFixed = fixNote(p.page, FixKind::MarksLeft);
    return planned;
}
void addMarks(Page &p)
{
    p.changes.marks = true;
}

// clang-format off
constexpr Fix kFixes[] = {
    { { rules::trimDefined, 0 },          planTrimBox,   setTrimBox },
    { { rules::pdfSize, 0 },              planPage,      setPage },
    { { rules::pageBoxes, 0 },            planCropClip,  clipCrop },
    { { rules::pageBoxes, 0 },            planBleedClip, clipBleed },
    { { rules::bleed, 0 },                planMirror,    mirror },
    { { rules::bleed, rules::pageBoxes }, planBleedBox,  setBleedBox },
    { { rules::pageBoxes, 0 },            planTrimClip,  clipTrim },
    { { rules::cropMarks, 0 },            planMarks,     addMarks },
};
// clang-format on

} // namespace

std::span<const Fix> table()
{
    return kFixes;
}

InkFacts inkFacts(const PageBoxes &b, const InkMap &ink, const Conditions &c, const rules::CropMarks *checked)
{
    InkFacts facts;
    facts.seen = true;
    const bool searched = checked && checked->searched;
    if (b.trimSource != BoxSource::Own)
        facts.marked = searched ? checked->marked : trimFromMarks(ink, rules::pageArea(b));
    const PlannedTrim planned = planTrim(b, c, facts.marked);
    if (!planned.trim)
        return facts;
    PageBoxes at = b;
    at.trim = *planned.trim;
    at.trimSource = BoxSource::Own;
    if (rules::applies(rules::bleed, c))
        facts.artworkBleeds = rules::bleedArtworkRule(at, ink).empty();
    // Where the check judged the marks against this very trim, its answer
    // stands: the page's own, or the one its marks gave.
    const bool judged = checked && (b.trimSource == BoxSource::Own || (searched && checked->marked));
    const rules::CropMarks marks = judged ? *checked : rules::cropMarksRule(at, ink);
    facts.marksHold = std::none_of(marks.findings.begin(), marks.findings.end(),
                                   [](const Finding &f) { return f.fault; });
    facts.marksNear = std::any_of(marks.findings.begin(), marks.findings.end(),
                                  [](const Finding &f) { return f.fault && f.found; });
    return facts;
}

FilePlan planFile(const Report &report, const std::vector<InkFacts> &facts, const Conditions &c, bool mirrorBleed)
{
    FilePlan out;
    std::vector<int> sizeFails;
    for (const RuleResult &r : report.rules)
        if (r.number == rules::pdfSize)
            sizeFails = r.pages;
    for (std::size_t i = 0; i < report.pages.size() && i < facts.size(); ++i) {
        const PageBoxes &b = report.pages[i];
        Page p;
        p.page = int(i) + 1;
        p.boxes = &b;
        p.ink = &facts[i];
        p.conditions = &c;
        p.mirrorBleed = mirrorBleed;
        p.pdfSizeFails = std::find(sizeFails.begin(), sizeFails.end(), p.page) != sizeFails.end();
        p.trim = planTrim(b, c, facts[i].marked).trim;
        p.media = b.media;
        p.crop = rules::pageArea(b);
        if (b.bleedSource == BoxSource::Own || b.bleedSource == BoxSource::Inherited)
            p.bleed = b.bleed;
        for (const Fix &fix : kFixes) {
            Planned planned = fix.plan(p);
            // Each note knows the faults it is about, so that a reader can
            // tell which of them the copy would mend.
            if (planned.fixed) {
                fix.change(p);
                planned.fixed->answers = fix.answers;
                out.fixed.push_back(std::move(*planned.fixed));
            }
            if (planned.notFixed) {
                planned.notFixed->answers = fix.answers;
                out.notFixed.push_back(std::move(*planned.notFixed));
            }
        }
        p.changes.finalTrim = p.trim.value_or(RectMm {});
        out.pages.push_back(p.changes);
    }
    return out;
}

FixPlanNotes planNotes(const Report &report, const std::vector<InkFacts> &facts, const Conditions &c)
{
    FixPlanNotes notes;
    FilePlan plain = planFile(report, facts, c, false), mirrored = planFile(report, facts, c, true);
    if (plain.fixed.empty() && mirrored.fixed.empty())
        notes.refusal = texts::nothingToFix;
    notes.fixed = std::move(plain.fixed);
    notes.notFixed = std::move(plain.notFixed);
    notes.mirroredFixed = std::move(mirrored.fixed);
    notes.mirroredNotFixed = std::move(mirrored.notFixed);
    return notes;
}

} // namespace pdf_check::fixes
