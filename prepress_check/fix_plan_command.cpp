#include "fix_plan_command.h"

#include "output.h"
#include "pdf_check/report_format.h"
#include "pdf_check/texts.h"
#include "suggest_command.h"

namespace prepress_check {

int planFixes(const Invocation &invocation, const pdf_check::CheckOptions &options,
              const std::atomic<bool> &cancel)
{
    const std::filesystem::path &file = invocation.files.front();
    layout_rules::Selection selection;
    std::string unfitting;
    if (!selectionFor(invocation, file, &selection, &unfitting))
        return refuse(file.native() + ": " + unfitting);
    // The plan a check's report carries, as --json gives it with the rest.
    pdf_check::CheckOptions planning = options;
    planning.planFixes = true;
    const pdf_check::Report report = pdf_check::check(file, selection, planning, {}, &cancel);
    pdf_check::FixPlanNotes plan;
    if (report.fixPlan)
        plan = *report.fixPlan;
    else
        plan.refusal = report.refusal;
    const bool nothing = report.fixPlan.has_value();
    Output out;
    out.put(pdf_check::toJson(plan) + "\n");
    if (out.failed())
        return out.refusal();
    return plan.refusal.empty() ? 0 : nothing ? 1 : 2;
}

} // namespace prepress_check
