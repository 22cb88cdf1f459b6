#pragma once

// What a caller of the check holds besides the report: the selection in the
// report's words, the progress it is told and a page's picture. Free of
// qpdf, since the window, which runs the check in another process and reads
// its JSON, includes this and never check.h.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"

namespace pdf_check {

// "UniSet-70, 840, А4, без графеек, на скрепку"
std::string describeSelection(const layout_rules::Selection &selection);

// The sentence a refused selection gets; empty when the check can measure.
std::string selectionRefusal(const layout_rules::Selection &selection);

// Called from any thread, one call at a time, with the pages done so far
// and the page count.
using Progress = std::function<void(int pagesDone, int pageCount)>;

// The page rendered as displayed on screen (RGB, 3 bytes a pixel, row 0 the
// top), for the report window's drawing.
struct RgbImage {
    int width = 0;
    int height = 0;
    double pixelsPerMm = 0;
    std::vector<std::uint8_t> rgb;
};

} // namespace pdf_check
