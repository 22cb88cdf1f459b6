// The whole check on files the fixture builder writes with qpdf: a fixture
// description × a selection → the verdict of every rule, 1 to 10, and the
// notes, once with the ink and text drawn from the same description
// (check()'s seams) and once as Ghostscript renders and qpdf reads the file.
// Then the text and JSON forms of one report.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "fixture.h"

using namespace fixture;
using layout_rules::Selection;

namespace {

// Puts the file's own notes first, then those of the pages in page order, with one space between.
// With no note anywhere the result is an empty string, and table() relies on that to demand a
// report without notes.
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

} // namespace

// QFETCH and addColumn() carry values through QVariant, so both types must be known to Qt's
// meta-type system before the first test uses them. The macro has to stand outside all namespaces,
// after the full definition of the type.
Q_DECLARE_METATYPE(Document)
Q_DECLARE_METATYPE(Selection)

class TestCheckFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every call writes over the same fixture.pdf in the temporary directory, so a report must not
    // be compared with the file once a later call has run. A failed write ends the whole program
    // through qFatal: QVERIFY cannot be used here, as it returns without a value.
    pdf_check::Report checked(const Document &document, const Selection &selection, bool rendered)
    {
        const std::filesystem::path file = QDir(m_dir.path()).filePath("fixture.pdf").toStdString();
        std::string error;
        if (!write(document, file, &error))
            qFatal("fixture not written: %s", error.c_str());
        // Default options leave the check to its own render and reading. The options from
        // describedSources() replace both with ink and text drawn from the description, so the
        // rules are judged without an outside renderer.
        const pdf_check::CheckOptions options = rendered ? pdf_check::CheckOptions {} : describedSources(document);
        return pdf_check::check(file, selection, options);
    }

    // The common body of verdicts() and verdictsRendered(). QFETCH reads the current row of
    // whichever test is running, so the helper needs no arguments for it. A failed QVERIFY or
    // QCOMPARE returns from this helper only; the callers do nothing after it, and must stay that
    // way.
    void table(bool rendered)
    {
        QFETCH(Document, document);
        QFETCH(Selection, selection);
        QFETCH(QString, expected);
        QFETCH(QString, note);
        const pdf_check::Report report = checked(document, selection, rendered);
        QVERIFY2(report.checked, report.refusal.c_str());
        QCOMPARE(verdictLetters(report), expected);
        // The note column is a fragment to look for, but an empty one is strict: the report may
        // then carry no note at all, so a new note on a conforming file fails the row.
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
        for (const Case &c : verdictCases())
            QTest::newRow(c.name.c_str()) << c.document << c.selection << QString::fromStdString(c.verdicts)
                                          << QString::fromStdString(c.note);
    }
    void verdicts() { table(false); }

    // Both tests run on the same rows, so a case added to verdictCases() must give the same
    // letters and note whether its ink is described or rendered.
    void verdictsRendered_data() { verdicts_data(); }
    void verdictsRendered() { table(true); }

    // A page read or drawn only in part is never a pass: the rules that
    // read it are not judged, unless they found a fault all the same, and
    // the page's note gives the reason.
    void notJudged_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<bool>("inkInPart");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("note");
        const Selection a2 { 0, 0, 1 };
        QTest::newRow("ink drawn in part") << one(conforming(stapled)) << stapled << true << "PPPPPJNJPJ"
                                           << "AAJA"
                                           << "отрисована не полностью";
        QTest::newRow("content read in part") << one(conforming(stapled)) << stapled << false << "PPPPPPNPJP"
                                              << "JJAJ"
                                              << "прочитано не полностью";
        QTest::newRow("ink in part, a logo in the band")
            << changed(a2,
                       [](Page &p) {
                           p.items.push_back(fill({ 12, 300, 16, 310 }));
                       })
            << a2 << true << "PPPPPNFJNJ"
            << "AAJA"
            << "отрисована не полностью";
    }
    void notJudged()
    {
        QFETCH(Document, document);
        QFETCH(Selection, selection);
        QFETCH(bool, inkInPart);
        QFETCH(QString, expected);
        QFETCH(QString, advice);
        QFETCH(QString, note);
        const std::filesystem::path file = QDir(m_dir.path()).filePath("part.pdf").toStdString();
        QVERIFY(write(document, file));
        pdf_check::CheckOptions options = describedSources(document);
        const pdf_check::InkSource ink = options.ink;
        const pdf_check::ContentSource content = options.content;
        const std::string reason = "Error: /rangecheck";
        if (inkInPart)
            options.ink = [&](auto &&f, int pages, auto &&render, const pdf_check::InkCallback &onPage, auto *c,
                              auto *e) {
                return ink(
                    f, pages, render,
                    [&](int page, pdf_check::InkMap &&map) {
                        map.incomplete = reason;
                        onPage(page, std::move(map));
                    },
                    c, e);
            };
        else
            options.content = [&](auto &&f, int pages, auto &&render, std::vector<pdf_check::PageContent> *out,
                                  auto *stop, auto *e) {
                const bool read = content(f, pages, render, out, stop, e);
                for (pdf_check::PageContent &page : *out)
                    page.incomplete = reason;
                return read;
            };
        const pdf_check::Report report = pdf_check::check(file, selection, options);
        QVERIFY2(report.checked, report.refusal.c_str());
        QCOMPARE(verdictLetters(report), expected);
        QString adviceLetters;
        for (const pdf_check::RuleResult &r : report.rules)
            if (r.kind == pdf_check::Kind::Advice)
                adviceLetters += r.verdict == pdf_check::Verdict::NotJudged ? 'J' : 'A';
        QCOMPARE(adviceLetters, advice);
        QVERIFY2(notes(report).contains(note) && notes(report).contains(QString::fromStdString(reason)),
                 qPrintable(notes(report)));
        QVERIFY(!report.passed());
        const QString text = QString::fromStdString(pdf_check::toText(report, selection));
        QVERIFY2(!text.contains("Все условия выполнены") && text.contains("не проверено"), qPrintable(text));
    }

    // What the text report says of one rule, information or advice: its
    // line and the findings below it, as a customer reads them.
    void toldOfTheFile_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("expected");
        const Selection a3 { 0, 0, 2 };

        // 24 pages of the А3 printable field, page 20 wider.
        Document paper;
        for (int i = 0; i < 24; ++i)
            paper.pages.push_back(conforming(a3));
        paper.pages[19].trim.rect->right += 11;
        paper.pages[19].media.rect->right += 11;
        paper.pages[19].bleed.rect->right += 11;
        QTest::newRow("newspaper trim, pages in ranges, agreed once")
            << paper << a3 << " 5. "
            << " 5. Обрезной формат: совет\n"
               "      стр. 1–19, 21–24: Обрезной формат 269,0 × 420,0 мм; на чертеже 269 × 420 мм.\n"
               "      стр. 20: Обрезной формат 280,0 × 420,0 мм; на чертеже 269 × 420 мм.\n"
               "      Согласуйте обрезной формат готового изделия с менеджером.\n";

        Document blank = one(conforming(stapled));
        blank.pages.push_back(conforming(stapled));
        blank.pages[1].items.clear();
        QTest::newRow("empty page") << blank << stapled << "    Пустые страницы"
                                    << "    Пустые страницы\n"
                                       "          стр. 2: Страница пуста.\n";
        Document noText = changed(stapled, [](Page &p) { p.items.resize(1); });
        QTest::newRow("no fonts") << noText << stapled << "    Шрифты"
                                  << "    Шрифты: совет\n"
                                     "          Шрифтов нет.\n";
        Document embedded = changed(stapled, [](Page &p) { p.items.back() = text(40, 200, 10, "Safe", true); });
        QTest::newRow("fonts embedded") << embedded << stapled << "    Шрифты"
                                        << "    Шрифты: совет\n"
                                           "          Все шрифты внедрены.\n";
        QTest::newRow("BleedBox 2.94 mm reads as failing")
            << changed(stapled, [](Page &p) { p.bleed.rect->top = 282 + 2.94; }) << stapled << " 6. "
            << " 6. Вылет за линию реза: не выполнено\n"
               "      стр. 1: BleedBox за линией реза сверху — найдено 2,9 мм, нужно не менее 3,0 мм.\n";
    }
    void toldOfTheFile()
    {
        QFETCH(Document, document);
        QFETCH(Selection, selection);
        QFETCH(QString, head);
        QFETCH(QString, expected);
        const std::filesystem::path file = QDir(m_dir.path()).filePath("told.pdf").toStdString();
        QVERIFY(write(document, file));
        pdf_check::CheckOptions options = describedSources(document);
        options.render.pixelsPerMm = 2;
        const pdf_check::Report report = pdf_check::check(file, selection, options);
        QVERIFY2(report.checked, report.refusal.c_str());
        const QString text = QString::fromStdString(pdf_check::toText(report, selection));
        const qsizetype from = text.indexOf("\n" + head) + 1;
        QVERIFY2(from > 0, qPrintable(text));
        // The block ends where a line is indented no deeper than its head.
        const qsizetype indent = head.size() - head.trimmed().size();
        qsizetype to = text.indexOf('\n', from) + 1;
        while (to < text.size() && text.mid(to, indent + 2).trimmed().isEmpty())
            to = text.indexOf('\n', to) + 1;
        QCOMPARE(text.mid(from, to - from), expected);
    }

    // Which pages a rule concerns: those with a fault.
    void pagesConcerned()
    {
        Document d;
        d.pages = { conforming(stapled), conforming(stapled), conforming(stapled) };
        // Page 2 has no TrimBox and page 3 only takes one from its parent node; rule 2 counts both
        // as faults.
        d.pages[1].trim = {};
        d.pages[2].trim.where = Where::Parent;
        const pdf_check::Report report = checked(d, stapled, false);
        // The rules are stored from index 0, so rules[1] is rule 2, while the page numbers in the
        // list count from 1.
        QCOMPARE(report.rules[1].pages, std::vector<int>({ 2, 3 }));
        QCOMPARE(report.pageCount, 3);
    }

    // A line set glyph by glyph, as layout programs may write it, is one
    // place; the same finding twice on a page names the page once.
    void textSetGlyphByGlyph_data()
    {
        QTest::addColumn<bool>("rendered");
        QTest::newRow("described") << false;
        QTest::newRow("rendered") << true;
    }
    void textSetGlyphByGlyph()
    {
        QFETCH(bool, rendered);
        const double em = 10 / (72 / 25.4), baseline = 282 - 3 - 0.8 * em;
        Page page = conforming(stapled);
        for (double x : { 40.0, 150.0 }) {
            double at = x;
            for (const char *glyphs : { "Top", "line" }) {
                for (const char *g = glyphs; *g; ++g, at += 0.6 * em)
                    page.items.push_back(text(at, baseline, 10, std::string(1, *g), true));
                at += 0.3 * em; // a word space without a glyph
            }
        }
        const pdf_check::Report report = checked(one(page), stapled, rendered);
        QVERIFY2(report.checked, report.refusal.c_str());
        const QString text = QString::fromStdString(pdf_check::toText(report, stapled));
        const qsizetype from = text.indexOf(" 9. "), to = text.indexOf("10. ");
        QCOMPARE(text.mid(from, to - from),
                 QString(" 9. Значимые элементы текста: не выполнено\n"
                         "      стр. 1: Текст ближе 5 мм к линии реза сверху — 2 места: «Top line» — найдено "
                         "3,0 мм, нужно не менее 5,0 мм.\n"));
        QCOMPARE(report.rules[8].findings.size(), std::size_t(2));
    }

    void textReport()
    {
        Document d;
        d.pages = { conforming(stapled), conforming(stapled) };
        d.pages[0].media.rect->left = 2;
        d.pages[1].media.rect->left = 2;
        d.pages[1].items.push_back(text(40, 200, 10, "Safe"));
        const pdf_check::Report report = checked(d, stapled, false);
        const QString text = QString::fromStdString(pdf_check::toText(report, stapled));
        const QString expected
            = QString(
                  "Файл: %1\n"
                  "Издание: UniSet-70, 840, А4, без графеек, на скрепку\n"
                  "Подходит для: UniSet-70, 840, А4, без графеек, на скрепку\n"
                  "Страниц: 2\n"
                  " 1. Файл: выполнено\n"
                  "      Страниц: 2.\n"
                  " 2. Обрезной формат задан: выполнено\n"
                  " 3. Размер PDF-файла: не выполнено\n"
                  "      стр. 1, 2: Поле PDF-файла за линией реза слева — найдено 8,0 мм, нужно 10,0 мм.\n"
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
                  "          стр. 1: Наибольшее среднее суммарное покрытие красок на 15 × 15 мм — найдено 110 %, принято 300 %.\n"
                  "    Разрешение изображений: совет\n"
                  "          Изображений нет.\n"
                  "Не выполнено условий: 1\n"
                  "Сделайте поле PDF-файла за линией реза слева 10 мм (сейчас 8 мм): задайте размер страницы PDF "
                  "в настройках экспорта — это исправит --fix.\n")
                  .arg(QString::fromStdString(report.file));
        if (text != expected)
            qWarning("%s", qPrintable(text));
        QCOMPARE(text, expected);
    }

    void jsonReport()
    {
        const pdf_check::Report report = checked(changed(stapled, [](Page &p) { p.media.rect->left = 2; }),
                                                 stapled, false);
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(pdf_check::toJson(report)),
                                                           &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject o = json.object();
        QCOMPARE(o["checked"].toBool(), true);
        QCOMPARE(o["failed"].toInt(), 1);
        QCOMPARE(o["selection"].toString(), QString("UniSet-70, 840, А4, без графеек, на скрепку"));
        // Coordinates in the report count from the corner of the page, not from the origin of the
        // PDF. With the left media edge at 2, a trim from 10 to 213 is written as 8 to 211, while
        // the vertical values stay at 10 and 282.
        QCOMPARE(o["pages"].toArray()[0].toObject()["trimBox"].toArray(), QJsonArray({ 8.0, 10.0, 211.0, 282.0 }));
        const QJsonObject size = o["rules"].toArray()[2].toObject();
        QCOMPARE(size["name"].toString(), QString("Размер PDF-файла"));
        QCOMPARE(size["verdict"].toString(), QString("failed"));
        QCOMPARE(size["verdictText"].toString(), QString("не выполнено"));
        const QJsonObject finding = size["findings"].toArray()[0].toObject();
        QCOMPARE(finding["side"].toString(), QString("слева"));
        QCOMPARE(finding["found"].toDouble(), 8.0);
        QCOMPARE(finding["required"].toDouble(), 10.0);
        QCOMPARE(finding["unit"].toString(), QString("mm"));
        // The ten rules and the four pieces of advice, fonts, colour space, total ink and image
        // resolution, share one array, as in the text report above.
        QCOMPARE(o["rules"].toArray().size(), 14);
    }

    // The box rules alone, as the benchmark and a first look use them.
    void boxesAlone()
    {
        const std::filesystem::path file = QDir(m_dir.path()).filePath("boxes.pdf").toStdString();
        QVERIFY(write(changed(stapled, [](Page &p) { p.trim = {}; }), file));
        const pdf_check::Report report = pdf_check::checkBoxes(file, stapled);
        QVERIFY(report.checked);
        // Five letters for rules 1 to 5, since nothing is drawn or read. Without a TrimBox the
        // whole 223 × 292 page stands for the trim, so besides rule 2 the margin (0 instead of 10
        // mm), the nesting inside the bleed and the trim size fail as well.
        QCOMPARE(verdictLetters(report), QString("PFFFF"));
    }

    // What the render hands on once its processes have ended, a failed
    // allocation for a page too large for the memory left, refuses the file
    // with one sentence instead of ending the program.
    void outOfMemory()
    {
        const Document d = one(conforming(stapled));
        const std::filesystem::path file = QDir(m_dir.path()).filePath("large.pdf").toStdString();
        QVERIFY(write(d, file));
        pdf_check::CheckOptions options = describedSources(d);
        // The return type has to be written out: the body only throws, so it would otherwise be
        // deduced as void and not fit a source that returns bool.
        options.ink = [](auto &&...) -> bool { throw std::bad_alloc(); };
        const pdf_check::Report report = pdf_check::check(file, stapled, options);
        QVERIFY(!report.checked);
        QCOMPARE(report.refusal, std::string("Для проверки файла не хватило памяти."));
        QVERIFY(report.rules.empty());
    }

    // The content is read beside the render; a reading that outlasts it is
    // stopped by a failed render or by a cancel that comes after the render.
    void contentReadingStopped_data()
    {
        QTest::addColumn<bool>("renderFails");
        QTest::addColumn<std::string>("refusal");
        QTest::newRow("render fails") << true << std::string("Ghostscript не смог прочитать файл.");
        QTest::newRow("cancel after the render") << false << std::string("Проверка прервана.");
    }
    void contentReadingStopped()
    {
        QFETCH(bool, renderFails);
        QFETCH(std::string, refusal);
        const Document d = one(conforming(stapled));
        const std::filesystem::path file = QDir(m_dir.path()).filePath("slow.pdf").toStdString();
        QVERIFY(write(d, file));
        pdf_check::CheckOptions options = describedSources(d);
        // These flags are shared between the test's thread, the canceller and whichever threads
        // the check runs the sources on, so they must be atomic.
        std::atomic<bool> cancel { false }, renderEnded { false };
        const pdf_check::InkSource described = options.ink;
        options.ink = [&](const std::filesystem::path &f, int pages, const pdf_check::RenderOptions &render,
                          const pdf_check::InkCallback &onPage, const std::atomic<bool> *c,
                          pdf_check::RenderError *error) {
            if (renderFails) {
                // The sentence a failed render leaves here is the one the refusal must repeat,
                // although the content reading fails too.
                error->sentence = refusal;
                return false;
            }
            const bool rendered = described(f, pages, render, onPage, c, error);
            renderEnded = true;
            return rendered;
        };
        // The user cancels once the render has returned.
        std::thread canceller([&] {
            // In the failing case this loop is skipped and cancel stays false, so only the failed
            // render can stop the reading. Otherwise the thread waits until the ink source has
            // returned; if that source were never called, the join below would wait for ever.
            while (!renderEnded && !renderFails)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The pause lets the check go on from the render to waiting for the content, so that
            // the cancel arrives in that later stage.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            cancel = !renderFails;
        });
        std::atomic<bool> stopped { false };
        // A reading that would go on for a minute unless told to stop
        options.content = [&](auto &&, int, auto &&, auto *, const std::atomic<bool> *stop, auto *) {
            // The stop flag comes as a pointer and may be null, so it is tested before it is read.
            // Without a stop the loop takes at least 60000 × 1 ms, a minute.
            for (int i = 0; i < 60000 && !(stop && stop->load()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Records that the loop ended because it was told to and not because it ran out, which
            // the final false alone would not show.
            stopped = stop && stop->load();
            return false;
        };
        const pdf_check::Report report = pdf_check::check(file, stapled, options, {}, &cancel);
        // The thread must be joined before the checks below: a failed QVERIFY returns at once, and
        // destroying a thread that is still joinable terminates the program.
        canceller.join();
        QVERIFY(stopped);
        QVERIFY(!report.checked);
        QCOMPARE(report.refusal, refusal);
    }

    // A file saved anew or deleted while it is read ends the check with
    // that sentence, whether the reading then fails or not.
    void fileChangedDuringTheCheck_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("saved anew") << false;
        QTest::newRow("deleted") << true;
    }
    void fileChangedDuringTheCheck()
    {
        QFETCH(bool, remove);
        const Document d = one(conforming(stapled));
        const QString path = QDir(m_dir.path()).filePath("changing.pdf");
        QVERIFY(write(d, path.toStdString()));
        pdf_check::CheckOptions options = describedSources(d);
        const pdf_check::ContentSource described = options.content;
        options.content = [&](const std::filesystem::path &f, int pages, const pdf_check::RenderOptions &render,
                              std::vector<pdf_check::PageContent> *out, const std::atomic<bool> *stop,
                              pdf_check::RenderError *error) {
            // The reading fails with a sentence of its own, but the expected refusal is still the
            // one about the changed file: that cause takes precedence over what the reader says.
            if (remove) {
                QFile::remove(path);
                error->sentence = "qpdf не смог прочитать файл.";
                return false;
            }
            // A comment line added after the end of a PDF leaves it readable, so the described
            // reading goes on to succeed. The change has to be noticed from the file itself, not
            // from an error.
            QFile changed(path);
            if (!changed.open(QIODevice::Append) || changed.write("% saved again\n") <= 0)
                return false;
            // QFile buffers what is written; closing it puts the new line on disk before the
            // reading goes on and the check looks at the file again.
            changed.close();
            return described(f, pages, render, out, stop, error);
        };
        const pdf_check::Report report = pdf_check::check(path.toStdString(), stapled, options);
        QVERIFY(!report.checked);
        QCOMPARE(report.refusal, std::string("Файл был изменён или удалён во время проверки."));
        QVERIFY(report.rules.empty());
    }

    // A selection is refused with a sentence for the user and still described by name as far as it
    // was chosen. The three cases are a format the press does not print, an А4 magazine without
    // its kind and binding, and a roll width of -1, which stands for no choice and is written as
    // «не выбрано».
    void refusedSelection()
    {
        const pdf_check::Report refused = checked(one(conforming(stapled)), { 1, 0, 3 }, false);
        QVERIFY(!refused.checked);
        QCOMPARE(refused.refusal, std::string("Этот формат на печатной машине не печатается"));
        QCOMPARE(refused.selection, std::string("RondoSet-170, 840, А4"));
        const pdf_check::Report incomplete = checked(one(conforming(stapled)), { 0, 0, 3 }, false);
        QCOMPARE(incomplete.refusal, std::string("Выберите вид журнала и вид скрепления."));
        const pdf_check::Report typed = checked(one(conforming(stapled)), { 0, -1, 2 }, false);
        QCOMPARE(typed.refusal, std::string("Выберите из списков печатную машину, формат роля и формат изделия."));
        QCOMPARE(typed.selection, std::string("UniSet-70, не выбрано, А3"));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT lives
// in this source file, so the moc code included below must come after it, or its meta-object would
// be missing at link time.
QTEST_GUILESS_MAIN(TestCheckFiles)
#include "tst_check_files.moc"
