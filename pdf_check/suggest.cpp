#include "pdf_check/suggest.h"

#include <cmath>

#include "pdf_check/rules.h"
#include "pdf_check/structure.h"
#include "pdf_check/template.h"

namespace pdf_check {

namespace {

using layout_rules::Binding;
using layout_rules::MagazineType;
using layout_rules::Selection;

// Every selection the check measures against, in the lists' order.
std::vector<Selection> allSelections()
{
    std::vector<Selection> all;
    for (int press = 0; press < int(std::size(layout_rules::pressNames)); ++press)
        for (int roll = 0; roll < layout_rules::rollWidthsOf(press).count; ++roll)
            for (int format = 0; format < int(std::size(layout_rules::formatNames)); ++format) {
                Selection s { press, roll, format };
                const layout_rules::Conditions c = layout_rules::conditionsOf(s);
                // Asked before the refusal, since a magazine still without type and binding can be
                // refused as incomplete. Each magazine gives four selections, two types by two
                // bindings.
                if (c.isMagazine()) {
                    for (MagazineType type : { MagazineType::WithoutPinHoles, MagazineType::WithPinHoles })
                        for (Binding binding : { Binding::Staple, Binding::Glue })
                            all.push_back({ press, roll, format, type, binding });
                } else if (c.refusal == layout_rules::Refusal::None) {
                    all.push_back(s);
                }
            }
    return all;
}

} // namespace

RectMm matchedTrim(const PageBoxes &page)
{
    // A missing or invalid TrimBox does not count; the page as a reader shows it is measured
    // instead.
    const bool ownTrim = page.trimSource == BoxSource::Own || page.trimSource == BoxSource::Inherited;
    return ownTrim ? page.trim : rules::pageArea(page);
}

std::vector<Selection> fittingSelections(const PageBoxes &page)
{
    const RectMm trim = matchedTrim(page);
    std::vector<Selection> fitting;
    for (const Selection &s : allSelections()) {
        const layout_rules::Conditions c = layout_rules::conditionsOf(s);
        if (c.refusal != layout_rules::Refusal::None)
            continue;
        // A newspaper passes the trim size rule with the house's trim, and
        // with the drawing's figures that its advice names (А3's width
        // figure is the printable field, not the trim): a file laid out to
        // either is made for the selection.
        const TrimSize drawn { double(c.widthFigure), double(c.heightFigure) };
        if (rules::sameSize(trim.width(), trim.height(), proposedTrim(c))
            || (!c.isMagazine() && rules::sameSize(trim.width(), trim.height(), drawn)))
            fitting.push_back(s);
    }
    return fitting;
}

// On false only refusal is filled. True with an empty list means the file was read but nothing
// fits. Taking the front page needs no test, as readStructure refuses a file without pages.
bool fittingSelections(const std::filesystem::path &file, std::vector<Selection> *fitting, RectMm *trim,
                       std::string *refusal)
{
    FileStructure structure;
    if (!readStructure(file, &structure, refusal))
        return false;
    *fitting = fittingSelections(structure.pages.front());
    *trim = matchedTrim(structure.pages.front());
    return true;
}

std::string selectionArguments(const Selection &s)
{
    std::string out;
    for (const std::string &word : selectionWords(s))
        out += (out.empty() ? "" : " ") + word;
    return out;
}

} // namespace pdf_check
