#pragma once

// A corrected copy of a customer's file, for the faults that are mechanical:
// a missing trim, the page not the trim plus its margin, boxes that do not
// nest, a short BleedBox, no crop marks; and, only when asked for, a
// mirrored bleed, once. A signed file, or one whose permissions forbid
// changes, is changed only when forced. Each fix (a row of fixes.h) is made only where its rule's
// test fails, with the rule's own allowances, and its condition holds;
// where it does not, the report's notFixed says why. Design (ink in the
// bands, text near the trim, sizes, colours, fonts) is never changed. The
// original is opened once and only read: the copy is made from what the
// check read, by qpdf, keeping every object the fixes do not touch, and is
// written as every file for the user is (target_file.h); an original
// changed meanwhile gets none. The copy is checked again at once. Free of
// widgets.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_check/check.h"
#include "pdf_check/target_file.h"

namespace pdf_check {

struct FixOptions {
    bool mirrorBleed = false; // draw the bleed from the artwork at the trim
    bool overwrite = false; // replace a regular file already at the target
    std::vector<FileId> keep; // never replaced: the other files the run reads
    // Change a file all the same whose signature the change would break or
    // whose permissions forbid changes; the copy's notes say so.
    bool force = false;
};

struct FixResult {
    bool written = false;
    std::string refusal; // one sentence when no copy was written
    Report original; // the check of the original
    std::vector<FixNote> fixed; // what the copy has that the original had not
    std::vector<FixNote> notFixed; // a fix whose condition did not hold, and why
    Report copy; // the check of the copy, when written
};

// The name a copy gets in a folder: the original's with "-исправлено"
// before ".pdf".
std::filesystem::path fixedName(const std::filesystem::path &original, const std::filesystem::path &folder);

FixResult fix(const std::filesystem::path &file, const std::filesystem::path &target,
              const layout_rules::Selection &selection, const FixOptions &fixOptions,
              const CheckOptions &options = {}, const std::atomic<bool> *cancel = nullptr);

} // namespace pdf_check
