#pragma once

// What a page of a PDF holds, as the rules of the check need it: its boxes
// (read with qpdf), its ink (rendered by Ghostscript in another process) and
// its content (text places, images, fonts, colour spaces). Every place is in
// millimetres on the page as displayed (after /Rotate and /UserUnit), origin
// at the lower-left corner of the MediaBox, y upwards.

#include <cstdint>
#include <memory>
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
    bool operator==(const RectMm &) const = default;
};

// Where a box came from: its own page dictionary, a parent node of the page
// tree (TrimBox and BleedBox are not inherited, so that is a fault of the
// file), or the fallback a reader would take when it is missing or is no
// rectangle (not four numbers, or no area).
enum class BoxSource { Own, Inherited, Missing, Invalid };

// From the page's default user space to millimetres on the page as
// displayed: x' = a x + c y + e, y' = b x + d y + f. Every reader of the page
// places what it finds through this one transformation.
struct UserToMm {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

struct PageBoxes {
    RectMm media;
    RectMm crop;
    RectMm bleed;
    RectMm trim;
    BoxSource cropSource = BoxSource::Missing;
    BoxSource bleedSource = BoxSource::Missing;
    BoxSource trimSource = BoxSource::Missing;
    int rotate = 0; // 0, 90, 180 or 270
    double userUnit = 1.0; // points per unit
    UserToMm toMm; // /Rotate and /UserUnit applied, origin at the MediaBox's corner
    std::vector<std::string> notes; // reversed or indirect boxes and the like
    bool mirroredBleed = false; // a corrected copy's page whose bleed was drawn by mirroring
};

// The key of a corrected copy's page dictionary that says its bleed was
// mirrored: a second mirror would mirror the first.
inline constexpr char kMirroredBleedKey[] = "/PrepressReferenceMirroredBleed";

// The page rendered as printed over its whole MediaBox, as displayed. Row 0
// is the top: pixel (x, y) covers x / pixelsPerMm .. (x + 1) / pixelsPerMm
// from the left and (height - y - 1) / pixelsPerMm .. (height - y) /
// pixelsPerMm in the y-up millimetres of the other facts.
struct InkMap {
    int width = 0;
    int height = 0;
    double pixelsPerMm = 0;
    std::vector<std::uint8_t> cmyk; // 4 bytes a pixel, 0..255 per separation
    // Or the same, read in place from the rendered page's file mapped
    // read-only: copying an А2 page cost twice the rules' pass over it.
    std::shared_ptr<const std::uint8_t> mapped;
    // Why the render may lack part of the page (the renderer's own error
    // text for it); empty when it drew the page whole. A rule that reads the
    // ink then says "not judged", never "passed".
    std::string incomplete;

    const std::uint8_t *data() const { return mapped ? mapped.get() : cmyk.data(); }
    std::size_t size() const { return mapped ? std::size_t(width) * std::size_t(height) * 4 : cmyk.size(); }

    // Ink is any separation above 2 %; white is paper.
    static constexpr bool isInk(std::uint8_t separation) { return separation * 100 > 2 * 255; }
    bool inked(int x, int y) const
    {
        const std::uint8_t *p = pixel(x, y);
        return isInk(p[0]) || isInk(p[1]) || isInk(p[2]) || isInk(p[3]);
    }
    // Total of the four separations, in per cent (0..400). Each is rounded to
    // a whole per cent first: tints are given in whole per cents, and a byte
    // is finer than half of one, so this gives back the tints as set however
    // the renderer rounded them; the rounded sum of the bytes is off by up to
    // two per cent either way (40/30/30/10 % reads 109 % from Ghostscript).
    static constexpr int percent(std::uint8_t separation) { return (separation * 100 + 127) / 255; }
    int totalInk(int x, int y) const
    {
        const std::uint8_t *p = pixel(x, y);
        return percent(p[0]) + percent(p[1]) + percent(p[2]) + percent(p[3]);
    }
    const std::uint8_t *pixel(int x, int y) const
    {
        return data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    }
};

struct TextBox {
    RectMm box; // the glyph boxes of one text-showing operator: advances by
                // the font's widths, height from its descent to its ascent
    std::string text; // through the font's ToUnicode where it has one
};

struct ImageUse {
    RectMm box;
    double ppiX = 0; // effective resolution from its transformation
    double ppiY = 0;
    bool inlineImage = false;
    bool mask = false; // a stencil mask: one bit, drawn in the current colour
    int pixelsWide = 0;
    int pixelsHigh = 0;
    int bits = 8; // per component; 1 for a mask
};

// What a colour is used for.
enum class ObjectKind { None, Image, InlineImage, Fill, Stroke, Shading, Pattern, TransparencyGroup };

// An object painted in an RGB colour space (DeviceRGB, CalRGB, an ICC
// profile of three components), with its place where it has one.
struct RgbUse {
    ObjectKind object = ObjectKind::None;
    std::optional<RectMm> where;
    bool operator==(const RgbUse &) const = default;
};

struct PageContent {
    std::vector<TextBox> text;
    std::vector<ImageUse> images;
    std::vector<std::string> fontsNotEmbedded; // font names
    std::vector<RgbUse> rgbUses; // where RGB is used, each once
    // Separation and DeviceN colorants used other than the process inks,
    // /All and /None, each once, as the file names them.
    std::vector<std::string> spotColours;
    std::vector<std::string> notes; // damaged fonts whose text was placed all the same
    // Why part of the content was not read (a damaged font or stream, a
    // limit reached); empty when it was read whole. What depends on it is
    // "not judged", never "passed".
    std::string incomplete;
};

} // namespace pdf_check
