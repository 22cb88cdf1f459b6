#pragma once

// The result of a check: one entry per rule in the rules' fixed order, each
// built from findings. The text report, the JSON and the window all render
// this value; none of them assembles verdicts of its own.

#include <optional>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/fix_note.h"
#include "pdf_check/page_facts.h"

namespace pdf_check {

// NotJudged: a page the rule depends on was read or drawn only in part, and
// nothing found breaks the rule: never a pass.
enum class Verdict { Passed, Failed, NotApplicable, Advice, Info, NotJudged };

// A rule has a verdict; information and advice are only told.
enum class Kind { Rule, Information, Advice };

enum class Unit { Mm, Percent, Ppi, Pt };

// What advice says of the print: None for what is only told, Warning for
// what may print worse than it shows, Error for what prints wrong.
enum class Level { None, Warning, Error };

// How the found value stands to the required one: equal within the rule's
// allowance, at least, at most, or a common reference beside advice.
enum class Bound { About, AtLeast, AtMost, Reference };

// The side of the trim a finding lies on; None for the page as a whole.
enum class Side { None, Left, Right, Top, Bottom };

// Each value's name: the key the JSON writes, and the Russian word the text
// report, the window and the saved report say. One table per enum
// (report.cpp), so the two cannot drift apart.
struct Name {
    const char *key;
    const char *word;
};
Name nameOf(Verdict verdict); // "выполнено", ..., and "" for information
Name nameOf(Unit unit); // "мм", "%", "ppi"
Name nameOf(Bound bound); // "нужно", "нужно не менее", ...
Name nameOf(Side side); // "слева", ..., and "" for None
Name nameOf(Level level); // "warning", "error"; "" for None
Name nameOf(BoxSource source);

inline const char *verdictWord(Verdict verdict)
{
    return nameOf(verdict).word;
}

// What a finding says, as data: every reader groups, counts and words a
// finding by its kind and arguments, never by its sentence, which is made
// from them at the edge (findings.h).
enum class FindingKind {
    PageCount, // count: the pages
    PrintForbidden,
    TrimMissing,
    TrimInvalid,
    TrimInherited,
    TrimIsMedia,
    PdfMargin,
    CropSmaller,
    BoxNotInside, // boxes
    TrimDiffers, // size: the page's trim
    TrimWidth,
    TrimHeight,
    TrimFound, // size: the page's trim; drawn: the drawing's figures
    AgreeTrim,
    BleedBoxMissing,
    BleedBoxInherited,
    BleedBoxInvalid,
    BleedBoxShort,
    ArtworkShort, // length: the stretch of the edge
    InkInBand, // areaMm2
    InkWidth,
    InkHeight,
    TextNearTrim, // subject: the text
    MarkMissing, // corner
    MarkTooClose, // corner
    MarksFound, // count: the marks found (0 for none); length: the smallest gap
    TrimFromMarks, // size
    PinHoles, // range: from and to, in mm from the cut; subject: the press
    PageEmpty,
    FontNotEmbedded, // subject: the font's name
    FontsEmbedded,
    NoFonts,
    RgbUsed, // object; subject: the object by kind, size and place
    NoRgb,
    TotalInk,
    ImageResolution, // subject: the image by size and place
    NoImages,
    ContoneTooCoarse, // object; subject: the image by size and place; severity
    BitmapTooCoarse, // the same, for a one-bit image
    SpotColour, // subject: the colorant's name; severity
};
// The enum's last: the kind table and its test cover every kind up to it.
inline constexpr FindingKind lastFindingKind = FindingKind::SpotColour;

// The page boxes, innermost first, for a pair that does not nest.
enum class BoxName { Trim, Bleed, Crop, Media };

// A crop mark's place: the trim corner it belongs to and its direction.
struct Corner {
    Side vertical = Side::Top; // Top or Bottom
    Side horizontal = Side::Left; // Left or Right
    bool horizontalMark = true; // runs along the trim's top or bottom line
    bool operator==(const Corner &) const = default;
};

struct SizeMm {
    double width = 0, height = 0;
    bool operator==(const SizeMm &) const = default;
};

struct Finding {
    int page = 0; // 1-based; 0 for the whole file
    Side side = Side::None;
    FindingKind kind = FindingKind::PageCount;
    // The kind's arguments; each kind reads only its own (see FindingKind).
    std::string subject; // text of the file's own (a text run, a font) or an object named by kind, size, place
    int count = 1; // the items it stands for: more than one for the rest not listed one by one
    bool rest = false; // stands for the items of its kind and side past those listed
    std::optional<std::pair<BoxName, BoxName>> boxes; // inner, outer
    std::optional<Corner> corner;
    std::optional<SizeMm> size;
    std::optional<SizeMm> drawn;
    std::optional<std::pair<double, double>> range;
    std::optional<double> length; // mm
    ObjectKind object = ObjectKind::None;
    bool magazine = false; // the reference is the magazine paper's, not the newsprint's

    bool fault = true; // breaks the rule's condition; false for what is only told
    Level severity = Level::None; // advice's, of the print
    std::optional<double> found; // in unit, one decimal when shown
    std::optional<double> required;
    Bound bound = Bound::About;
    Unit unit = Unit::Mm;
    std::optional<RectMm> where; // on the page, for drawing
    double areaMm2 = 0;
};

struct RuleResult {
    int number = 0; // 1..10 for the rules; 0 for information and advice
    std::string name; // "Файл", "Обрезной формат задан", ...
    Verdict verdict = Verdict::NotApplicable;
    std::vector<int> pages; // pages concerned: those with a fault
    std::vector<Finding> findings;
    Kind kind = Kind::Rule;
};

struct Report {
    std::string file;
    bool checked = false;
    std::string refusal; // one sentence when the file could not be checked
    int pageCount = 0;
    std::string selection; // "UniSet-70, 840, А4, без графеек, на скрепку"
    std::vector<std::string> fits; // the selections page 1's trim fits, described as selection is
    std::vector<PageBoxes> pages;
    std::vector<RuleResult> rules; // rules 1..10, then information, then advice
    std::vector<std::string> notes; // repaired file, owner password, UserUnit
    std::vector<layout_rules::Selection> fitsSelections; // fits' selections, in its order
    // A corrected copy's report: what its fixes did and could not do, and
    // the copy itself; empty and unset for a check alone.
    std::vector<FixNote> fixed, notFixed;
    std::optional<CopyMade> copy;
    // What a corrected copy would get, planned from the facts the check
    // gathered; unset where it did not plan (a file not checked).
    std::optional<FixPlanNotes> fixPlan;

    int failedCount() const;
    int notJudgedCount() const;
    // Error-level findings of advice: what prints unlike the screen.
    int printsWrongCount() const;
    // Every condition judged and held.
    bool passed() const { return checked && failedCount() == 0 && notJudgedCount() == 0; }
};

} // namespace pdf_check
