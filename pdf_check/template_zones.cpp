// The template's geometry, which the window asks for too: free of qpdf.

#include "pdf_check/template.h"

using layout_rules::bleedMm;
using layout_rules::Conditions;
using layout_rules::PinHoleStrip;
using layout_rules::safeTextMm;

namespace pdf_check {

namespace {

// Positive amounts shrink the rectangle, negative ones grow it.
RectMm inset(const RectMm &r, double left, double right, double top, double bottom)
{
    return { r.left + left, r.bottom + bottom, r.right - right, r.top - top };
}

} // namespace

bool trimIsFixed(const Conditions &conditions)
{
    return conditions.isMagazine();
}

// The horizontal strip is what tells that the bands must be added: a figure of 280 with bands of 8
// and 8 gives 296.
TrimSize proposedTrim(const Conditions &c)
{
    if (c.isMagazine())
        return { double(c.widthFigure), double(c.heightFigure) };
    // А3: the width figure is the printable field across; the bands beside it
    // belong to the page. А2 (the vertical strip): the figures as they stand.
    if (c.pinHoleStrip == PinHoleStrip::Horizontal)
        return { double(c.widthFigure + c.bands.left + c.bands.right), double(c.heightFigure) };
    return { double(c.widthFigure), double(c.heightFigure) };
}

// Starts with no zones and adds those the selection shows, so a selection that shows neither bands
// nor samples returns an empty set.
GuideZones guideZones(const Conditions &c, const RectMm &trim)
{
    GuideZones zones;
    if (c.bandsShown) {
        const auto &b = c.bands;
        // The order is left, right, top, bottom; the vertical strip below picks the right band by
        // its index.
        zones.bands = {
            { trim.left, trim.bottom, trim.left + b.left, trim.top },
            { trim.right - b.right, trim.bottom, trim.right, trim.top },
            { trim.left + b.left, trim.top - b.top, trim.right - b.right, trim.top },
            { trim.left + b.left, trim.bottom, trim.right - b.right, trim.bottom + b.bottom },
        };
        if (c.pinHoleStrip == PinHoleStrip::Vertical)
            zones.pinHoleStrip = zones.bands[1];
        else if (c.pinHoleStrip == PinHoleStrip::Horizontal)
            zones.pinHoleStrip = RectMm { trim.left, trim.bottom, trim.right, trim.bottom + b.bottom };
    }
    // Independent of the bands: the ring is measured from the trim line, not from a band's inner
    // edge.
    if (c.samplesShown) {
        zones.safeText = true;
        zones.safeTextInner = inset(trim, safeTextMm, safeTextMm, safeTextMm, safeTextMm);
    }
    return zones;
}

// The lower left margin moves the trim away from the origin: margins of 12 left and 15 at the
// bottom put its corner at (12, 15). Negative insets then push the bleed outward, past the trim on
// all four sides.
TemplateBoxes templateBoxes(const Conditions &c, TrimSize trim)
{
    const auto &margin = c.pdfMargin;
    TemplateBoxes boxes;
    boxes.media = { 0, 0, margin.left + trim.width + margin.right, margin.bottom + trim.height + margin.top };
    boxes.trim = { double(margin.left), double(margin.bottom), margin.left + trim.width,
                   margin.bottom + trim.height };
    boxes.bleed = inset(boxes.trim, -bleedMm, -bleedMm, -bleedMm, -bleedMm);
    return boxes;
}

} // namespace pdf_check
