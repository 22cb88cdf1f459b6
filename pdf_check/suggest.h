#pragma once

// The selections a file fits: those whose trim page 1's trim matches (its
// TrimBox, or the page itself when it has none), within the size
// allowance: the magazine's by kind and binding, the newspapers' by the
// trim the template proposes for them or by the drawing's figures, the two
// trims their trim size rule takes without a word or with its advice.

#include <filesystem>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/page_facts.h"

namespace pdf_check {

// In the lists' order: presses, roll widths, formats, kinds, bindings.
std::vector<layout_rules::Selection> fittingSelections(const PageBoxes &firstPage);

// The trim that is matched: the TrimBox, or the page without one.
RectMm matchedTrim(const PageBoxes &firstPage);

// The same for a file; false with the sentence when it cannot be read.
bool fittingSelections(const std::filesystem::path &file, std::vector<layout_rules::Selection> *fitting,
                       RectMm *trim, std::string *refusal);

// What --suggest says of one file, and its JSON object: file, read,
// refusal (null when read), trim ([width, height] in mm, null when not
// read), fits and fitsSelections as a check's report has them. Free of qpdf.
struct Suggestion {
    std::string file;
    bool read = false;
    std::string refusal;
    RectMm trim;
    std::vector<layout_rules::Selection> fitting;
};
std::string toJson(const Suggestion &suggestion);

// The selection as prepress-check's arguments, to paste back:
// "--press UniSet-70 --roll 840 --format А4 --magazine без-графеек --binding скрепка".
std::string selectionArguments(const layout_rules::Selection &selection);
// The same, word by word, for a selection the check measures against; and
// the values of --magazine and --binding ("" for None). Free of qpdf.
std::vector<std::string> selectionWords(const layout_rules::Selection &selection);
const char *magazineWord(layout_rules::MagazineType type);
const char *bindingWord(layout_rules::Binding binding);

} // namespace pdf_check
