#include "check_window/figures.h"

#include <QStringList>
#include <algorithm>

#include "check_window/texts.h"
#include "pdf_check/report_format.h"

namespace check_window {

QString millimetres(double value)
{
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString figure(const std::optional<double> &value, pdf_check::Unit unit)
{
    if (!value)
        return {};
    const double rounded = pdf_check::format::rounded(*value, unit);
    switch (unit) {
    case pdf_check::Unit::Mm:
        return millimetres(rounded);
    case pdf_check::Unit::Percent:
        return QString::number(qlonglong(rounded)) + QStringLiteral(" %");
    case pdf_check::Unit::Ppi:
        return QString::number(qlonglong(rounded)) + QStringLiteral(" ppi");
    }
    return {};
}

QString foundAgainstRequired(const pdf_check::Finding &f)
{
    return QString::fromUtf8(texts::foundPrefix) + figure(f.found.value_or(0), f.unit)
        + QString::fromUtf8(texts::requiredPrefix) + figure(f.required.value_or(0), f.unit);
}

QString pagesText(std::vector<int> pages)
{
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    QStringList parts;
    if (!pages.empty() && pages.front() == 0) {
        parts << QString::fromUtf8(texts::wholeFile);
        pages.erase(pages.begin());
    }
    if (!pages.empty())
        parts << QString::fromStdString(pdf_check::format::pageRanges(pages));
    return parts.join(QStringLiteral(", "));
}

} // namespace check_window
