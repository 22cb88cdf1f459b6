// The selection in the report's words, which the window shows too, and as
// prepress-check's options name it: free of qpdf.

#include "pdf_check/check_values.h"
#include "pdf_check/suggest.h"
#include "pdf_check/texts.h"

using layout_rules::Refusal;
using layout_rules::Selection;

namespace pdf_check {

// Works for unfinished selections too: an index outside its list, such as -1, gives the noEntry
// text instead of reading past the names. Press, roll and format therefore always fill three
// places.
std::string describeSelection(const Selection &s)
{
    const int pressCount = int(std::size(layout_rules::pressNames));
    const int formatCount = int(std::size(layout_rules::formatNames));
    const layout_rules::RollWidths rolls = layout_rules::rollWidthsOf(s.press);
    std::string out = s.press >= 0 && s.press < pressCount ? layout_rules::pressNames[s.press] : texts::noEntry;
    out += ", ";
    // The limit is the chosen press's own count of rolls, so an index valid for one press may be
    // no entry for another.
    out += s.rollWidth >= 0 && s.rollWidth < rolls.count ? rolls.names[s.rollWidth] : texts::noEntry;
    out += ", ";
    out += s.format >= 0 && s.format < formatCount ? layout_rules::formatNames[s.format] : texts::noEntry;
    if (layout_rules::conditionsOf(s).isMagazine()) {
        using layout_rules::Binding;
        using layout_rules::MagazineType;
        out += ", ";
        // A magazine type not chosen yet shows as noEntry, as does the binding below.
        out += s.magazineType == MagazineType::WithoutPinHoles ? texts::withoutPinHoles
            : s.magazineType == MagazineType::WithPinHoles     ? texts::withPinHoles
                                                               : texts::noEntry;
        out += ", ";
        out += s.binding == Binding::Staple ? texts::staple
            : s.binding == Binding::Glue    ? texts::glue
                                            : texts::noEntry;
    }
    return out;
}

const char *magazineWord(layout_rules::MagazineType type)
{
    using layout_rules::MagazineType;
    return type == MagazineType::WithPinHoles   ? "с-графейками"
        : type == MagazineType::WithoutPinHoles ? "без-графеек"
                                                : "";
}

const char *bindingWord(layout_rules::Binding binding)
{
    using layout_rules::Binding;
    return binding == Binding::Glue ? "клей" : binding == Binding::Staple ? "скрепка" : "";
}

std::vector<std::string> selectionWords(const Selection &s)
{
    std::vector<std::string> words { "--press",  layout_rules::pressNames[s.press],
                                     "--roll",   layout_rules::rollWidthsOf(s.press).names[s.rollWidth],
                                     "--format", layout_rules::formatNames[s.format] };
    if (layout_rules::conditionsOf(s).isMagazine()) {
        using layout_rules::Binding;
        using layout_rules::MagazineType;
        // The options' defaults where the selection leaves them open.
        const bool pinHoles = s.magazineType == MagazineType::WithPinHoles, glued = s.binding == Binding::Glue;
        words.insert(words.end(),
                     { "--magazine",
                       magazineWord(pinHoles ? MagazineType::WithPinHoles : MagazineType::WithoutPinHoles),
                       "--binding", bindingWord(glued ? Binding::Glue : Binding::Staple) });
    }
    return words;
}

// An empty string means the selection can be checked; otherwise the sentence tells the user what
// to choose.
std::string selectionRefusal(const Selection &selection)
{
    switch (layout_rules::conditionsOf(selection).refusal) {
    case Refusal::None:
        return {};
    case Refusal::NoEntry:
        return texts::chooseFromLists;
    case Refusal::FormatRefused:
        return layout_rules::refusalPrompt;
    case Refusal::MagazineIncomplete:
        return texts::chooseMagazine;
    }
    // Reached only by a value outside the enumerators, which must not come back as an empty,
    // accepting string.
    return texts::chooseFromLists;
}

} // namespace pdf_check
