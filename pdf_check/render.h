#pragma once

// The measuring layer under the rules: ink rendered by Ghostscript, always in
// separate processes (never linked), and content read with qpdf. Ghostscript
// reads the file opened once, as a descriptor, never by a name; a file qpdf
// had to repair, or with bytes before its header, through qpdf's rewritten
// copy; every process writes into a private temporary folder removed in
// every case; a process that gives no page for the time limit is ended with
// its process group.
// "As printed" is what a conforming reader prints: annotations by their
// Print flag, optional content by the default configuration and its
// automatic states for printing (optional_content.h), and readContent
// (content.h) follows the same states. Where Ghostscript 10.0 would print the optional
// content otherwise (it reads the default configuration alone), the ink is
// rendered from a private copy that says what prints; any other file is
// handed as it is.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pdf_check/check_values.h"
#include "pdf_check/content.h" // readContent, which used to live here
#include "pdf_check/page_facts.h"
#include "pdf_check/page_limits.h"
#include "pdf_check/plates.h"
#include "pdf_check/processors.h"

namespace pdf_check {

struct RenderOptions {
    double pixelsPerMm = kCheckPixelsPerMm;
    int jobs = 0; // processes at once; 0 is the number of cores
    int niceness = 0; // each process runs at this nice value at least
    int pageTimeoutSeconds = 60;
    // Each page's MediaBox, when the caller has read them: a page whose
    // raster would pass the renderer's limit is refused before any is drawn.
    std::vector<RectMm> media;
    // The file holds device colours only (deviceColoursOnly): the ink is
    // rendered without colour management, to the same pixels.
    bool deviceColoursOnly = false;
};

// Why a render failed: Ghostscript missing, crashing, past its time limit or
// giving no page; or the caller's cancel.
struct RenderError {
    std::string sentence; // one Russian sentence
    bool cancelled = false;
    // Said of the file when the render succeeds: that it was read through
    // repair, and the like.
    std::vector<std::string> notes;
};

// Renders pages [1, pageCount] of the file as printed (CMYK, optional content
// as printed, the whole MediaBox, the page as displayed) and calls onPage once
// per page as pages complete, in no fixed order, from worker threads, several
// at once: onPage must be safe to call concurrently. Each worker holds one page
// at a time, so memory is bounded by the processes, not by the page count.
// Returns false and fills error on failure; stops early, ending every process,
// when cancel becomes true. What onPage throws (or a failed allocation) is
// rethrown once every process has ended.
using InkCallback = std::function<void(int page, InkMap &&ink)>;
bool renderInk(const std::filesystem::path &file, int pageCount, const RenderOptions &options,
               const InkCallback &onPage, const std::atomic<bool> *cancel, RenderError *error);

// The page as displayed on screen, its edges shaded as a viewer's are (the
// ink's are not), into an RgbImage (check_values.h). The resolution is
// pixelsPerMm; of options, the niceness, the time limit and the MediaBoxes:
// a page whose raster would pass the renderer's limit at that resolution is
// refused before anything is drawn.
bool renderRgb(const std::filesystem::path &file, int page, double pixelsPerMm, const RenderOptions &options,
               RgbImage *image, const std::atomic<bool> *cancel, RenderError *error);

// Why the page cannot be drawn at pixelsPerMm, given the MediaBoxes: the
// sentence renderRgb gives; empty when it can be, or when media lacks it.
std::string drawingRefusal(const std::vector<RectMm> &media, int page, double pixelsPerMm);

// The page's plates as printed (Ghostscript's psdcmyk: the four process
// plates and each spot colour's, named by the file), at pixelsPerMm; of
// options as renderRgb takes them.
bool renderPlates(const std::filesystem::path &file, int page, double pixelsPerMm, const RenderOptions &options,
                  Plates *plates, const std::atomic<bool> *cancel, RenderError *error);

} // namespace pdf_check
