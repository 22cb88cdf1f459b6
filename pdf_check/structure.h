#pragma once

// The structure of a PDF as qpdf reads it: whether it opens, its page count,
// permissions, and the boxes of every page in the page coordinates of
// page_facts.h. This is the one walk of the page tree: the content reader
// visits the pages found here, so the count and every fact come from one
// list. Reads the file only, through the descriptor it judged; the file's
// own faults that leave it unmeasurable come back as one sentence.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf_check/page_facts.h"

namespace pdf_check {

struct FileStructure {
    std::vector<PageBoxes> pages;
    bool printAllowed = true;
    std::vector<std::string> notes; // repaired, owner password
    // The document as read and each page's object, in the order of pages.
    // Not for use from two threads at once.
    std::shared_ptr<QPDF> pdf;
    std::vector<QPDFObjectHandle> pageObjects;
};

// qpdf reads an object it had no memory for as null, with a warning: true
// when a warning since the last call says so. Takes the warnings; any is
// set when there were some.
bool warnedOutOfMemory(QPDF &pdf, bool *any = nullptr);

// Nothing in the file that Ghostscript's colour management would change on
// the way to CMYK: no RGB, ICC-based or Lab colour, no JPEG 2000 image (its
// colour is its own), no output intent nor default colour space. Such a file
// renders to the same CMYK pixels without the management, in half the time.
// Errs towards false: a stream it cannot read, or "rg" inside a text string.
bool deviceColoursOnly(QPDF &pdf);

// Fills structure and returns true, or returns false with the refusal.
bool readStructure(const std::filesystem::path &file, FileStructure *structure, std::string *refusal);
// The same of a file already open in fd, which stays the caller's; name is
// the file's for qpdf's messages.
bool readStructure(int fd, const std::string &name, FileStructure *structure, std::string *refusal);

} // namespace pdf_check
