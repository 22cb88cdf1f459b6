// Texts a file brings (its name, a font's name, a text run, a refusal that
// quotes Ghostscript) as the report window shows them: on one line, their
// controls escaped as the text report escapes them, so that none forges a
// row or a verdict; and the verdict line the text report ends with.

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "../support/window_fixture.h"
#include "check_window/check_window.h"
#include "check_window/report_window.h"
#include "pdf_check/check.h"
#include "pdf_check/report_format.h"

using check_window::ReportWindow;
using pdf_check::Finding;
using pdf_check::Report;

namespace {

const layout_rules::Selection uniSetA3 { 0, 0, 2 };

Report carrying(const std::string &text, bool checked)
{
    Report r;
    r.checked = checked;
    r.refusal = checked ? "" : "Ghostscript: " + text;
    r.pageCount = 0;
    r.selection = "UniSet-70, 840, А3";
    pdf_check::RuleResult rule;
    rule.name = "Шрифты";
    rule.verdict = pdf_check::Verdict::Advice;
    rule.kind = pdf_check::Kind::Advice;
    Finding f;
    f.kind = pdf_check::FindingKind::FontNotEmbedded;
    f.subject = text;
    f.fault = false;
    rule.findings = { f };
    if (checked)
        r.rules = { rule };
    return r;
}

bool noPage(const std::filesystem::path &, int, double, pdf_check::RgbImage *, const std::atomic<bool> *,
            std::string *)
{
    return false;
}

// The window shown and its check of the report finished.
bool checkedIn(ReportWindow &window, const Report &report)
{
    // The engine must be in place before startCheck. The lambda holds its own copy of the report
    // and returns it whatever it is asked to check.
    check_window::setEngine({ [report](auto &&...) { return report; }, noPage });
    QSignalSpy finished(&window, &ReportWindow::checkFinished);
    window.show();
    window.startCheck(uniSetA3);
    // QSignalSpy::wait only notices a signal that arrives while it waits, so one already recorded
    // is looked for first; otherwise a check that finished early would cost ten seconds and count
    // as a failure.
    return !finished.isEmpty() || finished.wait(10000);
}

// The first match wins. With no match the result is a null string, which fails the callers'
// comparisons.
QString labelStarting(const QWidget &window, const QString &start)
{
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->text().startsWith(start))
            return label->text();
    return {};
}

} // namespace

class TestShownTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }
    // Runs after every data row. The tests keep their windows on the stack, so a top-level widget
    // still alive here has outlived its test.
    void cleanup()
    {
        check_window::setEngine({});
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The window says the verdict in the text report's words.
    void verdictAsTheTextReport_data()
    {
        QTest::addColumn<int>("failed");
        QTest::addColumn<bool>("checked");
        QTest::newRow("passed") << 0 << true;
        QTest::newRow("two failed") << 2 << true;
        QTest::newRow("refused") << 0 << false;
    }
    void verdictAsTheTextReport()
    {
        QFETCH(int, failed);
        QFETCH(bool, checked);
        Report report = carrying("Helvetica", checked);
        for (int i = 0; i < failed; ++i) {
            pdf_check::RuleResult rule;
            rule.number = i + 1;
            rule.name = "Файл";
            rule.verdict = pdf_check::Verdict::Failed;
            report.rules.push_back(rule);
        }
        ReportWindow window(nullptr, "/nowhere/a.pdf", [] { return uniSetA3; });
        QVERIFY(checkedIn(window, report));
        // The window adds the count of advice to the verdict the text report says.
        const QString verdict = QString::fromStdString(pdf_check::format::verdict(report));
        const QStringList lines
            = QString::fromStdString(pdf_check::toText(report, uniSetA3)).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.contains(verdict));
        QVERIFY2(labelStarting(window, verdict.section(u' ', 0, 1)).startsWith(verdict), qPrintable(verdict));
    }

    void escaped_data()
    {
        // Bytes, not a QString, since one row is not valid UTF-8 and would be altered by decoding.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("forged row")     << QByteArray("F\nВсе условия выполнены") << u"F\\nВсе условия выполнены"_qs;
        QTest::newRow("terminal title") << QByteArray("\x1b]0;owned\x07")        << u"\\x1B]0;owned\\x07"_qs;
        // C2 9B is the UTF-8 form of U+009B. The literal is split because a hex escape takes every
        // hex digit after it, and the 2 would join \x9b.
        QTest::newRow("C1 CSI")         << QByteArray("\xc2\x9b" "2J")            << u"\\u009B2J"_qs;
        QTest::newRow("right-to-left")  << QByteArray("a\xe2\x80\xae" "fdp")      << u"a\\u202Efdp"_qs;
        QTest::newRow("not UTF-8")      << QByteArray("a\xff")                   << u"a\\xFF"_qs;
        // clang-format on
    }
    void escaped()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        const std::string raw = text.toStdString();
        // The same text reaches the window by different routes in a checked and a refused report,
        // so both are tried.
        for (const bool checked : { true, false }) {
            const Report report = carrying(raw, checked);
            ReportWindow window(nullptr, "/nowhere/" + raw + ".pdf", [] { return uniSetA3; });
            QVERIFY(checkedIn(window, report));
            QCOMPARE(window.windowTitle(), u"Проверка PDF-файла: "_qs + shown + u".pdf"_qs);
            QCOMPARE(labelStarting(window, u"Файл: "_qs), u"Файл: /nowhere/"_qs + shown + u".pdf"_qs);
            if (!checked) {
                QCOMPARE(labelStarting(window, u"Файл не проверен"_qs),
                         u"Файл не проверен: Ghostscript: "_qs + shown);
                continue;
            }
            const QTreeWidgetItem *finding = nullptr;
            // The search accepts the escaped text anywhere in a row; the check after it then pins
            // down the wording around it.
            for (QTreeWidgetItemIterator it(window.findChild<QTreeWidget *>()); *it && !finding; ++it)
                if ((*it)->text(0).contains(shown))
                    finding = *it;
            QVERIFY(finding);
            QVERIFY2(finding->text(0).startsWith(u"Шрифт "_qs + shown + u" не внедрён"_qs),
                     qPrintable(finding->text(0)));
            QCOMPARE(finding->toolTip(0), finding->text(0));
        }
    }
};

QTEST_MAIN(TestShownTexts)
#include "tst_shown_texts.moc"
