/*
 * Matches files with the selections their trim fits, either listing them per file or choosing one
 * for a check. Both paths rest on pdf_check::fittingSelections, whose false means an unreadable
 * file and whose empty list means a trim that fits nothing.
 */
#include "suggest_command.h"

#include <iostream>

#include "pdf_check/rules.h"
#include "pdf_check/suggest.h"
#include "pdf_check/texts.h"

namespace prepress_check {

namespace {

std::string fitsNothing(const pdf_check::RectMm &trim)
{
    return pdf_check::texts::fill(pdf_check::texts::fitsNothing,
                                  { pdf_check::rules::mm(trim.width()), pdf_check::rules::mm(trim.height()) });
}

} // namespace

int suggestSelections(const Invocation &invocation)
{
    int status = 0;
    for (const std::filesystem::path &file : invocation.files) {
        std::vector<layout_rules::Selection> fitting;
        pdf_check::RectMm trim;
        std::string refusal;
        std::cout << file.native() << ":\n";
        if (!pdf_check::fittingSelections(file, &fitting, &trim, &refusal)) {
            std::cout << "  " << refusal << "\n";
            status = 2;
            continue;
        }
        if (fitting.empty()) {
            std::cout << "  " << fitsNothing(trim) << "\n";
            // The worst outcome wins: after an unreadable file, max(2, 1) keeps 2.
            status = std::max(status, 1);
        }
        for (const layout_rules::Selection &s : fitting)
            std::cout << "  " << pdf_check::selectionArguments(s) << "\n";
    }
    return status;
}

bool selectionFor(const Invocation &invocation, const std::filesystem::path &file,
                  layout_rules::Selection *selection, std::string *sentence)
{
    *selection = invocation.selection;
    // A selection given by the user is returned without opening the file.
    if (!invocation.selectFromFile)
        return true;
    std::vector<layout_rules::Selection> fitting;
    pdf_check::RectMm trim;
    if (!pdf_check::fittingSelections(file, &fitting, &trim, sentence)) {
        // Any selection: the check says why the file cannot be read.
        *selection = { layout_rules::entry::uniSet, layout_rules::entry::roll840, layout_rules::entry::a3 };
        // Still true, so that the check goes ahead; sentence was handed to fittingSelections and
        // may hold text, so it counts only when the result is false.
        return true;
    }
    if (fitting.empty()) {
        *sentence = fitsNothing(trim);
        return false;
    }
    *selection = fitting.front();
    // With several fits the first in the list is taken, the same one suggestSelections prints
    // first.
    return true;
}

} // namespace prepress_check
