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
    const char *from = nullptr; // for a TrimBox of the file's replaced: what gave the new one
};

bool wantedSize(const RectMm &r, const Conditions &c)
{
    return rules::sameSize(r.width(), r.height(), proposedTrim(c));
}

RectMm lessMargin(const RectMm &page, const Conditions &c)
{
    const auto &m = c.pdfMargin;
    return grown(page, -m.left, -m.right, -m.top, -m.bottom);
}

PlannedTrim planTrim(const PageBoxes &b, const Conditions &c, const std::optional<RectMm> &marked)
{
    const RectMm page = rules::pageArea(b);
    // A TrimBox of the file's own stands unless it is not the selection's
    // trim while the marks or the page give exactly that one: a producer's
    // default left in the file, round which nothing fits.
    if (b.trimSource == BoxSource::Own) {
        if (wantedSize(b.trim, c))
            return { b.trim, {} };
        if (marked && wantedSize(*marked, c))
            return { *marked, FixKind::TrimReplaced, texts::byMarks };
        if (wantedSize(page, c))
            return { page, FixKind::TrimReplaced, texts::byPage };
        if (wantedSize(lessMargin(page, c), c))
            return { lessMargin(page, c), FixKind::TrimReplaced, texts::byPageLessMargin };
        return { b.trim, {} };
    }
    if (marked)
        return { *marked, FixKind::TrimFromMarks };
    if (b.trimSource == BoxSource::Inherited && wantedSize(b.trim, c))
        return { b.trim, FixKind::TrimFromInherited };
    if (wantedSize(page, c))
        return { page, FixKind::TrimFromPage };
    if (wantedSize(lessMargin(page, c), c))
        return { lessMargin(page, c), FixKind::TrimFromMargin };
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
    if (t.fixed == FixKind::TrimReplaced) {
        const TrimSize wanted = proposedTrim(*p.conditions);
        const RectMm &own = p.boxes->trim;
        return fixes(p, *t.fixed,
                     { rules::mm(own.width()), rules::mm(own.height()), rules::mm(wanted.width),
                       rules::mm(wanted.height), t.from, rules::mm(t.trim->width()),
                       rules::mm(t.trim->height()) });
    }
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

// Where the page grows, what lay past its edge would show over the new
// margin, over the marks: the drawing is shown only on the old page and in
// the bleed.
std::vector<RectMm> grownClip(const RectMm &before, const RectMm &trim, const Conditions &c)
{
    if (rules::nests(withMargin(trim, c), before))
        return {};
    return { before, grown(trim, bleedMm) };
}

// The page: the trim plus the margin; the artwork stays where it is.
Planned planPage(const Page &p)
{
    if (!p.trim)
        return p.pdfSizeFails ? leaves(p, FixKind::PageNotResized) : Planned {};
    if (rules::pageIsTrimPlusMargin(p.crop, *p.trim, *p.conditions))
        return {};
    return fixes(
        p, grownClip(p.crop, *p.trim, *p.conditions).empty() ? FixKind::PageResized : FixKind::PageResizedClipped);
}
void setPage(Page &p)
{
    p.changes.clip = grownClip(p.crop, *p.trim, *p.conditions);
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
// A bleed mirrored once is never mirrored again: the copy's page says so.
Planned planMirror(const Page &p)
{
    if (!bleedApplies(p) || p.ink->artworkBleeds || !p.mirrorBleed || !bleedRoom(p))
        return {};
    if (p.boxes->mirroredBleed)
        return leaves(p, FixKind::MirroredBefore);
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
    if (!artwork && p.boxes->mirroredBleed)
        return p.mirrorBleed ? Planned {} : leaves(p, FixKind::MirroredBefore);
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

std::optional<CopyPage> copyPage(const PageBoxes &b, const Conditions &c, const std::optional<RectMm> &marked)
{
    const PlannedTrim t = planTrim(b, c, marked);
    if (!t.trim)
        return std::nullopt;
    CopyPage copy;
    copy.trim = *t.trim;
    copy.page = rules::pageArea(b);
    if (!rules::pageIsTrimPlusMargin(copy.page, copy.trim, c)) {
        copy.clip = grownClip(copy.page, copy.trim, c);
        copy.page = withMargin(copy.trim, c);
        copy.resized = true;
    }
    return copy;
}

namespace {

void marksOf(InkFacts &facts, const rules::CropMarks &marks)
{
    facts.marksHold = std::none_of(marks.findings.begin(), marks.findings.end(),
                                   [](const Finding &f) { return f.fault; });
    facts.marksNear = std::any_of(marks.findings.begin(), marks.findings.end(),
                                  [](const Finding &f) { return f.fault && f.found; });
}

// The ink as the clipped drawing leaves it: paper outside the clip.
InkMap clippedInk(const InkMap &ink, const std::vector<RectMm> &clip)
{
    InkMap out;
    out.width = ink.width;
    out.height = ink.height;
    out.pixelsPerMm = ink.pixelsPerMm;
    out.cmyk.assign(ink.data(), ink.data() + ink.size());
    for (int y = 0; y < ink.height; ++y) {
        const double my = (ink.height - y - 0.5) / ink.pixelsPerMm;
        for (int x = 0; x < ink.width; ++x) {
            const double mx = (x + 0.5) / ink.pixelsPerMm;
            const bool shown = std::any_of(clip.begin(), clip.end(), [&](const RectMm &r) {
                return mx >= r.left && mx <= r.right && my >= r.bottom && my <= r.top;
            });
            if (!shown)
                std::fill_n(&out.cmyk[(std::size_t(y) * std::size_t(ink.width) + std::size_t(x)) * 4], 4, 0);
        }
    }
    return out;
}

} // namespace

void judgeCopyPage(InkFacts &facts, const PageBoxes &copy, const InkMap &ink, const Conditions &c)
{
    if (rules::applies(rules::bleed, c))
        facts.artworkBleeds = rules::bleedArtworkRule(copy, ink).empty();
    marksOf(facts, rules::cropMarksRule(copy, ink));
}

InkFacts inkFacts(const PageBoxes &b, const InkMap &ink, const Conditions &c, const rules::CropMarks *checked)
{
    InkFacts facts;
    facts.seen = true;
    const bool searched = checked && checked->searched;
    if (b.trimSource != BoxSource::Own)
        facts.marked = searched ? checked->marked : trimFromMarks(ink, rules::pageArea(b));
    else if (!wantedSize(b.trim, c))
        facts.marked = trimFromMarks(ink, rules::pageArea(b));
    const std::optional<CopyPage> copy = copyPage(b, c, facts.marked);
    if (!copy)
        return facts;
    PageBoxes at = b;
    at.trim = copy->trim;
    at.trimSource = BoxSource::Own;
    if (copy->resized) {
        at.media = at.crop = copy->page;
        at.cropSource = BoxSource::Own;
    }
    // The render holds the MediaBox: a page grown past it is drawn again.
    facts.beyondRender = copy->resized && !rules::nests(copy->page, b.media);
    // Where the check judged the marks against this very trim and page, its
    // answer stands: the page's own, or the one its marks gave.
    const bool judged = checked && !copy->resized
        && ((b.trimSource == BoxSource::Own && copy->trim == b.trim) || (searched && checked->marked));
    if (judged) {
        if (rules::applies(rules::bleed, c))
            facts.artworkBleeds = rules::bleedArtworkRule(at, ink).empty();
        marksOf(facts, *checked);
    } else if (!copy->clip.empty() && !facts.beyondRender) {
        judgeCopyPage(facts, at, clippedInk(ink, copy->clip), c);
    } else {
        judgeCopyPage(facts, at, ink, c);
    }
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

std::string nothingFixed(const Report &report, bool mirrorWould)
{
    std::string names;
    for (const RuleResult &r : report.rules)
        if (r.kind == Kind::Rule && r.verdict == Verdict::Failed)
            names += (names.empty() ? "" : ", ") + std::string(texts::openQuote) + r.name + texts::closeQuote;
    if (names.empty())
        return texts::nothingToFix;
    return texts::fill(mirrorWould ? texts::onlyInLayoutOrMirror : texts::onlyInLayout, { names });
}

FixPlanNotes planNotes(const Report &report, const std::vector<InkFacts> &facts, const Conditions &c)
{
    FixPlanNotes notes;
    FilePlan plain = planFile(report, facts, c, false), mirrored = planFile(report, facts, c, true);
    if (plain.fixed.empty() && mirrored.fixed.empty())
        notes.refusal = nothingFixed(report, false);
    notes.fixed = std::move(plain.fixed);
    notes.notFixed = std::move(plain.notFixed);
    notes.mirroredFixed = std::move(mirrored.fixed);
    notes.mirroredNotFixed = std::move(mirrored.notFixed);
    return notes;
}

} // namespace pdf_check::fixes
