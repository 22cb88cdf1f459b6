// The report the window shows is the one prepress-check wrote: its JSON read
// back gives the same report, and a text that is no such report is refused
// rather than shown as a passed check.

#include <QTest>

#include "pdf_check/check.h"
#include "pdf_check/report_read.h"

using namespace pdf_check;

namespace {

// Every value of every enum, optional figures present and absent, texts
// with quotes, new lines and Cyrillic.
Report richReport()
{
    Report report;
    report.file = "/папка/файл \"1\".pdf";
    report.checked = true;
    report.pageCount = 2;
    report.selection = "UniSet-70, 840, А4, без графеек, на скрепку";
    report.notes = { "Файл восстановлен.", "строка\nвторая" };
    using layout_rules::Binding;
    using layout_rules::MagazineType;
    report.fitsSelections = { { 0, 0, 3, MagazineType::WithoutPinHoles, Binding::Staple },
                              { 0, 0, 3, MagazineType::WithPinHoles, Binding::Glue },
                              { 1, 0, 2 } };
    for (int kind = 0; kind <= int(FixKind::Design); ++kind)
        (kind <= int(FixKind::MarksAdded) ? report.fixed : report.notFixed)
            .push_back({ kind % 3, FixKind(kind), "Исправление «" + std::to_string(kind) + "»" });
    report.copy = CopyMade { "/папка/копия\t\"1\".pdf", true, "" };
    report.fixPlan = FixPlanNotes { "", { report.fixed[0] }, { report.notFixed[0] }, report.fixed, {} };
    PageBoxes page;
    page.media = { 0, 0, 310, 440 };
    page.crop = { 0, 0, 310, 440 };
    page.bleed = { 7, 7, 303, 433 };
    page.trim = { 10, 10, 300, 430 };
    page.rotate = 90;
    page.userUnit = 2.5;
    page.notes = { "BleedBox перевёрнут." };
    for (BoxSource source : { BoxSource::Own, BoxSource::Inherited, BoxSource::Missing, BoxSource::Invalid }) {
        page.cropSource = source;
        page.bleedSource = BoxSource(3 - int(source));
        page.trimSource = source;
        report.pages.push_back(page);
    }
    int number = 1;
    for (Verdict verdict :
         { Verdict::Passed, Verdict::Failed, Verdict::NotApplicable, Verdict::Advice, Verdict::Info }) {
        RuleResult rule;
        rule.number = verdict == Verdict::Info || verdict == Verdict::Advice ? 0 : number++;
        rule.name = "Правило «" + std::to_string(number) + "»";
        rule.verdict = verdict;
        rule.pages = { 1, 2 };
        for (Side side : { Side::None, Side::Left, Side::Right, Side::Top, Side::Bottom })
            for (Unit unit : { Unit::Mm, Unit::Percent, Unit::Ppi }) {
                Finding f;
                f.page = int(side) % 3;
                f.side = side;
                f.kind = pdf_check::FindingKind::FontNotEmbedded;
                f.subject = "Заливка в поле \\ «" + std::to_string(int(unit)) + "»";
                f.fault = side != Side::Top;
                f.unit = unit;
                f.bound = Bound(int(side) % 4);
                if (side != Side::Left)
                    f.found = 12.3 + int(side);
                if (side != Side::Right)
                    f.required = 5;
                if (side != Side::None)
                    f.where = RectMm { 1.25, 2.5, 100.75, 200 };
                f.areaMm2 = unit == Unit::Mm ? 42.5 : 0;
                rule.findings.push_back(f);
            }
        report.rules.push_back(rule);
    }
    return report;
}

Report refusedReport()
{
    Report report;
    report.file = "сломан.pdf";
    report.selection = "RondoSet-170, 840, А3";
    // refused_data replaces this exact sentence with null, so the two must stay the same.
    report.refusal = "Файл повреждён: нет ни одной страницы.";
    return report;
}

} // namespace

class TestChildJson : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("rich") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("empty checked") << 2;
    }
    // Written, read and written again: the same text, and what the window
    // reads of it is the report's own.
    void roundTrip()
    {
        QFETCH(int, which);
        Report report = which == 0 ? richReport() : which == 1 ? refusedReport() : Report();
        if (which == 2)
            report.checked = true;
        const std::string written = toJson(report);
        std::string error;
        const std::optional<Report> read = reportFromJson("[\n" + written + "\n]\n", &error);
        QVERIFY2(read, error.c_str());
        QCOMPARE(toJson(*read), written);
        QCOMPARE(read->checked, report.checked);
        QCOMPARE(read->refusal, report.refusal);
        QCOMPARE(read->failedCount(), report.failedCount());
        QCOMPARE(read->pages.size(), report.pages.size());
        QCOMPARE(read->rules.size(), report.rules.size());
        if (which == 0) {
            const Finding &f = read->rules[1].findings[4];
            QCOMPARE(int(f.side), int(Side::Left));
            QCOMPARE(int(f.unit), int(Unit::Percent));
            QVERIFY(!f.found);
            QCOMPARE(*f.required, 5.0);
            QCOMPARE(f.where->right, 100.75);
            QCOMPARE(read->pages[1].cropSource, BoxSource::Inherited);
            QCOMPARE(read->pages[1].bleedSource, BoxSource::Missing);
            QCOMPARE(read->pages[0].userUnit, 2.5);
            QCOMPARE(read->notes[1], std::string("строка\nвторая"));
            QCOMPARE(read->fitsSelections.size(), std::size_t(3));
            QCOMPARE(read->fitsSelections[1].magazineType, layout_rules::MagazineType::WithPinHoles);
            QCOMPARE(read->fitsSelections[1].binding, layout_rules::Binding::Glue);
            QCOMPARE(read->fitsSelections[2].press, 1);
            QCOMPARE(read->fitsSelections[2].format, 2);
            QCOMPARE(read->fitsSelections[2].magazineType, layout_rules::MagazineType::None);
            QCOMPARE(read->fixed.size(), std::size_t(15));
            QCOMPARE(read->notFixed.back().kind, FixKind::Design);
            QCOMPARE(read->notFixed.back().page, 0);
            QCOMPARE(read->copy->path, std::string("/папка/копия\t\"1\".pdf"));
            QVERIFY(read->copy->written);
            QCOMPARE(read->fixPlan->fixed.size(), std::size_t(1));
            QCOMPARE(read->fixPlan->notFixed.front().kind, FixKind::TrimUnknown);
            QCOMPARE(read->fixPlan->mirroredFixed.size(), std::size_t(15));
            QVERIFY(read->fixPlan->mirroredNotFixed.empty());
        }
        if (which != 0)
            QVERIFY(!read->fixPlan);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray whole = QByteArray::fromStdString(toJson(richReport()));
        QTest::newRow("cut in half") << whole.left(whole.size() / 2);
        QTest::newRow("array not closed") << "[\n" + whole;
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("not an object") << QByteArray("[1]");
        QTest::newRow("unknown verdict") << QByteArray(whole).replace("\"not-applicable\"", "\"maybe\"");
        QTest::newRow("unknown side") << QByteArray(whole).replace("\"слева\"", "\"где-то\"");
        QTest::newRow("rectangle of three") << QByteArray(whole).replace("[1.25,2.5,100.75,200.0]", "[1,2,3]");
        QTest::newRow("page as text") << QByteArray(whole).replace("\"page\":1,", "\"page\":\"1\",");
        QTest::newRow("unknown fix") << QByteArray(whole).replace("\"marks-added\"", "\"marks-moved\"");
        QTest::newRow("unknown press") << QByteArray(whole).replace("\"RondoSet-170\"", "\"Heidelberg\"");
        QTest::newRow("roll the press has not") << QByteArray(whole).replace("\"roll\":\"840\",\"format\":\"А3\"",
                                                                             "\"roll\":\"700\",\"format\":\"А3\"");
        QTest::newRow("plan without its refusal")
            << QByteArray(whole).replace("\"fixPlan\":{\"refusal\":\"\",", "\"fixPlan\":{");
        QTest::newRow("copy without its answer")
            << QByteArray(whole).replace("\"written\":true", "\"written\":null");
        QTest::newRow("rules missing") << QByteArray(whole).replace("\"rules\":", "\"rulez\":");
        QTest::newRow("unchecked without reason")
            << QByteArray::fromStdString(toJson(refusedReport()))
                   .replace("\"Файл повреждён: нет ни одной страницы.\"", "null");
    }
    // Not a report: no report, never a passed check of nothing.
    void refused()
    {
        QFETCH(QByteArray, json);
        std::string error;
        QVERIFY(!reportFromJson(json.toStdString(), &error));
        QVERIFY(!error.empty());
    }
};

QTEST_MAIN(TestChildJson)
#include "tst_child_json.moc"
