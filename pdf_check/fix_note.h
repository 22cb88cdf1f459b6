#pragma once

// What a corrected copy's fixes did to a page and what they could not do,
// as data: the kind a reader tells apart by its key, and the sentence the
// customer reads. The report carries the notes apart from its other notes,
// so that no reader finds them by their wording. Free of qpdf: the window
// reads them from the tool's JSON.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pdf_check {

enum class FixKind {
    // Done
    TrimFromMarks,
    TrimFromInherited,
    TrimFromPage,
    TrimFromMargin,
    TrimReplaced,
    PageResized,
    PageResizedClipped,
    CropClipped,
    BleedClipped,
    TrimClipped,
    BleedBoxSet,
    MirroredBleed,
    SignatureOverridden,
    PermissionsOverridden,
    MarksAdded,
    // Not done, and why
    TrimUnknown,
    PageNotResized,
    BoxesNotNested,
    BleedBoxNotSet,
    ArtworkShort,
    NoBleedRoom,
    MarksLeft,
    NoMarksRoom,
    MirroredBefore,
    Design,
};

struct FixKindName {
    const char *key; // "trim-from-marks", as the JSON writes it
    const char *sentence; // its Russian sentence, with {} for its figures
};
// One table (fix_note.cpp), in the enum's order.
FixKindName nameOf(FixKind kind);

struct FixNote {
    int page = 0; // 1-based; 0 for the whole file
    FixKind kind = FixKind::Design;
    std::string text; // the kind's sentence with its figures
    std::array<int, 2> answers {}; // the rules whose faults the fix answers; 0 for none
};

// The note with its figures filled in.
FixNote fixNote(int page, FixKind kind, std::initializer_list<std::string_view> figures = {});

// A line of a report on one fix: "Исправлено: стр. 1: …", or "Не
// исправлено: …" without a page for the whole file.
std::string noteOf(const char *header, const FixNote &note);

struct Report;
// The lines of a report on its copy's fixes, what was done first.
std::vector<std::string> fixLines(const Report &report);

// The corrected copy, as a fix's report names it.
struct CopyMade {
    std::string path;
    bool written = false;
    std::string refusal; // one sentence when it was not written
};

// What a fix of the file would do, without the mirrored bleed and with it;
// refusal says why nothing would be, empty when something would.
struct FixPlanNotes {
    std::string refusal;
    std::vector<FixNote> fixed, notFixed;
    std::vector<FixNote> mirroredFixed, mirroredNotFixed;
};

// The plan as JSON, the object a report's fixPlan holds (report_json.cpp).
std::string toJson(const FixPlanNotes &plan);

} // namespace pdf_check
