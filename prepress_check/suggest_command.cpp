#include "suggest_command.h"

#include "output.h"
#include "pdf_check/report_format.h"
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

// The file's block of the text: its name, then each selection's arguments
// or the one sentence why there is none.
std::string asText(const pdf_check::Suggestion &s)
{
    std::string out = pdf_check::format::oneLine(s.file) + ":\n";
    if (!s.read)
        return out + "  " + pdf_check::format::oneLine(s.refusal) + "\n";
    if (s.fitting.empty())
        out += "  " + fitsNothing(s.trim) + "\n";
    for (const layout_rules::Selection &selection : s.fitting)
        out += "  " + pdf_check::selectionArguments(selection) + "\n";
    return out;
}

} // namespace

int suggestSelections(const Invocation &invocation)
{
    Output out;
    int status = 0;
    if (invocation.json && !out.put("[\n"))
        return out.refusal();
    bool first = true;
    for (const std::filesystem::path &file : invocation.files) {
        pdf_check::Suggestion suggestion;
        suggestion.file = file.native();
        suggestion.read = pdf_check::fittingSelections(file, &suggestion.fitting, &suggestion.trim,
                                                       &suggestion.refusal);
        status = std::max(status, !suggestion.read ? 2 : suggestion.fitting.empty() ? 1 : 0);
        if (invocation.json)
            out.put((first ? "" : ",\n") + pdf_check::toJson(suggestion));
        else
            out.put(asText(suggestion));
        if (out.failed())
            return out.refusal();
        first = false;
        if (stopAsked())
            return refuse(pdf_check::texts::cancelled);
    }
    if (invocation.json)
        out.put("\n]\n");
    return out.failed() ? out.refusal() : status;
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
