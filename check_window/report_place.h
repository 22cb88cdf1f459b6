#pragma once

#include <QRect>

namespace check_window {

// How much of the main window's area a report may cover, in per cent.
constexpr int kMostCoveredPercent = 30;

// What a report window's place is made of, in screen pixels, frames
// included.
struct ReportPlacing {
    QRect main; // the main window
    QRect kept; // of it, its lists and buttons; empty for none
    QSize wanted; // the report's own size
    int leastWidth = 0; // the narrowest it is of use at
    QRect room; // the screen's available geometry
    int earlier = 0; // reports on the screen already
};

// Where a report goes, wholly in the room: as tall as it wants and the room
// allows, level with the main window's top. Beside the main window where it
// fits, else as wide as it may be while covering at most kMostCoveredPercent
// of the main window and none of the kept part: from the right, over the
// schematic, or from the left where more fits there. Where that is narrower
// than leastWidth, the room is too small: the report goes over the main
// window's side right of the kept part, as wide as that leaves. Each earlier report
// puts it a step lower, shorter by as much, so none hides another's title.
QRect reportFrame(const ReportPlacing &placing);

} // namespace check_window
