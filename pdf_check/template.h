#pragma once

// An empty one-page PDF for a selection, for the customer to lay out on:
// TrimBox the trim format, MediaBox the PDF margin larger, BleedBox the
// bleed past the trim, crop marks in the registration colour, and the
// selection's zones as guides on an optional content group that shows on
// screen and never prints. Written with qpdf; free of widgets.

#include <optional>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/page_facts.h"
#include "pdf_check/texts.h"

namespace pdf_check {

inline constexpr double cropMarkGapMm = 3; // marks begin this far outside the trim
using texts::guidesGroupName;

struct TrimSize {
    double width = 0; // mm
    double height = 0;
};

// For the А4 magazine the trim is the figures and is not asked for. For a
// newspaper the figures give no one trim size; the proposal is А2's figures
// as they stand and А3's width figure with both bands beside it.
bool trimIsFixed(const layout_rules::Conditions &conditions);
TrimSize proposedTrim(const layout_rules::Conditions &conditions);

// The zones a selection marks on a page with this trim, in page millimetres.
struct GuideZones {
    std::vector<RectMm> bands; // unprintable bands, inward from the trim line
    std::optional<RectMm> pinHoleStrip; // the band that carries the pin holes
    bool safeText = false; // the ring layout_rules::safeTextMm inside the trim line
    RectMm safeTextInner; // its inner edge
};
GuideZones guideZones(const layout_rules::Conditions &conditions, const RectMm &trim);

// Page boxes of the template, in page millimetres (origin lower left).
struct TemplateBoxes {
    RectMm media;
    RectMm bleed;
    RectMm trim;
};
TemplateBoxes templateBoxes(const layout_rules::Conditions &conditions, TrimSize trim);

// The PDF file's bytes. The conditions must not be refused and the trim must
// be at least a millimetre each way and leave the zones room.
std::string templatePdf(const layout_rules::Conditions &conditions, TrimSize trim);

} // namespace pdf_check
