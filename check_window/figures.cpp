#include "check_window/figures.h"

#include <QStringList>
#include <algorithm>

#include "check_window/texts.h"
#include "pdf_check/report_format.h"

namespace check_window {

QString millimetres(double value)
{
    return QString::fromStdString(pdf_check::format::number(value, pdf_check::Unit::Mm));
}

QString figure(const std::optional<double> &value, pdf_check::Unit unit)
{
    if (!value)
        return {};
    using pdf_check::format::figure;
    using pdf_check::format::number;
    // Only millimetres go without their unit.
    return QString::fromStdString(unit == pdf_check::Unit::Mm ? number(*value, unit) : figure(*value, unit));
}

QString foundAgainstRequired(const pdf_check::Finding &f)
{
    using pdf_check::format::figure;
    return QString::fromUtf8(texts::foundPrefix) + QString::fromStdString(figure(f.found.value_or(0), f.unit))
        + QString::fromUtf8(texts::requiredPrefix)
        + QString::fromStdString(figure(f.required.value_or(0), f.unit));
}

// Taken by value because the list is sorted and cut here. Sorting must come first: unique drops
// only neighbouring duplicates, and page 0 is looked for only at the front. From 3, 0, 1, 3 the
// whole-file words come first, then the ranges of 1 and 3; an empty list gives an empty string.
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

QString shownText(const std::string &text)
{
    return QString::fromStdString(pdf_check::format::oneLine(text));
}

} // namespace check_window
