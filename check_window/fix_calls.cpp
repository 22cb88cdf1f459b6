#include "check_window/fix_calls.h"

#include "check_window/child_process.h"
#include "check_window/texts.h"
#include "check_window/tool_calls.h"
#include "pdf_check/report_read.h"
#include "pdf_check/texts.h"

namespace check_window {

namespace {

// A whole check of the file runs first; one that takes this long hangs.
constexpr std::chrono::minutes fixTimeLimit { 30 };

// The tool's last line on standard error, without its name and the file's.
std::string toolSentence(const std::string &err, const std::filesystem::path &file)
{
    std::string line = lastErrorLine(err);
    // For the file /a/b.pdf the line "/a/b.pdf: cannot read" becomes "cannot read". A line that
    // does not start with the path is kept whole.
    if (const std::string prefix = file.string() + ": "; line.starts_with(prefix))
        line.erase(0, prefix.size());
    return line;
}

// The file comes last, after "--", which by common convention ends the options, so a name
// beginning with a dash is not taken for one.
std::vector<std::string> arguments(const layout_rules::Selection &selection, std::vector<std::string> words,
                                   const std::filesystem::path &file)
{
    std::vector<std::string> all = selectionArguments(selection);
    all.insert(all.end(), words.begin(), words.end());
    all.insert(all.end(), { "--", file.string() });
    return all;
}

} // namespace

FixPlanned planOf(const pdf_check::Report &report)
{
    FixPlanned plan;
    if (!report.fixPlan)
        return plan;
    plan.read = true;
    plan.refusal = report.fixPlan->refusal;
    plan.fixed = report.fixPlan->fixed;
    plan.notFixed = report.fixPlan->notFixed;
    plan.mirroredFixed = report.fixPlan->mirroredFixed;
    plan.mirroredNotFixed = report.fixPlan->mirroredNotFixed;
    return plan;
}

FixDone fixWithTool(const std::filesystem::path &file, const std::filesystem::path &target,
                    const layout_rules::Selection &selection, bool mirrorBleed, bool overwrite,
                    const std::atomic<bool> *cancel)
{
    std::vector<std::string> words { "--json", "--fix", target.string() };
    if (mirrorBleed)
        words.push_back("--mirror-bleed");
    if (overwrite)
        words.push_back("--force");
    ChildRun run;
    run.program = checkTool();
    run.arguments = arguments(selection, words, file);
    run.cancel = cancel;
    run.timeLimit = fixTimeLimit;
    const ChildResult result = runChild(run);
    FixDone done;
    if (result.ending == ChildResult::Cancelled || result.ending == ChildResult::TimedOut) {
        done.refusal = pdf_check::texts::cancelled;
        return done;
    }
    // The copy's report, or the original's with why no copy was written.
    std::optional<pdf_check::Report> report;
    if (result.ending == ChildResult::Exited && result.code >= 0 && result.code <= 2)
        report = pdf_check::reportFromJson(result.out);
    if (report && report->copy && report->copy->written) {
        done.written = true;
        done.copy = std::move(*report);
        done.copy.file = target.string();
        return done;
    }
    if (report && report->copy) {
        done.refusal = report->copy->refusal;
        return done;
    }
    // No report: the tool refused the run itself.
    done.refusal = result.ending == ChildResult::Exited && !toolSentence(result.err, file).empty()
        ? toolSentence(result.err, file)
        : failureOf(result);
    return done;
}

// "flyer.pdf" becomes "flyer", the suffix and ".pdf", and "flyer.PDF" keeps its capitals. Any
// other ending stays part of the name: "flyer.Pdf" or "flyer.ai" is followed by the suffix and
// ".pdf". The folder is the original's.
std::filesystem::path proposedCopyName(const std::filesystem::path &original)
{
    std::string name = original.filename().string();
    const std::string extension = original.extension().string();
    const bool pdf = extension == ".pdf" || extension == ".PDF";
    if (pdf)
        name.resize(name.size() - extension.size());
    return original.parent_path() / (name + pdf_check::texts::fixedSuffix + (pdf ? extension : ".pdf"));
}

std::string plannedLine(const pdf_check::FixNote &fix)
{
    if (fix.page <= 0)
        return fix.text;
    return std::string(pdf_check::texts::pageAbbreviation) + " " + std::to_string(fix.page) + ": " + fix.text;
}

} // namespace check_window
