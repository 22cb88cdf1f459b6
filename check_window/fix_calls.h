#pragma once

// prepress-check's fixes, run as a child like the check: what a fix would
// do (--fix-plan), and the corrected copy with its report (--fix).

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/report.h"

namespace check_window {

struct PlannedFix {
    int page = 0; // 0 for the whole file
    std::string text;
};

struct FixPlanned {
    bool read = false; // the tool answered with a plan
    std::string refusal; // nothing to fix, or why the file cannot be fixed
    std::vector<PlannedFix> fixed, notFixed;
    std::vector<PlannedFix> mirroredFixed, mirroredNotFixed;
    bool canFix() const { return read && (!fixed.empty() || !mirroredFixed.empty()); }
};

// Reads the plan from the tool's JSON.
FixPlanned fixPlanFromJson(const std::string &json);
FixPlanned planFromTool(const std::filesystem::path &file, const layout_rules::Selection &selection,
                        const std::atomic<bool> *cancel);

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
std::string plannedLine(const PlannedFix &fix);

} // namespace check_window
