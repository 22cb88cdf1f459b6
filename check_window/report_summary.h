#pragma once

#include <QString>
#include <QStringList>

#include "layout_rules/conditions.h"
#include "pdf_check/report.h"

namespace check_window {

// "найдено 8,0 мм, нужно не менее 10,0 мм"; empty without a figure.
QString figurePhrase(const pdf_check::Finding &finding);

// What the saved report's summary says of the verdict and what to do: the
// words of the window's own summary.
struct SummaryTexts {
    QString verdict; // "Не выполнено условий: 2, советов: 3"
    QStringList whatToDo;
};
SummaryTexts summaryTexts(const pdf_check::Report &report, const layout_rules::Conditions &conditions);

} // namespace check_window
