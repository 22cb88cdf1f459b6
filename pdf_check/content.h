#pragma once

// The content of each page read with qpdf: text places, images, fonts and
// colour spaces, in the page coordinates of page_facts.h. Reads the pages
// that readStructure found, on a thread of its own with room on its stack
// for deeply nested forms, no process; the caller waits for it. A page's own
// faults (a damaged font or stream, a limit of depth) mark that page's
// content incomplete with the reason; the reading stops only for a cancel,
// a page beyond the limits of work, time or decoded bytes (a sentence), or
// memory running out (std::bad_alloc is let through).

#include <atomic>
#include <string>
#include <vector>

#include "pdf_check/page_facts.h"
#include "pdf_check/structure.h"

namespace pdf_check {

struct ContentOptions {
    int pageTimeoutSeconds = 60; // the renderer's limit for a page
};

// Form XObjects nested deeper than this are not followed: the page is
// incomplete. Ghostscript 10.0 draws some 3,950 levels and fails beyond.
inline constexpr int kMaxFormDepth = 4096;

// Fills one PageContent per page of structure (index 0 is page 1). Returns
// false with the sentence when the reading stopped (a cancel, a page too
// complex, no thread to be had). Not while another thread uses structure.
bool readContent(const FileStructure &structure, const ContentOptions &options, std::vector<PageContent> *pages,
                 const std::atomic<bool> *cancel, std::string *sentence);

} // namespace pdf_check
