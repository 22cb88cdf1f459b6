// FIXME: temporary stand-in for the conditions of a selection, until the
// branch that turns the rules' tables into this value is merged. The figures
// below repeat the rules' tables and go with this file.

#include "layout_rules/conditions.h"

namespace layout_rules {

namespace {
// The first three fields are the key that conditionsOf() compares; the others are copied into the
// result on a match.
struct Newspaper {
    int press, rollWidth, format;
    Sides bands;
    PinHoleStrip strip;
    int width, height;
};
// clang-format off
constexpr Newspaper kNewspapers[] = {
    { 0, 0, 1, { 10, 10, 10, 10 }, PinHoleStrip::Vertical,   420, 578 },
    { 0, 1, 1, { 10, 10, 10, 10 }, PinHoleStrip::Vertical,   400, 578 },
    { 0, 2, 1, { 10, 10, 10, 10 }, PinHoleStrip::Vertical,   350, 578 },
    { 0, 0, 2, { 10, 10, 10, 10 }, PinHoleStrip::Horizontal, 269, 420 },
    { 0, 1, 2, { 10, 10, 10, 10 }, PinHoleStrip::Horizontal, 269, 400 },
    { 0, 2, 2, { 10, 10, 10, 10 }, PinHoleStrip::Horizontal, 269, 350 },
    { 1, 0, 1, { 13, 13, 18, 18 }, PinHoleStrip::Vertical,   420, 594 },
    { 1, 0, 2, { 10, 10, 13, 13 }, PinHoleStrip::Horizontal, 269, 420 },
};
// clang-format on
} // namespace

// Tries the newspaper table first, then the one magazine combination, and last picks the refusal.
// Callers must look at refusal before they use the figures.
Conditions conditionsOf(const Selection &s)
{
    Conditions c;
    c.pdfMargin = { 10, 10, 10, 10 };
    // The margin is set before this test, so a refused selection carries it too.
    if (s.press < 0 || s.rollWidth < 0 || s.format < 0 || s.press > 1) {
        c.refusal = Refusal::NoEntry;
        return c;
    }
    for (const Newspaper &n : kNewspapers) {
        if (n.press == s.press && n.rollWidth == s.rollWidth && n.format == s.format) {
            c.refusal = Refusal::None;
            c.bandsShown = true;
            c.bands = n.bands;
            c.pinHoleStrip = n.strip;
            c.widthFigure = n.width;
            c.heightFigure = n.height;
            return c;
        }
    }
    if (s.press == 0 && s.rollWidth == 0 && s.format == 3) {
        c.magazine = true;
        // The figures below depend on both choices, so neither may be open.
        if (s.magazineType == MagazineType::None || s.binding == Binding::None) {
            c.refusal = Refusal::MagazineIncomplete;
            return c;
        }
        c.refusal = Refusal::None;
        const bool pinHoles = s.magazineType == MagazineType::WithPinHoles;
        // With pin holes and a staple the figures are 203 and 280 with bands of 10; without pin
        // holes and with glue they are 200 and 272, with no bands and with samples shown.
        c.widthFigure = s.binding == Binding::Staple ? 203 : 200;
        c.heightFigure = pinHoles ? 280 : 272;
        c.bandsShown = pinHoles;
        if (pinHoles)
            c.bands = { 10, 10, 10, 10 };
        c.pinHoleStrip = pinHoles ? PinHoleStrip::Horizontal : PinHoleStrip::None;
        c.samplesShown = !pinHoles;
        return c;
    }
    // Press 0 with roll width 3 is NoEntry, as no such roll is known; press 0 with roll width 1
    // and format 3 is a known roll, so its format is refused.
    c.refusal = (s.press == 0 && s.rollWidth > 2) || (s.press == 1 && s.rollWidth > 0)
        ? Refusal::NoEntry
        : Refusal::FormatRefused;
    return c;
}

} // namespace layout_rules
