#pragma once

// prepress-check's fixes: what a fix would do, as the check's report
// carries it, and the corrected copy with its report (--fix), run as a
// child like the check.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/report.h"

namespace check_window {

// The plan a check's report carries: what "Исправить…" offers, with the
// mirrored bleed apart.
struct FixPlanned {
    bool read = false; // the report carried a plan
    std::string refusal; // nothing to fix, or why the file cannot be fixed
    std::vector<pdf_check::FixNote> fixed, notFixed;
    std::vector<pdf_check::FixNote> mirroredFixed, mirroredNotFixed;
    bool canFix() const { return read && (!fixed.empty() || !mirroredFixed.empty()); }
};

FixPlanned planOf(const pdf_check::Report &report);

struct FixDone {
    bool written = false;
    std::string refusal; // one sentence when no copy was written
    pdf_check::Report copy; // the copy's report, its notes first saying what was done
};

FixDone fixWithTool(const std::filesystem::path &file, const std::filesystem::path &target,
                    const layout_rules::Selection &selection, bool mirrorBleed, bool overwrite,
                    const std::atomic<bool> *cancel);

// The name a copy is proposed under: the original's, "-исправлено" before ".pdf".
std::filesystem::path proposedCopyName(const std::filesystem::path &original);

// "стр. 3: …" for a page, the text alone for the whole file.
std::string plannedLine(const pdf_check::FixNote &fix);

} // namespace check_window
