#pragma once

// What a page of a PDF holds, as the rules of the check need it: its boxes
// (read with qpdf), its ink (rendered by Ghostscript in another process) and
// its content (text places, images, fonts, colour spaces). Every place is in
// millimetres on the page as displayed (after /Rotate and /UserUnit), origin
// at the lower-left corner of the MediaBox, y upwards.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pdf_check {

struct RectMm {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

// Where a box came from: its own page dictionary, a parent node of the page
// tree (TrimBox and BleedBox are not inherited, so that is a fault of the
// file), or the fallback a reader would take when it is missing or is no
// rectangle (not four numbers, or no area).
enum class BoxSource { Own, Inherited, Missing, Invalid };

struct PageBoxes {
    RectMm media;
    RectMm crop;
    RectMm bleed;
    RectMm trim;
    BoxSource cropSource = BoxSource::Missing;
    BoxSource bleedSource = BoxSource::Missing;
    BoxSource trimSource = BoxSource::Missing;
    int rotate = 0;        // 0, 90, 180 or 270
    double userUnit = 1.0; // points per unit
    std::vector<std::string> notes; // reversed or indirect boxes and the like
};

// The page rendered as printed over its whole MediaBox. Row 0 is the top.
struct InkMap {
    int width = 0;
    int height = 0;
    double pixelsPerMm = 0;
    std::vector<std::uint8_t> cmyk; // 4 bytes a pixel, 0..255 per separation

    // Ink is any separation above 2 %; white is paper.
    bool inked(int x, int y) const;
    // Total of the four separations, in per cent (0..400).
    int totalInk(int x, int y) const;
};

struct TextBox {
    RectMm box; // the glyph box of one text-showing run
    std::string text;
};

struct ImageUse {
    RectMm box;
    double ppiX = 0; // effective resolution from its transformation
    double ppiY = 0;
    std::string name;
};

struct PageContent {
    std::vector<TextBox> text;
    std::vector<ImageUse> images;
    std::vector<std::string> fontsNotEmbedded; // font names
    std::vector<std::string> rgbUses;          // where RGB is used, one phrase each
};

} // namespace pdf_check
