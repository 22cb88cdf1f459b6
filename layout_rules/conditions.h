#pragma once

// The conditions of a selection: what the schematic states for a press, roll
// width, format and, for the А4 magazine, its two options, as a plain value.
// The schematic's rules and the PDF check both read it, so no figure lives
// twice. Free of Qt and of the window: the check links it alone.

namespace layout_rules {

enum class MagazineType { None, WithoutPinHoles, WithPinHoles }; // Option3, Option4
enum class Binding { None, Staple, Glue }; // Option6, Option5

// Entries are 0-based list positions; -1 is no entry (typed text gives it).
struct Selection {
    int press = -1;
    int rollWidth = -1;
    int format = -1;
    MagazineType magazineType = MagazineType::None;
    Binding binding = Binding::None;
};

// The positions the rules test, and the entries the lists show.
namespace entry {
inline constexpr int uniSet = 0, rondoSet = 1;
inline constexpr int roll840 = 0;
inline constexpr int a1 = 0, a2 = 1, a3 = 2, a4 = 3, a5 = 4, a6 = 5;
} // namespace entry

inline constexpr const char *pressNames[] = { "UniSet-70", "RondoSet-170" };
inline constexpr const char *uniSetRollWidths[] = { "840", "800", "700" };
inline constexpr const char *rondoSetRollWidths[] = { "840" };
// The formats begin with the Cyrillic capital А (U+0410).
inline constexpr const char *formatNames[] = { "А1", "А2", "А3", "А4", "А5", "А6" };

// The roll widths of a press's list; count 0 for a position that names none.
struct RollWidths {
    const char *const *names = nullptr;
    int count = 0;
};
RollWidths rollWidthsOf(int press);

// Millimetres per side, measured inward from the trim line for the bands.
struct Sides {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The vertical strip lies in the right band, the horizontal one in the bottom
// band: the field that the binder cuts off.
enum class PinHoleStrip { None, Vertical, Horizontal };

// The same for every selection, where the schematic shows their samples:
// the bleed past the trim line and the distance of significant text inside it.
inline constexpr int bleedMm = 3;
inline constexpr int safeTextMm = 5;

// Why the check cannot measure against the selection.
enum class Refusal {
    None,
    NoEntry, // a list has no selected entry (typed text, or -1)
    FormatRefused, // the press does not print this format: the rules' message
    MagazineIncomplete, // А4 magazine with a group that has no choice
};

// The rules' message for a format the press does not print; the check gives
// the same reason.
inline constexpr char refusalPrompt[] = "Этот формат на печатной машине не печатается";
inline constexpr char refusalTitle[] = "Вы не правы";

// What the schematic's rules do with the selection.
enum class Layout {
    None, // no press entry: nothing changes
    Refused, // the rules show their refusal message
    Newspaper, // А2 or А3 on a roll press
    Magazine, // UniSet-70, 840, А4: the two options decide the rest
};

struct Conditions {
    Refusal refusal = Refusal::NoEntry;
    Layout layout = Layout::None;
    Sides pdfMargin; // the PDF area beyond the trim line
    bool bandsShown = false;
    Sides bands; // unprintable bands; the figures stand even where hidden
    PinHoleStrip pinHoleStrip = PinHoleStrip::None;
    bool samplesShown = false; // the bleed and the safe-text samples
    int widthFigure = 0; // the top row's middle figure; 0 when the selection gives none
    int heightFigure = 0; // the right column's middle figure; 0 likewise
    // Where the press's folder leaves its holes, in mm from the cut.
    int pinHolesFrom = 0;
    int pinHolesTo = 0;
    // The common references the check's advice stands beside: newsprint's
    // unless it is the magazine.
    int totalInkReference = 240; // per cent
    int resolutionReference = 150; // ppi

    bool isMagazine() const { return layout == Layout::Magazine; } // UniSet-70, 840, А4
};

Conditions conditionsOf(const Selection &selection);

} // namespace layout_rules
