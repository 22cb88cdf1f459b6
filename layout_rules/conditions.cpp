/*
 * Turns a selection into the figures, bands and refusal that hold for it, by looking it up in
 * constant tables. conditionsOf() finds the press first, then tries the newspaper rows, then the
 * magazine, and refuses what neither takes. The steps fill in one Conditions value that starts
 * from its defaults, so whatever they leave alone keeps its default, a zero figure included.
 * Nothing is kept between calls, so equal selections give equal results.
 */
#include "layout_rules/conditions.h"

#include <iterator>

namespace layout_rules {

namespace {

using namespace entry;

// Kept apart from -1, which a selection uses for no entry.
constexpr int anyRoll = -2; // the press has one roll width and the rules do not read it

struct PressRow {
    int press;
    const char *const *rollWidths;
    int rollWidthCount;
    int pinHolesFrom, pinHolesTo;
};

// Press, format and roll width together pick the figures. Bands and strip must be equal in all
// rows of one press and format, since the last such row sets them.
struct NewspaperRow {
    int press;
    int format;
    int rollWidth;
    Sides bands;
    PinHoleStrip strip;
    int widthFigure, heightFigure;
};

struct MagazineRow {
    MagazineType type;
    Binding binding;
    int widthFigure, heightFigure;
};

constexpr Sides kPdfMargin { 10, 10, 10, 10 };
// UniSet-70 writes these for every format it lays out, the magazine included.
constexpr Sides kUniSetBands { 10, 10, 10, 10 };
constexpr PinHoleStrip V = PinHoleStrip::Vertical, H = PinHoleStrip::Horizontal;

// clang-format off
constexpr PressRow kPresses[] = {
    { uniSet,   uniSetRollWidths,   int(std::size(uniSetRollWidths)),   10, 11 },
    { rondoSet, rondoSetRollWidths, int(std::size(rondoSetRollWidths)), 13, 15 },
};

constexpr NewspaperRow kNewspapers[] = {
    { uniSet,   a2, 0,       kUniSetBands,       V, 420, 578 },
    { uniSet,   a2, 1,       kUniSetBands,       V, 400, 578 },
    { uniSet,   a2, 2,       kUniSetBands,       V, 350, 578 },
    { uniSet,   a3, 0,       kUniSetBands,       H, 269, 420 },
    { uniSet,   a3, 1,       kUniSetBands,       H, 269, 400 },
    { uniSet,   a3, 2,       kUniSetBands,       H, 269, 350 },
    { rondoSet, a2, anyRoll, { 13, 13, 18, 18 }, V, 420, 594 },
    { rondoSet, a3, anyRoll, { 10, 10, 13, 13 }, H, 269, 420 },
};

// One row per pair of options, in the order the magazine rules test them.
constexpr MagazineRow kMagazines[] = {
    { MagazineType::WithoutPinHoles, Binding::Staple, 203, 272 },
    { MagazineType::WithoutPinHoles, Binding::Glue,   200, 272 },
    { MagazineType::WithPinHoles,    Binding::Staple, 203, 280 },
    { MagazineType::WithPinHoles,    Binding::Glue,   200, 280 },
};
// clang-format on

static_assert(std::size(kPresses) == std::size(pressNames));
// Ties the named positions to the list: a6 is 5, so there must be six format names.
static_assert(std::size(formatNames) == a6 + 1);

// Searches by the press field and not by index, so -1 or any other unlisted position gives null.
const PressRow *pressRow(int press)
{
    for (const PressRow &row : kPresses)
        if (row.press == press)
            return &row;
    return nullptr;
}

bool isMagazine(const Selection &s)
{
    return s.press == uniSet && s.rollWidth == roll840 && s.format == a4;
}

void layOutNewspaper(const Selection &s, const PressRow &press, Conditions &c)
{
    // The loop does not stop at the first match. UniSet-70 with А3 and roll 1 passes three rows
    // and takes 269 by 400 from the middle one; with roll -1 the bands are set but both figures
    // stay 0.
    for (const NewspaperRow &row : kNewspapers) {
        if (row.press != s.press || row.format != s.format)
            continue;
        c.layout = Layout::Newspaper;
        c.bandsShown = true;
        c.bands = row.bands;
        c.pinHoleStrip = row.strip;
        if (row.rollWidth == anyRoll || row.rollWidth == s.rollWidth) {
            c.widthFigure = row.widthFigure;
            c.heightFigure = row.heightFigure;
        }
    }
    if (c.layout == Layout::Newspaper) {
        // The RondoSet-170 rows fit any roll, so their figures are set even for -1; this range
        // check is what reports NoEntry then.
        const bool rollListed = s.rollWidth >= 0 && s.rollWidth < press.rollWidthCount;
        c.refusal = rollListed ? Refusal::None : Refusal::NoEntry;
    }
}

void layOutMagazine(const Selection &s, Conditions &c)
{
    c.layout = Layout::Magazine;
    c.totalInkReference = 300;
    c.resolutionReference = 250;
    c.bands = kUniSetBands;
    // Stands until a row matches both options. None in either group matches no row, so the figures
    // stay 0.
    c.refusal = Refusal::MagazineIncomplete;
    for (const MagazineRow &row : kMagazines) {
        if (row.type != s.magazineType || row.binding != s.binding)
            continue;
        const bool pinHoles = row.type == MagazineType::WithPinHoles;
        c.refusal = Refusal::None;
        c.widthFigure = row.widthFigure;
        c.heightFigure = row.heightFigure;
        // Without pin holes the whole trim area is printable and the samples show.
        c.bandsShown = pinHoles;
        c.pinHoleStrip = pinHoles ? PinHoleStrip::Horizontal : PinHoleStrip::None;
        c.samplesShown = !pinHoles;
        return;
    }
}

} // namespace

RollWidths rollWidthsOf(int press)
{
    const PressRow *row = pressRow(press);
    return row ? RollWidths { row->rollWidths, row->rollWidthCount } : RollWidths {};
}

Conditions conditionsOf(const Selection &selection)
{
    Conditions c;
    const PressRow *press = pressRow(selection.press);
    if (!press)
        return c;
    c.pdfMargin = kPdfMargin;
    c.pinHolesFrom = press->pinHolesFrom;
    c.pinHolesTo = press->pinHolesTo;

    layOutNewspaper(selection, *press, c);
    if (c.layout == Layout::Newspaper)
        return c;
    if (isMagazine(selection)) {
        layOutMagazine(selection, c);
        return c;
    }
    // A refused selection still carries the PDF margin and pin-hole range set above. UniSet-70
    // with roll 1 and А4 gives FormatRefused; with roll -1 it gives NoEntry.
    c.layout = Layout::Refused;
    const bool entries = selection.rollWidth >= 0 && selection.format >= 0;
    c.refusal = entries ? Refusal::FormatRefused : Refusal::NoEntry;
    return c;
}

} // namespace layout_rules
