#pragma once

// The rules of the check, each a function from one page's facts (its boxes,
// its ink, its text) and the conditions of the selection to findings. They
// read no file and start no process, so the tests feed them made-up facts.
// A finding with fault set breaks the rule's condition; the caller numbers
// the pages and turns findings into verdicts (check.cpp).

#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/page_facts.h"
#include "pdf_check/report.h"

namespace pdf_check::rules {

using layout_rules::bleedMm;
using layout_rules::Conditions;
using layout_rules::safeTextMm;

enum Number {
    file = 1,
    trimDefined,
    pdfSize,
    pageBoxes,
    trimSize,
    bleed,
    unprintableBands,
    printableField,
    safeText,
    cropMarks,
};
inline constexpr int count = cropMarks;

// Allowances, in mm.
inline constexpr double kSizeAllowance = 0.5; // sizes, and ink at the printable field's edge
inline constexpr double kBoxEpsilon = 0.01; // arithmetic of boxes given in points
inline constexpr double kMarkGap = 1.5; // from the trim line to a crop mark

// Whether a rule is judged for the selection: the bleed and the safe-text
// rules where the schematic shows their samples, the bands where it shows
// them; the trim size is advice for the newspaper formats.
bool applies(int number, const Conditions &conditions);

// The page as a reader shows it: the CropBox where present, else the MediaBox.
RectMm pageArea(const PageBoxes &boxes);

// Rules that read the boxes only.
std::vector<Finding> fileRule(int pageCount, bool printAllowed);
std::vector<Finding> trimDefinedRule(const PageBoxes &boxes);
std::vector<Finding> pdfSizeRule(const PageBoxes &boxes, const Conditions &conditions);
std::vector<Finding> pageBoxesRule(const PageBoxes &boxes, const PageBoxes &firstPage);
std::vector<Finding> trimSizeRule(const PageBoxes &boxes, const Conditions &conditions);
std::vector<Finding> bleedBoxRule(const PageBoxes &boxes);

// Rules that read the ink (each pixel's four separations).
std::vector<Finding> bleedArtworkRule(const PageBoxes &boxes, const InkMap &ink);
std::vector<Finding> unprintableBandsRule(const PageBoxes &boxes, const InkMap &ink, const Conditions &conditions);
std::vector<Finding> printableFieldRule(const PageBoxes &boxes, const InkMap &ink, const Conditions &conditions);
struct CropMarks {
    std::vector<Finding> findings;
    std::vector<RectMm> marks; // where the marks found lie
};
CropMarks cropMarksRule(const PageBoxes &boxes, const InkMap &ink);

// The rule that reads the text.
std::vector<Finding> safeTextRule(const PageBoxes &boxes, const PageContent &content);

// Information and advice: findings that are only told.
std::vector<Finding> pinHoleInformation(const Conditions &conditions, const std::string &press);
std::vector<Finding> fontAdvice(const PageContent &content);
std::vector<Finding> colourAdvice(const PageContent &content);
// The largest total of the four inks inside the BleedBox, marks left out.
Finding totalInkAdvice(const PageBoxes &boxes, const InkMap &ink, const std::vector<RectMm> &marks,
                       const Conditions &conditions);
std::vector<Finding> resolutionAdvice(const PageContent &content, const Conditions &conditions);
int totalInkReference(const Conditions &conditions);
int resolutionReference(const Conditions &conditions);

// "8,3": one decimal, with the decimal comma of Russian text.
std::string mm(double value);

} // namespace pdf_check::rules
