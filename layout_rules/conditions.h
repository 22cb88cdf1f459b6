#pragma once

// The conditions of a selection: what the schematic states for a press, roll
// width, format and, for the А4 magazine, its two options, as a plain value.
// The schematic's rules and the PDF check both read it, so no figure lives
// twice. Free of Qt and of the window: the check links it alone.

namespace layout_rules {

enum class MagazineType { None, WithoutPinHoles, WithPinHoles }; // Option3, Option4
enum class Binding { None, Staple, Glue };                         // Option6, Option5

// Entries are 0-based list positions; -1 is no entry (typed text gives it).
struct Selection {
    int press = -1;
    int rollWidth = -1;
    int format = -1;
    MagazineType magazineType = MagazineType::None;
    Binding binding = Binding::None;
};

// Millimetres per side, measured inward from the trim line for the bands.
struct Sides {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

enum class PinHoleStrip { None, Vertical, Horizontal };

enum class Refusal {
    None,
    NoEntry,            // a list has no selected entry (typed text, or -1)
    FormatRefused,      // the press does not print this format: the rules' message
    MagazineIncomplete, // А4 magazine with a group that has no choice
};

struct Conditions {
    Refusal refusal = Refusal::NoEntry;
    bool magazine = false; // UniSet-70, 840, А4
    Sides pdfMargin;       // the PDF area beyond the trim line
    bool bandsShown = false;
    Sides bands; // unprintable bands, valid when bandsShown
    PinHoleStrip pinHoleStrip = PinHoleStrip::None;
    bool samplesShown = false; // the bleed and the safe-text samples
    int widthFigure = 0;       // the top row's middle figure
    int heightFigure = 0;      // the right column's middle figure
};

Conditions conditionsOf(const Selection &selection);

} // namespace layout_rules
