#pragma once

// The layout rules of the schematic: FormatIzd and VisibleMarka (the
// roll-press formats) and A4Print (the A4 magazine) are methods of Glavn
// defined here. They read the selection from the lists and options every
// time they run, take its figures from conditionsOf() (conditions.h, shared
// with the PDF check) and write only captions, colours, visibility and the
// place of XpB9; they keep no state. The element groups below are always
// shown or hidden together.

#include "layout_rules/conditions.h"

class Glavn;

namespace layout_rules {

// Places of the pin-hole button, in twips.
struct Place {
    int left;
    int top;
};
inline constexpr Place onVerticalStrip { 8640, 4320 };
inline constexpr Place onHorizontalStrip { 6615, 7560 };

// The selection as the lists and options hold it now.
Selection selectionOf(const Glavn &w);

void setFigure(Glavn &w, int labelNumber, int millimetres);
void setPdfMarginFigures(Glavn &w, Sides margin);
void setBandFigures(Glavn &w, Sides bands);
void showUnprintableBandGroup(Glavn &w, bool shown);
void showSampleGroup(Glavn &w, bool shown);
void placePinHoleButton(Glavn &w, Place place);
// The trim area, printable field, pin-hole strip and the element groups of a
// newspaper or magazine layout, and its width and height figures where the
// selection gives them.
void showLayout(Glavn &w, const Conditions &conditions);

} // namespace layout_rules
