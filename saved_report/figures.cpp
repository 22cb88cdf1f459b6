#include "saved_report/figures.h"

#include <QStringList>
#include <algorithm>

#include "pdf_check/report_format.h"
#include "pdf_check/texts.h"
#include "saved_report/texts.h"

namespace saved_report {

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
    return QString::fromStdString(unit == pdf_check::Unit::Mm ? number(*value, unit) : figure(*value, unit));
}

QString foundAgainstRequired(const pdf_check::Finding &f)
{
    return QString::fromStdString(pdf_check::format::measure(f));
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

QString shownText(const std::string &text)
{
    return QString::fromStdString(pdf_check::format::oneLine(text));
}

QString filled(const char *pattern, const QString &value)
{
    return QString::fromStdString(pdf_check::texts::fill(pattern, { value.toStdString() }));
}

} // namespace saved_report
