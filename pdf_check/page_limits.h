#pragma once

// The largest page the check takes: in PDF units, which the structure reads,
// and in pixels, which the renderer holds. Free of qpdf, so that the tool's
// arguments hold a template's page to the same.

#include <cmath>
#include <cstdint>

#include "pdf_check/page_facts.h"

namespace pdf_check {

// A MediaBox wider or higher than this refuses the file (texts::pageTooLarge).
inline constexpr double kMaxPageUnits = 14400;

// A raster beyond this (3.2 x 3.2 m at the check's 0.2 mm a pixel, 1 GiB in
// CMYK) is not held in memory (texts::pageTooLargeToRender).
inline constexpr std::int64_t kMaxPixels = std::int64_t(16000) * 16000;

// The check's own resolution: 0.2 mm a pixel, so that the 0.5 mm allowance
// spans 2.5 pixels.
inline constexpr double kCheckPixelsPerMm = 5;

// The pixels of a page's raster, as Ghostscript rounds its size up.
inline double pixelsOf(const RectMm &media, double pixelsPerMm)
{
    return std::ceil(media.width() * pixelsPerMm) * std::ceil(media.height() * pixelsPerMm);
}

// Whether a page's raster at this resolution is within the renderer's limit.
inline bool renderable(const RectMm &media, double pixelsPerMm)
{
    return pixelsOf(media, pixelsPerMm) <= double(kMaxPixels);
}

} // namespace pdf_check
