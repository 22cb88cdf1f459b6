// The whole check on files the fixture builder writes with qpdf: a fixture
// description × a selection → the verdict of every rule, 1 to 10, and the
// notes, once with the ink and text drawn from the same description
// (check()'s seams) and once as Ghostscript renders and qpdf reads the file.
// Then the text and JSON forms of one report.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "fixture.h"

using namespace fixture;
using layout_rules::Binding;
using layout_rules::MagazineType;
using layout_rules::Selection;

namespace {

// clang-format off
const Selection stapled   { 0, 0, 3, MagazineType::WithoutPinHoles, Binding::Staple };
const Selection glued     { 0, 0, 3, MagazineType::WithoutPinHoles, Binding::Glue };
const Selection withHoles { 0, 0, 3, MagazineType::WithPinHoles,    Binding::Staple };
// clang-format on

Page conforming(const Selection &s)
{
    return conformingPage(layout_rules::conditionsOf(s));
}

Document one(Page page)
{
    Document d;
    d.pages = { std::move(page) };
    return d;
}

template<typename Change> Document changed(const Selection &s, Change change)
{
    Page page = conforming(s);
    change(page);
    return one(page);
}

// P passed, F failed, N not applicable, A advice: rules 1 to 10.
QString verdictLetters(const pdf_check::Report &report)
{
    QString out;
    for (const pdf_check::RuleResult &r : report.rules) {
        if (r.number == 0)
            continue;
        switch (r.verdict) {
        case pdf_check::Verdict::Passed: out += 'P'; break;
        case pdf_check::Verdict::Failed: out += 'F'; break;
        case pdf_check::Verdict::NotApplicable: out += 'N'; break;
        case pdf_check::Verdict::Advice: out += 'A'; break;
        case pdf_check::Verdict::Info: out += 'I'; break;
        }
    }
    return out;
}

QString notes(const pdf_check::Report &report)
{
    QStringList all;
    for (const std::string &note : report.notes)
        all << QString::fromStdString(note);
    for (const pdf_check::PageBoxes &page : report.pages)
        for (const std::string &note : page.notes)
            all << QString::fromStdString(note);
    return all.join(' ');
}

// The magazine page of a stapled selection laid out in user space on its
// side and turned upright by /Rotate 90.
Page onItsSide()
{
    Page page;
    page.rotate = 90;
    page.media.rect = RectMm { 0, 0, 292, 223 };
    page.trim.rect = RectMm { 10, 10, 282, 213 };
    page.bleed.rect = RectMm { 7, 7, 285, 216 };
    page.items = { fill(*page.bleed.rect), text(60, 150, 12, "Headline", true) };
    for (const Item &mark : cropMarks(*page.trim.rect, *page.media.rect, 3))
        page.items.push_back(mark);
    return page;
}

} // namespace

Q_DECLARE_METATYPE(Document)
Q_DECLARE_METATYPE(Selection)

class TestCheckFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    pdf_check::Report checked(const Document &document, const Selection &selection, bool rendered)
    {
        const std::filesystem::path file = QDir(m_dir.path()).filePath("fixture.pdf").toStdString();
        std::string error;
        if (!write(document, file, &error))
            qFatal("fixture not written: %s", error.c_str());
        const pdf_check::CheckOptions options
            = rendered ? pdf_check::CheckOptions {} : describedSources(document);
        return pdf_check::check(file, selection, options);
    }

    void table(bool rendered)
    {
        QFETCH(Document, document);
        QFETCH(Selection, selection);
        QFETCH(QString, expected);
        QFETCH(QString, note);
        const pdf_check::Report report = checked(document, selection, rendered);
        QVERIFY2(report.checked, report.refusal.c_str());
        QCOMPARE(verdictLetters(report), expected);
        if (!note.isEmpty())
            QVERIFY2(notes(report).contains(note), qPrintable(notes(report)));
        else
            QCOMPARE(notes(report), QString());
    }

private slots:
    void verdicts_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("note");

        // Newspapers: the trim size is advice, no bleed or safe-text rule.
        // The magazine without pin holes has no bands; with them, it is
        // judged as a newspaper page is, apart from its trim size.
        const QString newspaper = "PPPPANPPNP", magazine = "PPPPPPNPPP", pinHoles = "PPPPPNPPNP";
        // clang-format off
        const struct { const char *name; Selection selection; QString verdicts; } every[] = {
            { "UniSet-70 840 А2", { 0, 0, 1 }, newspaper }, { "UniSet-70 800 А2", { 0, 1, 1 }, newspaper },
            { "UniSet-70 700 А2", { 0, 2, 1 }, newspaper }, { "UniSet-70 840 А3", { 0, 0, 2 }, newspaper },
            { "UniSet-70 800 А3", { 0, 1, 2 }, newspaper }, { "UniSet-70 700 А3", { 0, 2, 2 }, newspaper },
            { "RondoSet-170 А2", { 1, 0, 1 }, newspaper },  { "RondoSet-170 А3", { 1, 0, 2 }, newspaper },
            { "А4 без графеек, скрепка", stapled, magazine },
            { "А4 без графеек, клей", glued, magazine },
            { "А4 с графейками, скрепка", withHoles, pinHoles },
            { "А4 с графейками, клей", { 0, 0, 3, MagazineType::WithPinHoles, Binding::Glue }, pinHoles },
        };
        // clang-format on
        for (const auto &row : every)
            QTest::addRow("conforming %s", row.name) << one(conforming(row.selection)) << row.selection
                                                     << row.verdicts << "";

        const Selection a2 { 0, 0, 1 }, a3 { 0, 0, 2 }, rondoA3 { 1, 0, 2 }, a2on700 { 0, 2, 1 };
        Document noPrint = one(conforming(stapled));
        noPrint.ownerPassword = "owner";
        noPrint.allowPrint = false;
        // clang-format off
        QTest::newRow("1: printing forbidden") << noPrint << stapled << "FPPPPPNPPP" << "паролем на изменение";
        // Without a TrimBox the page itself is the trim: no margin, no
        // bleed past it, marks nowhere outside it, ink all over it.
        QTest::newRow("2: no TrimBox") << changed(stapled, [](Page &p) { p.trim = {}; }) << stapled << "PFFFFFNFPF" << "";
        QTest::newRow("2: TrimBox on the parent node") << changed(stapled, [](Page &p) { p.trim.where = Where::Parent; }) << stapled << "PFPPPPNPPP" << "";
        QTest::newRow("3: 8 mm of margin on the left") << changed(stapled, [](Page &p) { p.media.rect->left = 2; }) << stapled << "PPFPPPNPPP" << "";
        QTest::newRow("4: BleedBox past the MediaBox") << changed(a3, [](Page &p) { p.bleed.rect = RectMm { -2, -2, 291, 442 }; }) << a3 << "PPPFANPPNP" << "";
        QTest::newRow("5: glued size on a stapled magazine") << one(conforming(glued)) << stapled << "PPPPFPNPPP" << "";
        QTest::newRow("6: artwork ends at the trim") << changed(stapled, [](Page &p) { p.items[0] = fill(*p.trim.rect); }) << stapled << "PPPPPFNPPP" << "";
        QTest::newRow("6: no BleedBox") << changed(stapled, [](Page &p) { p.bleed = {}; }) << stapled << "PPPPPFNPPP" << "";
        QTest::newRow("7: logo in the left band") << changed(a2, [](Page &p) { p.items.push_back(fill({ 12, 300, 16, 310 })); }) << a2 << "PPPPANFPNP" << "";
        QTest::newRow("8: printed 271 wide on А3") << changed(a3, [](Page &p) {
                p.trim.rect = RectMm { 10, 10, 301, 430 };
                p.media.rect = RectMm { 0, 0, 311, 440 };
                p.bleed.rect = RectMm { 7, 7, 304, 433 };
                p.items = { fill({ 20, 20, 291, 420 }) };
                for (const Item &mark : cropMarks(*p.trim.rect, *p.media.rect, 3))
                    p.items.push_back(mark);
            }) << a3 << "PPPPANPFNP" << "";
        QTest::newRow("9: headline 3 mm below the top trim") << changed(stapled, [](Page &p) { p.items.push_back(text(40, 282 - 3 - 0.8 * 10 / (72 / 25.4), 10, "Top", true)); }) << stapled << "PPPPPPNPFP" << "";
        QTest::newRow("10: no crop marks") << changed(rondoA3, [](Page &p) { p.items.resize(2); }) << rondoA3 << "PPPPANPPNF" << "";
        QTest::newRow("10: marks 0.5 mm from the trim") << changed(a2on700, [](Page &p) {
                p.items.resize(2);
                for (const Item &mark : cropMarks(*p.trim.rect, *p.media.rect, 0.5))
                    p.items.push_back(mark);
            }) << a2on700 << "PPPPANPPNF" << "";
        // clang-format on

        Document repaired = one(conforming(stapled));
        repaired.damage = Document::Xref;
        Document owner = one(conforming(withHoles));
        owner.ownerPassword = "owner";
        // clang-format off
        QTest::newRow("repaired cross-reference") << repaired << stapled << magazine << "восстановлен";
        QTest::newRow("owner password only") << owner << withHoles << pinHoles << "паролем на изменение";
        QTest::newRow("reversed TrimBox") << changed(a3, [](Page &p) { p.trim.where = Where::Reversed; }) << a3 << newspaper << "TrimBox задан с переставленными углами";
        QTest::newRow("indirect MediaBox") << changed(a3, [](Page &p) { p.media.where = Where::Indirect; }) << a3 << newspaper << "MediaBox задан косвенным объектом";
        QTest::newRow("indirect numbers in the BleedBox") << changed(stapled, [](Page &p) { p.bleed.where = Where::IndirectNumbers; }) << stapled << magazine << "BleedBox задан косвенным объектом";
        QTest::newRow("MediaBox on the parent node") << changed(a3, [](Page &p) { p.media.where = Where::Parent; }) << a3 << newspaper << "";
        QTest::newRow("UserUnit 2") << changed(stapled, [](Page &p) { p.userUnit = 2; }) << stapled << magazine << "UserUnit";
        QTest::newRow("on its side, turned by /Rotate 90") << one(onItsSide()) << stapled << magazine << "";
        // clang-format on
    }
    void verdicts() { table(false); }

    void verdictsRendered_data() { verdicts_data(); }
    void verdictsRendered()
    {
        table(true);
    }

    // Which pages a rule concerns: those with a fault.
    void pagesConcerned()
    {
        Document d;
        d.pages = { conforming(stapled), conforming(stapled), conforming(stapled) };
        d.pages[1].trim = {};
        d.pages[2].trim.where = Where::Parent;
        const pdf_check::Report report = checked(d, stapled, false);
        QCOMPARE(report.rules[1].pages, std::vector<int>({ 2, 3 }));
        QCOMPARE(report.pageCount, 3);
    }

    void textReport()
    {
        Document d;
        d.pages = { conforming(stapled), conforming(stapled) };
        d.pages[0].media.rect->left = 2;
        d.pages[1].media.rect->left = 2;
        d.pages[1].items.push_back(text(40, 200, 10, "Safe"));
        const pdf_check::Report report = checked(d, stapled, false);
        const QString text = QString::fromStdString(pdf_check::toText(report));
        const QString expected = QString(
            "Файл: %1\n"
            "Издание: UniSet-70, 840, А4, без графеек, на скрепку\n"
            "Страниц: 2\n"
            " 1. Файл: выполнено\n"
            "      Страниц: 2.\n"
            " 2. Обрезной формат задан: выполнено\n"
            " 3. Размер PDF-файла: не выполнено\n"
            "      стр. 1, 2, слева: Поле PDF-файла за линией реза — найдено 8,0 мм, нужно 10,0 мм.\n"
            " 4. Рамки страницы: выполнено\n"
            " 5. Обрезной формат: выполнено\n"
            " 6. Вылет за линию реза: выполнено\n"
            " 7. Незапечатываемое поле: не относится к выбранному изданию\n"
            " 8. Запечатываемое поле: выполнено\n"
            " 9. Значимые элементы текста: выполнено\n"
            "10. Метки реза: выполнено\n"
            "      стр. 1, 2: Найдено меток реза: 8 из 8, отступ от линии реза от 3,0 мм.\n"
            "Советы:\n"
            "    Шрифты: совет\n"
            "          стр. 2: Шрифт Helvetica не внедрён.\n"
            "    Цветовое пространство: совет\n"
            "          RGB не используется.\n"
            "    Суммарное покрытие красок: совет\n"
            "          стр. 1: Наибольшее суммарное покрытие красок; ориентир для журнальной бумаги — найдено 110 %, принято 300 %.\n"
            "    Разрешение изображений: совет\n"
            "          Изображений нет.\n"
            "Не выполнено условий: 1\n")
                                     .arg(QString::fromStdString(report.file));
        if (text != expected)
            qWarning("%s", qPrintable(text));
        QCOMPARE(text, expected);
    }

    void jsonReport()
    {
        const pdf_check::Report report
            = checked(changed(stapled, [](Page &p) { p.media.rect->left = 2; }), stapled, false);
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(pdf_check::toJson(report)), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject o = json.object();
        QCOMPARE(o["checked"].toBool(), true);
        QCOMPARE(o["failed"].toInt(), 1);
        QCOMPARE(o["selection"].toString(), QString("UniSet-70, 840, А4, без графеек, на скрепку"));
        QCOMPARE(o["pages"].toArray()[0].toObject()["trimBox"].toArray(),
                 QJsonArray({ 8.0, 10.0, 211.0, 282.0 }));
        const QJsonObject size = o["rules"].toArray()[2].toObject();
        QCOMPARE(size["name"].toString(), QString("Размер PDF-файла"));
        QCOMPARE(size["verdict"].toString(), QString("failed"));
        QCOMPARE(size["verdictText"].toString(), QString("не выполнено"));
        const QJsonObject finding = size["findings"].toArray()[0].toObject();
        QCOMPARE(finding["side"].toString(), QString("слева"));
        QCOMPARE(finding["found"].toDouble(), 8.0);
        QCOMPARE(finding["required"].toDouble(), 10.0);
        QCOMPARE(finding["unit"].toString(), QString("mm"));
        QCOMPARE(o["rules"].toArray().size(), 14);
    }

    // The box rules alone, as the benchmark and a first look use them.
    void boxesAlone()
    {
        const std::filesystem::path file = QDir(m_dir.path()).filePath("boxes.pdf").toStdString();
        QVERIFY(write(changed(stapled, [](Page &p) { p.trim = {}; }), file));
        const pdf_check::Report report = pdf_check::checkBoxes(file, stapled);
        QVERIFY(report.checked);
        QCOMPARE(verdictLetters(report), QString("PFFFF"));
    }

    void refusedSelection()
    {
        const std::filesystem::path file = QDir(m_dir.path()).filePath("any.pdf").toStdString();
        QVERIFY(write(one(conforming(stapled)), file));
        const pdf_check::Report refused = checked(one(conforming(stapled)), { 1, 0, 3 }, false);
        QVERIFY(!refused.checked);
        QCOMPARE(refused.refusal, std::string("Этот формат на печатной машине не печатается"));
        QCOMPARE(refused.selection, std::string("RondoSet-170, 840, А4"));
        const pdf_check::Report incomplete = checked(one(conforming(stapled)), { 0, 0, 3 }, false);
        QCOMPARE(incomplete.refusal, std::string("Выберите вид журнала и вид скрепления."));
        const pdf_check::Report typed = checked(one(conforming(stapled)), { 0, -1, 2 }, false);
        QCOMPARE(typed.refusal, std::string("Выберите печатную машину, ширину роля и формат из списков."));
        QCOMPARE(typed.selection, std::string("UniSet-70, не выбрано, А3"));
    }
};

QTEST_GUILESS_MAIN(TestCheckFiles)
#include "tst_check_files.moc"
