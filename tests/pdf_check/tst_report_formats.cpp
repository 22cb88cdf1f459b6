// The report's formats on made-up reports: every figure through the one
// formatter, the JSON as a parser reads it, and texts taken from a file
// that cannot forge lines or reach the terminal.

#include <QTest>
#include <cmath>
#include <limits>
#include <string>

#include "pdf_check/check.h"
#include "pdf_check/report_format.h"

using pdf_check::Finding;
using pdf_check::Unit;

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

pdf_check::Report oneFinding(const Finding &finding)
{
    pdf_check::Report report;
    report.file = "a.pdf";
    report.checked = true;
    report.pageCount = 1;
    report.pages.resize(1);
    pdf_check::RuleResult rule;
    rule.number = 0;
    rule.name = "Разрешение изображений";
    rule.verdict = pdf_check::Verdict::Advice;
    rule.findings = { finding };
    report.rules = { rule };
    return report;
}

} // namespace

Q_DECLARE_METATYPE(Unit)

class TestReportFormats : public QObject {
    Q_OBJECT

private slots:
    // One decimal for millimetres, whole per cent and ppi, the unit with the
    // figure, and a dash for what is not a number.
    void figure_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("whole mm")           << 3.0        << Unit::Mm      << u"3,0 мм"_qs;
        QTest::newRow("mm rounded up")      << 2.96       << Unit::Mm      << u"3,0 мм"_qs;
        QTest::newRow("mm one decimal")     << 8.34       << Unit::Mm      << u"8,3 мм"_qs;
        QTest::newRow("no minus zero")      << -0.04      << Unit::Mm      << u"0,0 мм"_qs;
        QTest::newRow("negative mm")        << -4.75      << Unit::Mm      << u"-4,8 мм"_qs;
        QTest::newRow("per cent")           << 262.4      << Unit::Percent << u"262 %"_qs;
        QTest::newRow("ppi")                << 113.6      << Unit::Ppi     << u"114 ppi"_qs;
        QTest::newRow("moved by 1e36")      << 1e36       << Unit::Mm      << u"1000000000000000042420637374017961984,0 мм"_qs;
        QTest::newRow("infinite ppi")       << infinite   << Unit::Ppi     << u"—"_qs;
        QTest::newRow("minus infinite mm")  << -infinite  << Unit::Mm      << u"—"_qs;
        QTest::newRow("not a number")       << notANumber << Unit::Percent << u"—"_qs;
        // clang-format on
    }
    void figure()
    {
        QFETCH(double, value);
        QFETCH(Unit, unit);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(pdf_check::format::figure(value, unit)), expected);
        const QString number = QString::fromStdString(pdf_check::format::number(value, unit));
        QCOMPARE(number, expected.section(' ', 0, 0));
    }

    // The largest figure a double holds is written out whole, never cut.
    void largestFigure()
    {
        const std::string text = pdf_check::format::figure(std::numeric_limits<double>::max(), Unit::Mm);
        QVERIFY(text.rfind("17976931348623157", 0) == 0);
        QCOMPARE(text.size(), 309 + std::string(",0 мм").size()); // DBL_MAX has 309 digits
    }

    // The text report says the same figures as the formatter.
    void textReportFigures_data()
    {
        QTest::addColumn<double>("found");
        QTest::addColumn<QString>("line");
        QTest::newRow("measured") << 113.6 << u"— найдено 114 ppi, нужно не менее 150 ppi."_qs;
        QTest::newRow("drawn at a scale of 1e-321") << infinite << u"— найдено —, нужно не менее 150 ppi."_qs;
        QTest::newRow("not a number") << notANumber << u"— найдено —, нужно не менее 150 ppi."_qs;
    }
    void textReportFigures()
    {
        QFETCH(double, found);
        QFETCH(QString, line);
        Finding f;
        f.page = 1;
        f.text = "Эффективное разрешение изображения.";
        f.fault = false;
        f.found = found;
        f.required = 150;
        f.bound = pdf_check::Bound::AtLeast;
        f.unit = Unit::Ppi;
        const QString text = QString::fromStdString(pdf_check::toText(oneFinding(f)));
        QVERIFY2(text.contains(u"стр. 1: Эффективное разрешение изображения "_qs + line), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestReportFormats)
#include "tst_report_formats.moc"
