#include "saved_report/report_summary.h"

#include "pdf_check/summary.h"
#include "saved_report/figures.h"
#include "saved_report/texts.h"

namespace saved_report {

QString figurePhrase(const pdf_check::Finding &f)
{
    return foundAgainstRequired(f);
}

QString actionText(const pdf_check::summary::Action &action)
{
    // Already shown as every reader shows the file's text.
    QString sentence = QString::fromStdString(action.sentence);
    if (action.fixable && sentence.endsWith(QLatin1Char('.')))
        sentence.insert(sentence.size() - 1, QString::fromUtf8(texts::fixedByButton));
    return sentence;
}

SummaryTexts summaryTexts(const pdf_check::Report &report, const layout_rules::Selection &selection)
{
    SummaryTexts s;
    s.lead = shownText(pdf_check::summary::madeForAnother(report, selection));
    s.verdict = shownText(pdf_check::summary::verdictLine(report));
    for (const pdf_check::summary::Action &action : pdf_check::summary::whatToDo(report, selection))
        s.whatToDo << actionText(action);
    return s;
}

} // namespace saved_report
