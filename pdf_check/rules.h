#pragma once

// The rules of the check, each a function from one page's facts (its boxes,
// its ink, its text) and the conditions of the selection to findings. They
// read no file and start no process, so the tests feed them made-up facts.
// A finding with fault set breaks the rule's condition. The table (table())
// holds each rule, information and advice as one row: the check loops over
// it and never names a rule itself (check.cpp).

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/page_facts.h"
#include "pdf_check/report.h"
#include "pdf_check/template.h"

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
// Producers round box figures to hundredths of a mm: a box this close to its
// requirement meets it, and one past it is far enough off to read as failing
// at one decimal ("2,9 мм, нужно не менее 3,0 мм").
inline constexpr double kBoxTolerance = 0.05;
inline constexpr double kMarkGap = 1.5; // from the trim line to a crop mark

// The judgements of figures that the rules make, and the fixes plan by:
// one place for each allowance.
// A size that is the required one, within the allowance for sizes.
inline bool sameFigure(double found, double required)
{
    return std::abs(found - required) <= kSizeAllowance;
}
// A box figure at least the required one, within the tolerance of box
// figures: a box nests in another (required 0), a BleedBox reaches 3 mm.
inline bool reaches(double found, double required)
{
    return found >= required - kBoxTolerance;
}

// A width and height that are the trim's, within the allowance for sizes.
inline bool sameSize(double width, double height, const TrimSize &trim)
{
    return sameFigure(width, trim.width) && sameFigure(height, trim.height);
}

// The page as a reader shows it: the CropBox where present, else the MediaBox.
RectMm pageArea(const PageBoxes &boxes);

// Inner inside outer on every side, as the page boxes rule has them nest.
bool nests(const RectMm &inner, const RectMm &outer);
// A BleedBox 3 mm past the trim on every side, as the bleed rule asks.
bool bleedReaches(const RectMm &bleed, const RectMm &trim);
// The page the trim plus the selection's PDF margin on every side, as the
// PDF size rule asks.
bool pageIsTrimPlusMargin(const RectMm &page, const RectMm &trim, const Conditions &conditions);

// Rules that read the boxes only.
std::vector<Finding> fileRule(int pageCount, bool printAllowed);
std::vector<Finding> trimDefinedRule(const PageBoxes &boxes);
std::vector<Finding> pdfSizeRule(const PageBoxes &boxes, const Conditions &conditions);
std::vector<Finding> pageBoxesRule(const PageBoxes &boxes, const PageBoxes &firstPage);
// For a newspaper, the trim found beside the figures, unless it is the
// house's own: the trim the template proposes for the selection.
std::vector<Finding> trimSizeRule(const PageBoxes &boxes, const Conditions &conditions);
std::vector<Finding> bleedBoxRule(const PageBoxes &boxes);

// Rules that read the ink (each pixel's four separations).
std::vector<Finding> bleedArtworkRule(const PageBoxes &boxes, const InkMap &ink);
std::vector<Finding> unprintableBandsRule(const PageBoxes &boxes, const InkMap &ink, const Conditions &conditions);
// The printed area inside the trim and, where the bands are judged, outside
// them: ink in a band is the band rule's finding alone.
std::vector<Finding> printableFieldRule(const PageBoxes &boxes, const InkMap &ink, const Conditions &conditions);
struct CropMarks {
    std::vector<Finding> findings;
    std::vector<RectMm> marks; // where the marks found lie
    // For a page without a trim of its own: the marks were looked for by
    // their pattern, and the trim they gave, which the fixes take too.
    bool searched = false;
    std::optional<RectMm> marked;
};
CropMarks cropMarksRule(const PageBoxes &boxes, const InkMap &ink);

// The rule that reads the text.
std::vector<Finding> safeTextRule(const PageBoxes &boxes, const PageContent &content);

// Information and advice: findings that are only told.
std::vector<Finding> pinHoleInformation(const Conditions &conditions, const std::string &press);
std::vector<Finding> fontAdvice(const PageContent &content);
std::vector<Finding> colourAdvice(const PageBoxes &boxes, const PageContent &content);
// The highest mean of the four inks' total over any square of this side
// inside the BleedBox, marks left out: a dark stamp dries, a dark sky of the
// same ink does not.
inline constexpr double kTotalInkSquareMm = 15;
// The press is warned this far past the house's reference, not at it.
inline constexpr double kTotalInkAllowance = 5;
// Past the warning level, in the whole per cents the report shows.
inline bool totalInkPast(const Finding &f)
{
    return f.found && f.required && std::round(*f.found) > *f.required + kTotalInkAllowance;
}
Finding totalInkAdvice(const PageBoxes &boxes, const InkMap &ink, const std::vector<RectMm> &marks,
                       const Conditions &conditions);
std::vector<Finding> resolutionAdvice(const PageBoxes &boxes, const PageContent &content,
                                      const Conditions &conditions);
// Images whose effective resolution prints wrong (error) or may print worse
// than it shows (warning), by the print's levels; images under 16 pixels a
// side are not judged.
std::vector<Finding> printResolutionAdvice(const PageBoxes &boxes, const PageContent &content,
                                           const Conditions &conditions);
// No ink inside the BleedBox: told with the page.
std::vector<Finding> emptyPageInformation(const PageBoxes &boxes, const InkMap &ink);

// What a row's judge reads of a page. The ink and the marks are there while
// the page's ink is at hand (Reads::Ink), the content once it has been read
// (Reads::Content); a Reads::File row is judged once, with page 0.
struct PageFacts {
    int page = 0; // 1-based
    int pageCount = 0;
    bool printAllowed = true;
    const PageBoxes *boxes = nullptr;
    const PageBoxes *firstPage = nullptr;
    const InkMap *ink = nullptr;
    const CropMarks *marks = nullptr; // found once a page: rule 10 tells them, total ink leaves them out
    const PageContent *content = nullptr;
    const char *press = "";
};

enum class Reads { File, Boxes, Ink, Content };

using Judge = std::vector<Finding> (*)(const PageFacts &, const Conditions &);
// Turns the findings of every page, each numbered by its page, and the
// verdict they give into the row's result (a sentence when there is none,
// one finding for the file instead of one a page).
using Join = void (*)(RuleResult &result, const Conditions &, const std::vector<PageContent> &content);

struct Row {
    int number; // 1..count for the rules; 0 for information and advice
    Kind kind;
    const char *name;
    bool (*applies)(const Conditions &);
    Verdict clean; // when nothing found breaks it
    Reads reads;
    Judge judge;
    Join join; // nullptr: the pages' findings as they are
    // The customer's design: no fix changes it, and a corrected copy's
    // report says so where it still fails. The fixes answer the others
    // they can (fixes.h).
    bool design;
};

// The rules in their order, then information, then advice.
std::span<const Row> table();
// Whether rule number (1..count) applies to the selection.
inline bool applies(int number, const Conditions &conditions)
{
    return table()[std::size_t(number - 1)].applies(conditions);
}

// "8,3": one decimal, with the decimal comma of Russian text.
std::string mm(double value);

} // namespace pdf_check::rules
