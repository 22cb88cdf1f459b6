// The rules that read a page's boxes: the trim format is given, the PDF
// page is the trim plus the margin, the boxes nest, the trim size is the
// magazine's, and the bleed box reaches past the trim.

#include <charconv>
#include <cmath>

#include "pdf_check/report_format.h"
#include "pdf_check/rules.h"
#include "pdf_check/template.h"
#include "pdf_check/texts.h"

namespace pdf_check::rules {

namespace {

// Ties a side to its measure and to the matching figure in layout_rules::Sides, so that the rules
// can loop over kSides. The measure is positive where the outer box reaches beyond the inner one,
// and y grows upwards: an inner top of 290 in an outer top of 300 leads by 10, as does an inner
// bottom of 10 over an outer bottom of 0.
struct SideOf {
    Side name;
    double (*outward)(const RectMm &inner, const RectMm &outer); // outer's lead over inner
    int layout_rules::Sides::*figure;
};

// clang-format off
constexpr SideOf kSides[] = {
    { Side::Left,   [](const RectMm &i, const RectMm &o) { return i.left - o.left; },     &layout_rules::Sides::left },
    { Side::Right,  [](const RectMm &i, const RectMm &o) { return o.right - i.right; },   &layout_rules::Sides::right },
    { Side::Top,    [](const RectMm &i, const RectMm &o) { return o.top - i.top; },       &layout_rules::Sides::top },
    { Side::Bottom, [](const RectMm &i, const RectMm &o) { return i.bottom - o.bottom; }, &layout_rules::Sides::bottom },
};
// clang-format on

bool sameRect(const RectMm &a, const RectMm &b)
{
    // Edges are compared, not sizes, so a box of equal size that is shifted counts as different.
    return std::abs(a.left - b.left) <= kBoxEpsilon && std::abs(a.right - b.right) <= kBoxEpsilon
        && std::abs(a.top - b.top) <= kBoxEpsilon && std::abs(a.bottom - b.bottom) <= kBoxEpsilon;
}

Finding told(FindingKind kind)
{
    Finding f;
    f.kind = kind;
    f.fault = false;
    return f;
}

Finding fault(FindingKind kind)
{
    Finding f;
    f.kind = kind;
    return f;
}

Finding measured(Side side, FindingKind kind, double found, double required, Bound bound)
{
    Finding f = fault(kind);
    f.side = side;
    f.found = found;
    f.required = required;
    f.bound = bound;
    return f;
}

} // namespace

std::string mm(double value)
{
    return format::number(value, Unit::Mm);
}

// The crop box counts only if the page has or inherits a valid one; if it is missing or invalid,
// the media box stands for the page.
RectMm pageArea(const PageBoxes &b)
{
    return b.cropSource == BoxSource::Own || b.cropSource == BoxSource::Inherited ? b.crop : b.media;
}

bool nests(const RectMm &inner, const RectMm &outer)
{
    for (const SideOf &side : kSides)
        if (!reaches(side.outward(inner, outer), 0))
            return false;
    return true;
}

bool bleedReaches(const RectMm &bleed, const RectMm &trim)
{
    for (const SideOf &side : kSides)
        if (!reaches(side.outward(trim, bleed), bleedMm))
            return false;
    return true;
}

bool pageIsTrimPlusMargin(const RectMm &page, const RectMm &trim, const Conditions &c)
{
    for (const SideOf &side : kSides)
        if (!sameFigure(side.outward(trim, page), c.pdfMargin.*side.figure))
            return false;
    return true;
}

std::vector<Finding> fileRule(int pageCount, bool printAllowed)
{
    Finding pages = told(FindingKind::PageCount);
    pages.count = pageCount;
    std::vector<Finding> findings { pages };
    if (!printAllowed)
        findings.push_back(fault(FindingKind::PrintForbidden));
    return findings;
}

std::vector<Finding> trimDefinedRule(const PageBoxes &b)
{
    switch (b.trimSource) {
    case BoxSource::Missing:
        return { fault(FindingKind::TrimMissing) };
    case BoxSource::Invalid:
        return { fault(FindingKind::TrimInvalid) };
    case BoxSource::Inherited:
        return { fault(FindingKind::TrimInherited) };
    case BoxSource::Own:
        break;
    }
    if (sameRect(b.trim, b.media))
        return { fault(FindingKind::TrimIsMedia) };
    return {};
}

std::vector<Finding> pdfSizeRule(const PageBoxes &b, const Conditions &c)
{
    std::vector<Finding> findings;
    const RectMm page = pageArea(b);
    for (const SideOf &side : kSides) {
        const double found = side.outward(b.trim, page);
        const double required = c.pdfMargin.*side.figure;
        if (!sameFigure(found, required))
            findings.push_back(measured(side.name, FindingKind::PdfMargin, found, required, Bound::About));
    }
    if (page.width() < b.media.width() - kBoxEpsilon || page.height() < b.media.height() - kBoxEpsilon)
        findings.push_back(told(FindingKind::CropSmaller));
    return findings;
}

std::vector<Finding> pageBoxesRule(const PageBoxes &b, const PageBoxes &first)
{
    std::vector<Finding> findings;
    // A missing box is the one it falls back to, so it nests by itself.
    const std::pair<BoxName, const RectMm *> chain[] = { { BoxName::Trim, &b.trim },
                                                         { BoxName::Bleed, &b.bleed },
                                                         { BoxName::Crop, &b.crop },
                                                         { BoxName::Media, &b.media } };
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        const RectMm &inner = *chain[i].second, &outer = *chain[i + 1].second;
        for (const SideOf &side : kSides) {
            const double lead = side.outward(inner, outer);
            if (!reaches(lead, 0)) {
                Finding f = measured(side.name, FindingKind::BoxNotInside, lead, 0, Bound::AtLeast);
                f.boxes = { chain[i].first, chain[i + 1].first };
                findings.push_back(f);
            }
        }
    }
    if (!sameFigure(b.trim.width(), first.trim.width()) || !sameFigure(b.trim.height(), first.trim.height())) {
        Finding f = fault(FindingKind::TrimDiffers);
        f.size = SizeMm { b.trim.width(), b.trim.height() };
        findings.push_back(f);
    }
    return findings;
}

std::vector<Finding> trimSizeRule(const PageBoxes &b, const Conditions &c)
{
    if (!c.isMagazine()) {
        const TrimSize house = proposedTrim(c);
        if (sameSize(b.trim.width(), b.trim.height(), house))
            return {};
        Finding f = told(FindingKind::TrimFound);
        f.size = SizeMm { b.trim.width(), b.trim.height() };
        f.drawn = SizeMm { double(c.widthFigure), double(c.heightFigure) };
        return { f };
    }
    std::vector<Finding> findings;
    if (!sameFigure(b.trim.width(), c.widthFigure))
        findings.push_back(
            measured(Side::None, FindingKind::TrimWidth, b.trim.width(), c.widthFigure, Bound::About));
    if (!sameFigure(b.trim.height(), c.heightFigure))
        findings.push_back(
            measured(Side::None, FindingKind::TrimHeight, b.trim.height(), c.heightFigure, Bound::About));
    return findings;
}

std::vector<Finding> bleedBoxRule(const PageBoxes &b)
{
    switch (b.bleedSource) {
    case BoxSource::Missing:
        return { fault(FindingKind::BleedBoxMissing) };
    case BoxSource::Invalid:
        return { fault(FindingKind::BleedBoxInvalid) };
    case BoxSource::Inherited:
        return { fault(FindingKind::BleedBoxInherited) };
    case BoxSource::Own:
        break;
    }
    std::vector<Finding> findings;
    for (const SideOf &side : kSides) {
        const double found = side.outward(b.trim, b.bleed);
        if (!reaches(found, bleedMm))
            findings.push_back(measured(side.name, FindingKind::BleedBoxShort, found, bleedMm, Bound::AtLeast));
    }
    return findings;
}

} // namespace pdf_check::rules
