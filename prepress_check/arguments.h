#pragma once

// The command line of prepress-check: the selection as the window's lists
// and options give it, the output form, the render settings and the files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"

namespace prepress_check {

struct Invocation {
    enum Action { Check, Help, Version, Refuse, Draw, Template, Suggest, ListPlates } action = Check;
    std::string error; // Refuse: one sentence
    layout_rules::Selection selection;
    bool json = false;
    // Error-level advice (what prints wrong) fails the file as a condition does.
    bool strict = false;
    int jobs = 0;
    int timeoutSeconds = 60;
    std::vector<std::filesystem::path> files;
    int progressFd = -1; // "pages N", then "done K" a line
    int drawPage = 0; // Draw: this page of the one file, as PPM
    double pixelsPerMm = 4;
    // Draw: only these plates ("C", "M", "Y", "K", spot names), when given.
    std::vector<std::string> plates;
    bool platesGiven = false;
    // Draw: the page in grey with the total ink above the selection's
    // reference shaded.
    bool inkMap = false;
    int listPlatesPage = 0; // ListPlates: the plates of this page, a line each
    std::string templateOut; // Template: the file, "-" for standard output
    std::optional<std::pair<double, double>> trim; // mm, width and height
    // A corrected copy: to one file, or into a folder under the original's
    // name with "-исправлено".
    std::filesystem::path fixTarget;
    std::filesystem::path fixFolder;
    bool mirrorBleed = false;
    bool force = false;
    bool fixing() const { return !fixTarget.empty() || !fixFolder.empty(); }
    // No --press and no --format: each file is checked for the first
    // selection its trim fits.
    bool selectFromFile = false;
    // What --fix would do, as JSON, without writing.
    bool fixPlan = false;
    // The saved report of the one file checked, as the window writes it;
    // replaced only with force.
    std::filesystem::path reportOut;
};

Invocation parseArguments(int argc, char **argv);

std::string usage();

} // namespace prepress_check
