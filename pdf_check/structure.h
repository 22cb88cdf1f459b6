#pragma once

// The structure of a PDF as qpdf reads it: whether it opens, its page count,
// permissions, and the boxes of every page in the page coordinates of
// page_facts.h. Reads the file only; the file's own faults that leave it
// unmeasurable come back as one sentence.

#include <filesystem>
#include <string>
#include <vector>

#include "pdf_check/page_facts.h"

namespace pdf_check {

struct FileStructure {
    std::vector<PageBoxes> pages;
    bool printAllowed = true;
    std::vector<std::string> notes; // repaired, owner password
};

// Fills structure and returns true, or returns false with the refusal.
bool readStructure(const std::filesystem::path &file, FileStructure *structure, std::string *refusal);

} // namespace pdf_check
