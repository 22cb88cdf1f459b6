// The report's formats on made-up reports: every figure through the one
// formatter, the JSON as a parser reads it, and texts taken from a file
// that cannot forge lines or reach the terminal.

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "pdf_check/check.h"
#include "pdf_check/report_format.h"

using pdf_check::Finding;
using pdf_check::Unit;

namespace {

// The two non-finite doubles the tests feed in. Minus infinity is made from the first by negation
// in the rows below.
constexpr double infinite = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The text report's what-to-do sentences read the selection's conditions.
std::string toText(const pdf_check::Report &report)
{
    return pdf_check::toText(report, { 0, 0, 2 });
}

// Builds the smallest checked report around one finding: a single page and a single advice rule.
// The callers then change the returned copy, so pages[0] and rules[0].findings[0] must exist when
// it returns.
pdf_check::Report oneFinding(const Finding &finding)
{
    pdf_check::Report report;
    report.file = "a.pdf";
    report.checked = true;
    // The page count and the vector of pages are separate fields, so both are set to one page here
    // to agree. The resized page keeps its default boxes, which jsonKeys relies on.
    report.pageCount = 1;
    report.pages.resize(1);
    pdf_check::RuleResult rule;
    // Number 0 marks a rule as advice and not as one of the numbered conditions.
    rule.number = 0;
    rule.name = "Разрешение изображений";
    rule.verdict = pdf_check::Verdict::Advice;
    rule.kind = pdf_check::Kind::Advice;
    rule.findings = { finding };
    report.rules = { rule };
    return report;
}

// A report that carries the text wherever a file's text can stand: its
// name, the notes, a rule's name and a finding.
pdf_check::Report carrying(const std::string &text)
{
    Finding f;
    f.page = 1;
    f.kind = pdf_check::FindingKind::FontNotEmbedded;
    f.subject = text;
    f.fault = false;
    pdf_check::Report report = oneFinding(f);
    report.file = text;
    report.notes = { text };
    report.pages[0].notes = { text };
    report.rules[0].name = text;
    return report;
}

// Writes the report and reads it back, so the tests compare values and not the spelling of the
// escapes. Bad output shows up as an exception.
nlohmann::json parsed(const pdf_check::Report &report)
{
    // Strict: throws on anything that is not JSON, or not UTF-8.
    return nlohmann::json::parse(pdf_check::toJson(report));
}

// A value as text, its keys sorted, to compare and to show.
QString dumped(const nlohmann::json &value)
{
    return QString::fromStdString(value.dump());
}

} // namespace

// The macro specialises a template of Qt, so it must stand at global scope and before the first
// column of this type. That is why the unnamed namespace is closed and opened again around it.
Q_DECLARE_METATYPE(Unit)

namespace {

// One decimal for millimetres, whole per cent and ppi, the unit with the
// figure, and a dash for what is not a number; in JSON the same precision,
// and null for what is not a number.
void figureRows()
{
    // QFETCH looks a column up by the name of the variable it declares, so these names and types
    // must match those in both tests that share the rows, figure and jsonFigures.
    QTest::addColumn<double>("value");
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("json");
    // clang-format off
    QTest::newRow("whole mm")          << 3.0        << Unit::Mm      << u"3,0 мм"_qs   << u"3.0"_qs;
    // Rounding to one decimal gives 3.0, and the zero after the comma is kept.
    QTest::newRow("mm rounded up")     << 2.96       << Unit::Mm      << u"3,0 мм"_qs   << u"3.0"_qs;
    QTest::newRow("mm one decimal")    << 8.34       << Unit::Mm      << u"8,3 мм"_qs   << u"8.3"_qs;
    // Rounding -0.04 to one decimal gives a negative zero, which would print as -0,0. The sign has
    // to go in both formats.
    QTest::newRow("no minus zero")     << -0.04      << Unit::Mm      << u"0,0 мм"_qs   << u"0.0"_qs;
    // 4.75 is exact in binary, so this is a true tie. The result is -4,8 whether ties go away from
    // zero or to the even digit.
    QTest::newRow("negative mm")       << -4.75      << Unit::Mm      << u"-4,8 мм"_qs  << u"-4.8"_qs;
    // Per cent and ppi have no decimals: 262.4 goes down to 262, and 113.6 in the next row goes up
    // to 114.
    QTest::newRow("per cent")          << 262.4      << Unit::Percent << u"262 %"_qs    << u"262"_qs;
    QTest::newRow("ppi")               << 113.6      << Unit::Ppi     << u"114 ppi"_qs  << u"114"_qs;
    // The text shows the exact value of the double nearest to 1e36, hence the digits after the
    // zeros. The JSON side uses the short exponent form for the same number.
    QTest::newRow("moved by 1e36")     << 1e36       << Unit::Mm      << u"1000000000000000042420637374017961984,0 мм"_qs << u"1e+36"_qs;
    // The dash stands alone, with no unit after it.
    QTest::newRow("infinite ppi")      << infinite   << Unit::Ppi     << u"—"_qs        << u"null"_qs;
    QTest::newRow("minus infinite mm") << -infinite  << Unit::Mm      << u"—"_qs        << u"null"_qs;
    QTest::newRow("not a number")      << notANumber << Unit::Percent << u"—"_qs        << u"null"_qs;
    // clang-format on
}

} // namespace
// Columns of std::string keep raw bytes such as 0xFF and an embedded NUL, which a QString column
// would not carry as they are.
Q_DECLARE_METATYPE(std::string)

class TestReportFormats : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot with the _data suffix first and then calls the test once for each row.
    void figure_data() { figureRows(); }
    void figure()
    {
        QFETCH(double, value);
        QFETCH(Unit, unit);
        QFETCH(QString, expected);
        QFETCH(QString, json);
        Q_UNUSED(json);
        QCOMPARE(QString::fromStdString(pdf_check::format::figure(value, unit)), expected);
        const QString number = QString::fromStdString(pdf_check::format::number(value, unit));
        // The part before the first space is the figure without its unit: "262 %" gives "262". The
        // dash has no space, so it is compared whole.
        QCOMPARE(number, expected.section(' ', 0, 0));
    }

    // The largest figure a double holds is written out whole, never cut.
    void largestFigure()
    {
        const std::string text = pdf_check::format::figure(std::numeric_limits<double>::max(), Unit::Mm);
        // Searching backwards from position 0 can match only there, so this means "starts with".
        // The digits are the leading ones of the largest double.
        QVERIFY(text.rfind("17976931348623157", 0) == 0);
        // size() counts bytes, and each Cyrillic letter takes two in UTF-8. The suffix is
        // therefore measured as a string and not counted as five characters.
        QCOMPARE(text.size(), 309 + std::string(",0 мм").size()); // DBL_MAX has 309 digits
    }

    // The text report says the same figures as the formatter, and an image
    // drawn at a scale that gives no figure as not measured.
    void textReportFigures_data()
    {
        QTest::addColumn<double>("found");
        QTest::addColumn<QString>("line");
        QTest::newRow("measured")
            << 113.6
            << u"Разрешение ниже ориентира: изображение 25 × 25 мм в центре — найдено 114 ppi, "
               "принято 150 ppi."_qs;
        QTest::newRow("drawn at a scale of 1e-321") << infinite << u"Разрешение изображений не измерено."_qs;
        QTest::newRow("not a number") << notANumber << u"Разрешение изображений не измерено."_qs;
    }
    void textReportFigures()
    {
        QFETCH(double, found);
        QFETCH(QString, line);
        Finding f;
        f.page = 1;
        f.kind = pdf_check::FindingKind::ImageResolution;
        f.subject = "изображение 25 × 25 мм в центре";
        f.fault = false;
        f.found = found;
        f.required = 150;
        f.bound = pdf_check::Bound::Reference;
        f.unit = Unit::Ppi;
        const QString text = QString::fromStdString(toText(oneFinding(f)));
        QVERIFY2(text.contains(u"      стр. 1: "_qs + line + u"\n"_qs), qPrintable(text));
        // The same finding on the next page joins its line.
        pdf_check::Report two = oneFinding(f);
        f.page = 2;
        two.rules[0].findings.push_back(f);
        const QString joined = QString::fromStdString(toText(two));
        QVERIFY2(joined.contains(u"      стр. 1, 2: "_qs + line + u"\n"_qs), qPrintable(joined));
    }

    // A text the file brought is shown on one line with its controls
    // escaped, wherever the text report shows it: no forged line, nothing
    // the terminal would obey.
    void textReportEscapes_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("shown");
        // clang-format off
        QTest::newRow("forged line")    << std::string("F\nВсе условия выполнены") << std::string("F\\nВсе условия выполнены");
        QTest::newRow("carriage return")<< std::string("F\rG")                    << std::string("F\\x0DG");
        QTest::newRow("terminal title") << std::string("\x1b]0;owned\x07")        << std::string("\\x1B]0;owned\\x07");
        QTest::newRow("hidden text")    << std::string("\x1b[8mX")                << std::string("\\x1B[8mX");
        QTest::newRow("C1 CSI")         << std::string("\xc2\x9b" "2J")            << std::string("\\u009B2J");
        QTest::newRow("next line")      << std::string("a\xc2\x85" "b")            << std::string("a\\u0085b");
        QTest::newRow("line separator") << std::string("a\xe2\x80\xa8" "b")        << std::string("a\\u2028b");
        QTest::newRow("right-to-left")  << std::string("a\xe2\x80\xae" "fdp.exe")  << std::string("a\\u202Efdp.exe");
        QTest::newRow("not UTF-8")      << std::string("a\xff")                   << std::string("a\\xFF");
        QTest::newRow("Russian stays")  << std::string("Шрифт «Ёлка»")             << std::string("Шрифт «Ёлка»");
        // clang-format on
    }
    void textReportEscapes()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, shown);
        pdf_check::Report report = carrying(text);
        const std::string plain = toText(carrying("x"));
        const std::string out = toText(report);
        QCOMPARE(std::count(out.begin(), out.end(), '\n'), std::count(plain.begin(), plain.end(), '\n'));
        for (const unsigned char c : out)
            QVERIFY2(c >= 0x20 || c == '\n', qPrintable(QString::fromStdString(out)));
        for (const std::string &line : { "Файл: " + shown, "      стр. 1: " + shown, "    " + shown + ": совет",
                                         "          стр. 1: Шрифт " + shown + " не внедрён." })
            QVERIFY2(out.find(line + "\n") != std::string::npos, qPrintable(QString::fromStdString(out)));
        report.checked = false;
        report.refusal = text;
        QCOMPARE(toText(report), "Файл: " + shown + "\nФайл не проверен: " + shown + "\n");
    }

    // Texts taken from a file reach the JSON whole: quotes, backslashes and
    // controls escaped, bytes that are not UTF-8 as U+FFFD.
    void jsonTexts_data()
    {
        // Expected is what the parser hands back after undoing the escapes, so it equals the input
        // except where bytes are not UTF-8.
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("expected");
        // clang-format off
        QTest::newRow("plain")           << std::string("Helvetica")            << std::string("Helvetica");
        QTest::newRow("quote, backslash") << std::string("a\"b\\c")            << std::string("a\"b\\c");
        QTest::newRow("forged line")     << std::string("x\nВсе условия выполнены") << std::string("x\nВсе условия выполнены");
        QTest::newRow("terminal title")  << std::string("\x1b]0;owned\x07")      << std::string("\x1b]0;owned\x07");
        QTest::newRow("hidden text")     << std::string("\x1b[8mX\x7f")          << std::string("\x1b[8mX\x7f");
        // The length is given because a string made from a plain literal would stop at the NUL and
        // lose the b.
        QTest::newRow("NUL")             << std::string("a\0b", 3)               << std::string("a\0b", 3);
        // 0xFF can never start a character, and 0xC3 needs a continuation byte that the bracket is
        // not. Each becomes one U+FFFD, and the bracket itself must survive.
        QTest::newRow("not UTF-8")       << std::string("\xff\xc3(")             << std::string("\uFFFD\uFFFD(");
        // clang-format on
    }
    void jsonTexts()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, expected);
        pdf_check::Report report = carrying(text);
        const nlohmann::json json = parsed(report);
        QCOMPARE(json["file"].get<std::string>(), expected);
        QCOMPARE(json["notes"][0].get<std::string>(), expected);
        QCOMPARE(json["pages"][0]["notes"][0].get<std::string>(), expected);
        QCOMPARE(json["rules"][0]["name"].get<std::string>(), expected);
        QCOMPARE(json["rules"][0]["findings"][0]["text"].get<std::string>(), "Шрифт " + expected + " не внедрён.");
        // A refused report carries its reason as a string; in a checked one the same key is null,
        // as jsonKeys shows.
        report.checked = false;
        report.refusal = text;
        QCOMPARE(parsed(report)["refusal"].get<std::string>(), expected);
    }

    // In JSON wherever a figure stands.
    void jsonFigures_data() { figureRows(); }
    void jsonFigures()
    {
        QFETCH(double, value);
        QFETCH(Unit, unit);
        QFETCH(QString, json);
        const QString expected = json;
        Finding f;
        f.found = value;
        f.required = value;
        f.unit = unit;
        // Only the first number takes the value. The last one is checked below to still be 2, so a
        // null in one place must not disturb its neighbours.
        f.where = pdf_check::RectMm { value, 0, 1, 2 };
        // The area and the user unit take the value in the millimetre rows alone and have a plain
        // number otherwise, which is why their checks below are conditional.
        f.areaMm2 = unit == Unit::Mm ? value : 0;
        pdf_check::Report report = oneFinding(f);
        report.pages[0].media = { 0, 0, value, 297 };
        report.pages[0].userUnit = unit == Unit::Mm ? value : 1;
        const nlohmann::json written = parsed(report);
        const nlohmann::json &finding = written["rules"][0]["findings"][0];
        // Dumping the parsed value keeps the difference between 262 and 262.0, and between 3.0 and
        // 3, which get<double>() would hide.
        auto dumped = [](const nlohmann::json &v) { return QString::fromStdString(v.dump()); };
        QCOMPARE(dumped(finding["found"]), expected);
        QCOMPARE(dumped(finding["required"]), expected);
        QCOMPARE(dumped(finding["unit"]), QString::fromUtf8("\"%1\"").arg(pdf_check::nameOf(unit).key));
        const bool finite = std::isfinite(value);
        // For the boxes, the area and the user unit the test asks just for a number or null, not
        // for the rounding of the figure.
        QCOMPARE(finding["where"][0].is_null(), !finite);
        QCOMPARE(finding["where"][3].get<double>(), 2.0);
        QCOMPARE(written["pages"][0]["mediaBox"][2].is_null(), !finite);
        if (unit == Unit::Mm) {
            QCOMPARE(finding["area"].is_null(), !finite);
            QCOMPARE(written["pages"][0]["userUnit"].is_null(), !finite);
        }
    }

    // Every key the README documents, with its kind of value.
    void jsonKeys()
    {
        Finding f;
        f.page = 1;
        f.side = pdf_check::Side::Top;
        f.found = 2;
        f.required = 5;
        f.bound = pdf_check::Bound::AtLeast;
        const nlohmann::json json = parsed(oneFinding(f));
        for (const char *key : { "file", "selection" })
            QVERIFY2(json[key].is_string(), key);
        QVERIFY(json["checked"].is_boolean());
        QVERIFY(json["refusal"].is_null());
        QCOMPARE(json["pageCount"].get<int>(), 1);
        QCOMPARE(json["failed"].get<int>(), 0);
        QVERIFY(json["notes"].is_array());
        for (const char *key : { "fitsSelections", "fixed", "notFixed" })
            QVERIFY2(json[key].is_array(), key);
        QVERIFY(json["copy"].is_null());
        const nlohmann::json &page = json["pages"][0];
        QCOMPARE(page["page"].get<int>(), 1);
        for (const char *key : { "mediaBox", "cropBox", "bleedBox", "trimBox", "notes" })
            QVERIFY2(page[key].is_array(), key);
        for (const char *key : { "cropSource", "bleedSource", "trimSource" })
            QCOMPARE(page[key].get<std::string>(), std::string("missing"));
        QVERIFY(page["rotate"].is_number_integer() && page["userUnit"].is_number());
        const nlohmann::json &rule = json["rules"][0];
        QCOMPARE(rule["number"].get<int>(), 0);
        QCOMPARE(rule["verdict"].get<std::string>(), std::string("advice"));
        QCOMPARE(rule["verdictText"].get<std::string>(), std::string("совет"));
        QVERIFY(rule["pages"].is_array());
        const nlohmann::json &finding = rule["findings"][0];
        QCOMPARE(finding["page"].get<int>(), 1);
        QCOMPARE(finding["side"].get<std::string>(), std::string("сверху"));
        QVERIFY(finding["fault"].get<bool>());
        QCOMPARE(finding["found"].get<double>(), 2.0);
        QCOMPARE(finding["required"].get<double>(), 5.0);
        QCOMPARE(finding["bound"].get<std::string>(), std::string("at-least"));
        QCOMPARE(finding["unit"].get<std::string>(), std::string("mm"));
        QVERIFY(finding["where"].is_null());
        QCOMPARE(finding["area"].get<double>(), 0.0);
    }

    // With the selection, the JSON carries what the window shows: the
    // verdict, what to do and the rows, so that a reader without the engine
    // shows the same.
    void summaryForTheSelection()
    {
        Finding margin;
        margin.page = 1;
        margin.kind = pdf_check::FindingKind::PdfMargin;
        margin.side = pdf_check::Side::Left;
        margin.found = 3;
        margin.required = 10;
        pdf_check::Report report = oneFinding(margin);
        report.rules[0] = { 3, "Размер PDF-файла", pdf_check::Verdict::Failed, { 1 }, { margin } };
        const nlohmann::json json = nlohmann::json::parse(
            pdf_check::toJson(report, layout_rules::Selection { 0, 0, 2 }));
        QVERIFY(!parsed(report).contains("summary"));
        QCOMPARE(dumped(json["summary"]), dumped(nlohmann::json::parse(R"({
            "lead": "", "checkFor": null, "verdict": "Не выполнено условий: 1", "fixable": 0,
            "actions": [{"rule": 3, "fixable": false, "explanation": "XpB1",
                "sentence": "Сделайте поле PDF-файла за линией реза слева 10 мм (сейчас 3 мм): задайте размер страницы PDF в настройках экспорта."}],
            "rows": [{"severity": "fault", "rule": 3, "kind": "pdf-margin", "count": 1, "pages": [1], "where": null,
                "text": "Поле PDF-файла за линией реза слева — стр. 1", "found": "3,0 мм", "required": "10,0 мм",
                "held": [], "explanation": "XpB1"}]})")));
    }

    // A copy's fixes are facts of their own: each with its page, its kind's
    // key and its sentence in the JSON, none of them among the notes; the
    // text report says them first under its notes, each after its header.
    void fixNotes()
    {
        pdf_check::Report report = oneFinding(Finding());
        report.notes = { "Файл восстановлен." };
        report.fixed = { pdf_check::fixNote(1, pdf_check::FixKind::TrimFromMarks, { "203,0", "272,0" }),
                         pdf_check::fixNote(2, pdf_check::FixKind::MarksAdded) };
        report.fixed[0].answers = { 2, 0 };
        report.fixed[1].answers = { 10, 0 };
        report.notFixed = { pdf_check::fixNote(0, pdf_check::FixKind::Design, { "Безопасное поле" }) };
        report.copy = pdf_check::CopyMade { "копия\t1.pdf", true, "" };
        const nlohmann::json json = parsed(report);
        QCOMPARE(dumped(json["notes"]), dumped(nlohmann::json::parse(R"(["Файл восстановлен."])")));
        QCOMPARE(dumped(json["fixed"]), dumped(nlohmann::json::parse(R"([
            {"page": 1, "kind": "trim-from-marks", "text": "TrimBox задан по меткам реза: 203,0 × 272,0 мм.",
             "answers": [2]},
            {"page": 2, "kind": "marks-added",
             "text": "Добавлены восемь меток реза цветом приводки, 0,25 пт, от 3 мм за линией реза до края страницы.",
             "answers": [10]}])")));
        QCOMPARE(dumped(json["notFixed"]), dumped(nlohmann::json::parse(R"([{"page": 0, "kind": "design",
            "text": "Безопасное поле: не исправляется, это оформление файла; что сделать — в отчёте копии.",
            "answers": []}])")));
        QCOMPARE(dumped(json["copy"]),
                 dumped(nlohmann::json::parse(R"({"path": "копия\t1.pdf", "written": true, "refusal": null})")));
        report.copy = pdf_check::CopyMade { "there.pdf", false,
                                            "Файл there.pdf уже существует: копия не записана." };
        QCOMPARE(dumped(parsed(report)["copy"]),
                 dumped(nlohmann::json::parse(R"({"path": "there.pdf", "written": false,
            "refusal": "Файл there.pdf уже существует: копия не записана."})")));

        const std::string text = toText(report);
        const std::string notes
            = "Примечания:\n"
              "      Исправлено: стр. 1: TrimBox задан по меткам реза: 203,0 × 272,0 мм.\n"
              "      Исправлено: стр. 2: Добавлены восемь меток реза цветом приводки, 0,25 пт, "
              "от 3 мм за линией реза до края страницы.\n"
              "      Не исправлено: Безопасное поле: не исправляется, это оформление файла; "
              "что сделать — в отчёте копии.\n"
              "      Файл восстановлен.\n";
        QVERIFY2(text.find(notes) != std::string::npos, text.c_str());
    }

    // The selections the file fits, as values a reader takes without
    // reading a description, and the arguments to paste back.
    void fitsSelections()
    {
        pdf_check::Report report = oneFinding(Finding());
        using layout_rules::Binding;
        using layout_rules::MagazineType;
        report.fitsSelections = { { 0, 0, 3, MagazineType::WithPinHoles, Binding::Glue }, { 0, 0, 2 } };
        QCOMPARE(dumped(parsed(report)["fitsSelections"]), dumped(nlohmann::json::parse(R"([
            {"press": "UniSet-70", "roll": "840", "format": "А4", "magazine": "с-графейками", "binding": "клей",
             "arguments": ["--press", "UniSet-70", "--roll", "840", "--format", "А4",
                           "--magazine", "с-графейками", "--binding", "клей"]},
            {"press": "UniSet-70", "roll": "840", "format": "А3", "magazine": null, "binding": null,
             "arguments": ["--press", "UniSet-70", "--roll", "840", "--format", "А3"]}])")));
    }
};

// This main makes a QCoreApplication and needs no display. The moc file is included after it
// because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestReportFormats)
#include "tst_report_formats.moc"
