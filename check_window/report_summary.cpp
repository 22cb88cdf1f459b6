#include "check_window/report_summary.h"

#include "check_window/figures.h"
#include "pdf_check/summary.h"

namespace check_window {

QString figurePhrase(const pdf_check::Finding &f)
{
    return foundAgainstRequired(f);
}

SummaryTexts summaryTexts(const pdf_check::Report &report, const layout_rules::Conditions &conditions)
{
    SummaryTexts s;
    s.verdict = shownText(pdf_check::summary::verdictLine(report));
    for (const pdf_check::summary::Action &action : pdf_check::summary::whatToDo(report, conditions))
        s.whatToDo << shownText(action.sentence);
    return s;
}

} // namespace check_window
