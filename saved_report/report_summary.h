#pragma once

#include <QString>
#include <QStringList>

#include "layout_rules/conditions.h"
#include "pdf_check/report.h"
#include "pdf_check/summary.h"

namespace saved_report {

// "найдено 8,0 мм, нужно не менее 10,0 мм"; empty without a figure.
QString figurePhrase(const pdf_check::Finding &finding);

// What the saved report's summary says of the verdict and what to do: the
// words of the window's own summary.
struct SummaryTexts {
    QString lead; // "Файл сделан для: …" where the file is made for another selection
    QString verdict; // "Не выполнено условий: 2, советов: 3"
    QStringList whatToDo; // a fault the corrected copy mends says that the button does
};
SummaryTexts summaryTexts(const pdf_check::Report &report, const layout_rules::Selection &selection);
// A what-to-do sentence as the window says it: with "— это исправит кнопка
// «Исправить…»" where the corrected copy mends its fault.
QString actionText(const pdf_check::summary::Action &action);

} // namespace saved_report
