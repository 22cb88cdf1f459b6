#include "check_window/report_summary.h"

#include "check_window/figures.h"
#include "check_window/texts.h"
#include "pdf_check/report_format.h"

using pdf_check::Finding;
using pdf_check::Report;
using pdf_check::RuleResult;
using pdf_check::Verdict;

namespace check_window {

namespace {

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

QString withUnit(const std::optional<double> &value, pdf_check::Unit unit)
{
    const QString text = figure(value, unit);
    return unit == pdf_check::Unit::Mm && !text.isEmpty() ? text + QStringLiteral(" мм") : text;
}

} // namespace

QString figurePhrase(const Finding &f)
{
    QStringList parts;
    if (f.found)
        parts << tr8(texts::reportFound) + withUnit(f.found, f.unit);
    if (f.required)
        parts << QString::fromUtf8(pdf_check::nameOf(f.bound).word) + QLatin1Char(' ')
                + withUnit(f.required, f.unit);
    return parts.join(QStringLiteral(", "));
}

SummaryTexts summaryTexts(const Report &report)
{
    SummaryTexts s;
    int advice = 0;
    for (const RuleResult &rule : report.rules)
        advice += rule.verdict == Verdict::Advice && !rule.findings.empty();
    const int failed = report.failedCount();
    s.verdict = QString::fromStdString(pdf_check::format::verdict(report));
    if (advice > 0)
        s.verdict += tr8(texts::reportAdviceCount) + QString::number(advice);
    for (const RuleResult &rule : report.rules) {
        if (rule.verdict != Verdict::Failed)
            continue;
        std::vector<Finding> faults;
        for (const Finding &f : rule.findings)
            if (f.fault)
                faults.push_back(f);
        if (faults.empty()) {
            s.whatToDo << shownText(rule.name) + QLatin1Char('.');
            continue;
        }
        for (const pdf_check::format::Group &g : pdf_check::format::groupByPage(faults)) {
            QString sentence = shownText(g.finding->text);
            if (sentence.endsWith(QLatin1Char('.')))
                sentence.chop(1);
            if (const QString f = figurePhrase(*g.finding); !f.isEmpty())
                sentence += QStringLiteral(": ") + f;
            sentence += tr8(texts::reportOnPages) + pagesText(g.pages) + QStringLiteral(").");
            s.whatToDo << sentence;
        }
    }
    return s;
}

} // namespace check_window
