#include "fix_command.h"

#include <iostream>
#include <optional>
#include <vector>

#include "output.h"
#include "pdf_check/fix.h"
#include "pdf_check/report_format.h"
#include "pdf_check/texts.h"
#include "suggest_command.h"

namespace prepress_check {

int fixFiles(const Invocation &invocation, const pdf_check::CheckOptions &options, const std::atomic<bool> &cancel)
{
    pdf_check::FixOptions fixOptions;
    fixOptions.mirrorBleed = invocation.mirrorBleed;
    fixOptions.overwrite = invocation.force;
    fixOptions.force = invocation.force;
    // No copy replaces a file the run is yet to read, or has read.
    for (const std::filesystem::path &file : invocation.files)
        if (const std::optional<pdf_check::FileId> id = pdf_check::FileId::of(file))
            fixOptions.keep.push_back(*id);
    // Two copies of one name, refused before either is written: the second
    // would replace the first.
    if (!invocation.fixFolder.empty()) {
        std::vector<std::filesystem::path> names;
        for (const std::filesystem::path &file : invocation.files)
            names.push_back(pdf_check::fixedName(file, invocation.fixFolder));
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (names[i] == names[j])
                    return refuse(
                        pdf_check::texts::fill(pdf_check::texts::sameCopyName,
                                               { pdf_check::format::oneLine(invocation.files[j].native()),
                                                 pdf_check::format::oneLine(invocation.files[i].native()),
                                                 pdf_check::format::oneLine(names[i].native()) }));
    }
    Output out;
    int status = 0;
    bool first = true;
    if (invocation.json)
        out.put("[\n");
    for (const std::filesystem::path &file : invocation.files) {
        const std::filesystem::path target = invocation.fixTarget.empty()
            ? pdf_check::fixedName(file, invocation.fixFolder)
            : invocation.fixTarget;
        layout_rules::Selection selection;
        std::string unfitting;
        if (!selectionFor(invocation, file, &selection, &unfitting)) {
            std::cerr << "prepress-check: " << pdf_check::format::oneLine(file.native()) << ": " << unfitting
                      << "\n";
            status = 2;
            continue;
        }
        pdf_check::FixResult result = pdf_check::fix(file, target, selection, fixOptions, options, &cancel);
        const bool nothing = result.original.checked && result.fixed.empty();
        pdf_check::Report shown;
        if (result.written) {
            shown = std::move(result.copy);
            std::cerr << "prepress-check: "
                      << pdf_check::texts::fill(pdf_check::texts::fixedCopy,
                                                { pdf_check::format::oneLine(target.native()) })
                      << "\n";
        } else {
            shown = std::move(result.original);
            // The refusal names the target, which may be anything.
            std::cerr << "prepress-check: " << pdf_check::format::oneLine(file.native() + ": " + result.refusal)
                      << "\n";
            shown.notFixed = std::move(result.notFixed);
        }
        shown.copy = pdf_check::CopyMade { target.native(), result.written, result.written ? "" : result.refusal };
        if (!first)
            out.put(invocation.json ? ",\n" : "\n");
        out.put(invocation.json ? pdf_check::toJson(shown, selection) : pdf_check::toText(shown, selection));
        if (out.failed())
            return out.refusal();
        first = false;
        const int fileStatus = !shown.checked ? 2 : shown.passed() ? 0 : 1;
        status = std::max(status, result.written || nothing ? fileStatus : 2);
        if (cancel)
            break;
    }
    if (invocation.json)
        out.put("\n]\n");
    return out.failed() ? out.refusal() : status;
}

} // namespace prepress_check
