/*
 * Asks pdf_check::planFixes what a fix would change in one file and prints the answer as a JSON
 * object with the refusal and four lists of notes, two of them for the mirrored case. The exit
 * status sums up the same answer for a caller that does not read the JSON.
 */
#include "fix_plan_command.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "pdf_check/fix.h"
#include "pdf_check/texts.h"
#include "suggest_command.h"

namespace prepress_check {

namespace {

nlohmann::json notesJson(const std::vector<pdf_check::FixNote> &notes)
{
    // Made an array explicitly, so that no notes print as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const pdf_check::FixNote &note : notes)
        list.push_back({ { "page", note.page }, { "text", note.text } });
    return list;
}

} // namespace

int planFixes(const Invocation &invocation, const pdf_check::CheckOptions &options,
              const std::atomic<bool> &cancel)
{
    // Needs at least one file; parseArguments lets --fix-plan through only with exactly one.
    const std::filesystem::path &file = invocation.files.front();
    layout_rules::Selection selection;
    std::string unfitting;
    if (!selectionFor(invocation, file, &selection, &unfitting)) {
        std::cerr << "prepress-check: " << file.native() << ": " << unfitting << "\n";
        return 2;
    }
    const pdf_check::FixPlan plan = pdf_check::planFixes(file, selection, options, &cancel);
    const bool nothing = plan.refusal == pdf_check::texts::nothingToFix;
    nlohmann::json out = { { "refusal", plan.refusal },
                           { "fixed", notesJson(plan.fixed) },
                           { "notFixed", notesJson(plan.notFixed) },
                           { "mirroredFixed", notesJson(plan.mirroredFixed) },
                           { "mirroredNotFixed", notesJson(plan.mirroredNotFixed) } };
    // Invalid UTF-8 from a file's name is replaced, never thrown on.
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    std::cout.flush();
    // An empty refusal gives 0, the nothing-to-fix text 1, and any other refusal 2; the JSON is
    // printed in all three cases.
    return plan.refusal.empty() ? 0 : nothing ? 1 : 2;
}

} // namespace prepress_check
