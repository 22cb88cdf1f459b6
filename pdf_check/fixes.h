#pragma once

// The fixes of a corrected copy, each a row of a table beside the rule
// table (rules.h): the rules whose faults it answers, its plan for a page
// from the page's facts, judged with the rules' own allowances so that a
// fix is planned exactly where its rule fails, and its change to the
// page's boxes and content. Planning reads no file and starts no process:
// the check plans from the facts it gathered, and fix.cpp makes the
// changes with qpdf.

#include <array>
#include <atomic>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/check.h"
#include "pdf_check/fix_note.h"
#include "pdf_check/render.h"
#include "pdf_check/page_facts.h"
#include "pdf_check/report.h"
#include "pdf_check/rules.h"

namespace pdf_check {
class OpenedFile;
}

namespace pdf_check::fixes {

using layout_rules::Conditions;

// What the fixes read of a page's ink, taken while the check has it at
// hand: the trim the crop marks give, and on the page the copy will have
// (its trim, its new size, its drawing clipped where the page grows),
// whether the artwork runs 3 mm past the trim and how the marks stand.
struct InkFacts {
    std::optional<RectMm> marked;
    bool seen = false;
    bool artworkBleeds = false; // no stretch at the trim stops short of 3 mm past it
    bool marksHold = false; // rule 10 has no fault on the copy's page
    bool marksNear = false; // some mark found too close to the trim
    // The copy's page shows more than the original's render holds (the
    // page grows past the MediaBox): the three above are judged again on a
    // render of the copy's page (judgeGrownPages).
    bool beyondRender = false;
};

// From the page's ink; checked, when given, is what the crop marks rule
// found on it, which is the fixes' answer too where the trim and the page
// stay the page's own.
InkFacts inkFacts(const PageBoxes &boxes, const InkMap &ink, const Conditions &conditions,
                  const rules::CropMarks *checked = nullptr);

// The boxes of the copy's page as its boxes' fixes leave them, before the
// bleed and the marks; unset when no trim can be had.
struct CopyPage {
    RectMm trim, page;
    bool resized = false;
    std::vector<RectMm> clip; // where the page grows: the original's drawing only inside these
};
std::optional<CopyPage> copyPage(const PageBoxes &boxes, const Conditions &conditions,
                                 const std::optional<RectMm> &marked);

// The facts of the pages whose facts lie beyond the original's render,
// judged on a render of a copy of those pages with their new boxes and
// clip (fix.cpp). A page that cannot be drawn so keeps the facts it had.
void judgeGrownPages(const std::filesystem::path &file, const std::vector<PageBoxes> &pages,
                     const Conditions &conditions, const RenderOptions &render, const std::atomic<bool> *cancel,
                     std::vector<InkFacts> &facts);

// The copy's facts for a page, from its ink and its boxes as the copy has
// them (trim and page set).
void judgeCopyPage(InkFacts &facts, const PageBoxes &copy, const InkMap &ink, const Conditions &conditions);

// What the copy gets on a page, in page millimetres.
struct PageChanges {
    std::optional<RectMm> media, crop, bleed, trim;
    std::vector<RectMm> clip; // the page's drawing shown only inside these, together
    bool marks = false;
    bool mirror = false;
    RectMm finalTrim; // the trim the marks and the mirrored bleed are drawn at
};

// A page as the rows plan it, in their order: its facts, then its boxes as
// the rows before have left them, and the changes so far.
struct Page {
    int page = 0; // 1-based
    const PageBoxes *boxes = nullptr;
    const InkFacts *ink = nullptr;
    const Conditions *conditions = nullptr;
    bool mirrorBleed = false; // asked for
    bool pdfSizeFails = false; // rule 3 has a fault on the page

    std::optional<RectMm> trim; // unset when no trim can be had
    RectMm media, crop;
    std::optional<RectMm> bleed; // unset: the CropBox stands for it
    bool bleedSet = false;
    PageChanges changes;

    RectMm bleedBox() const { return bleed ? *bleed : crop; }
};

// A row's plan for a page: what it does, and what it cannot do and why.
struct Planned {
    std::optional<FixNote> fixed;
    std::optional<FixNote> notFixed;
};

struct Fix {
    std::array<int, 2> answers; // the rules whose faults it answers; 0 for none
    Planned (*plan)(const Page &);
    void (*change)(Page &); // made where the plan fixes
};

std::span<const Fix> table();

// Every page through the rows; pages are the report's boxes, facts one
// for each page.
struct FilePlan {
    std::vector<PageChanges> pages;
    std::vector<FixNote> fixed, notFixed;
};
FilePlan planFile(const Report &report, const std::vector<InkFacts> &facts, const Conditions &conditions,
                  bool mirrorBleed);

// Why no copy is written when no fix applies: nothing is wrong, or what is
// wrong only the layout program mends, the rules named; mirrorWould: the
// mirrored bleed, not asked for, would mend some of it.
std::string nothingFixed(const Report &report, bool mirrorWould = false);

// The plan without the mirrored bleed and with it, and the refusal when
// neither fixes anything.
FixPlanNotes planNotes(const Report &report, const std::vector<InkFacts> &facts, const Conditions &conditions);

// The check with its plan, and the facts of every page it was planned
// from, for the fix to make (check.cpp); the file is read through opened,
// which the copy is then made from.
Report checkForFixes(const std::filesystem::path &file, const OpenedFile &opened,
                     const layout_rules::Selection &selection, const CheckOptions &options,
                     const std::atomic<bool> *cancel, std::vector<InkFacts> *facts);

} // namespace pdf_check::fixes
