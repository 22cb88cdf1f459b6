#pragma once

// The plates of a page as the press prints them: each separation Ghostscript
// gives (the four process plates, then each spot colour under its name), and
// what is made of them for the eye: the chosen plates printed alone, and the
// areas whose total ink passes a reference.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf_check/check_values.h"
#include "pdf_check/page_facts.h"

namespace pdf_check {

struct Plate {
    // "C", "M", "Y", "K", or the spot colour's name as the file gives it.
    std::string name;
    // How the plate's ink looks at full tint, in CMYK (0..1): the process
    // plates their own, a spot colour its alternate as Ghostscript gives it.
    std::array<double, 4> look {};
    std::vector<std::uint8_t> ink; // a byte a pixel, 0 paper .. 255 full tint
};

struct Plates {
    int width = 0;
    int height = 0;
    double pixelsPerMm = 0;
    std::vector<Plate> plates;
};

// Reads Ghostscript's psdcmyk page (uncompressed, 8 bits): its process
// channels and its spot channels, by name, with their looks. False for a
// file that is not such a page.
bool readPsdPlates(const std::string &bytes, Plates *plates);

// The plates whose names are in shown, printed over paper and nothing else.
RgbImage compositePlates(const Plates &plates, const std::vector<std::string> &shown);

// The side of the square over which the total ink is averaged, in mm.
inline constexpr double kInkMeanSideMm = 15;

// The page in grey, and shaded wherever a 15 × 15 mm square whose mean total
// ink (C+M+Y+K, per cent) is above reference covers it.
RgbImage inkMapImage(const InkMap &ink, int reference);

// The shade laid over an area above the reference.
inline constexpr std::uint8_t kInkMapShade[3] = { 230, 0, 120 };

} // namespace pdf_check
