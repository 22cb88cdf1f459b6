#pragma once

#include <QString>
#include <QStringList>

#include "pdf_check/report.h"

namespace check_window {

// "найдено 8 мм, нужно не менее 10 мм"; empty without a figure.
QString figurePhrase(const pdf_check::Finding &finding);

// What the saved report's summary says of the verdict and what to do.
// FIXME: the window's own summary (its verdict line and what-to-do
// sentences) takes the place of this once it is linked in, so that both say
// the same words; until then a failed condition is told by its findings.
struct SummaryTexts {
    QString verdict; // "Не выполнено условий: 2, советов: 3"
    QStringList whatToDo;
};
SummaryTexts summaryTexts(const pdf_check::Report &report);

} // namespace check_window
