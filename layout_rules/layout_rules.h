#pragma once

// The layout rules of the schematic: FormatIzd and VisibleMarka (the
// roll-press formats) and A4Print (the A4 magazine) are methods of Glavn
// defined here. They read the selection from the lists and options every
// time they run and write only captions, colours, visibility and the place
// of XpB9; they keep no state. The element groups below are always shown or
// hidden together.

class Glavn;

namespace layout_rules {

inline constexpr char refusalPrompt[] = "Этот формат на печатной машине не печатается";
inline constexpr char refusalTitle[] = "Вы не правы";

// Places of the pin-hole button, in twips.
struct Place {
    int left;
    int top;
};
inline constexpr Place onVerticalStrip { 8640, 4320 };
inline constexpr Place onHorizontalStrip { 6615, 7560 };

void setFigure(Glavn &w, int labelNumber, int millimetres);
void setPdfMarginFigures(Glavn &w, int millimetres);
void setBandFigures(Glavn &w, int left, int right, int top, int bottom);
void showUnprintableBandGroup(Glavn &w, bool shown);
void showSampleGroup(Glavn &w, bool shown);
void placePinHoleButton(Glavn &w, Place place);

} // namespace layout_rules
