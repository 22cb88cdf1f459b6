// The saved report as a prepress department reads it back: the summary
// sheet's texts and one sheet per page with a fault, each with its footer,
// through pdftotext; its fonts subset and its size bounded with a page
// picture of photograph-like grain; the save itself in the window: its
// progress, cancelling it, a close or "Проверить снова" during it, and a
// folder that cannot be written; and the same report from the window and
// from prepress-check --report.

#include <QApplication>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "../pdf_check/fixture.h"
#include "../support/window_fixture.h"
#include "check_window/check_window.h"
#include "check_window/report_window.h"
#include "saved_report/report_pdf.h"

using check_window::ReportWindow;
using pdf_check::Finding;
using pdf_check::Report;
using pdf_check::Verdict;
using fixture::button;

namespace {

const layout_rules::Selection uniSetA2 { 0, 0, 1 };

// An А2 newspaper page: 420 × 594 mm with 5 mm of bleed.
pdf_check::PageBoxes a2Page()
{
    pdf_check::PageBoxes b;
    b.media = { 0, 0, 430, 604 };
    b.crop = b.media;
    b.bleed = b.media;
    b.trim = { 5, 5, 425, 599 };
    b.cropSource = b.bleedSource = b.trimSource = pdf_check::BoxSource::Own;
    return b;
}

Finding inkOnTop(int page, double left)
{
    Finding f;
    f.page = page;
    f.side = pdf_check::Side::Top;
    f.kind = pdf_check::FindingKind::InkInBand;
    f.where = pdf_check::RectMm { left, 590, left + 12, 596 };
    f.areaMm2 = 72;
    return f;
}

// Eight pages; ink in the top band of pages 3 and 6 (three patches on 3),
// too narrow a margin on 6, advice on 2 and information on every page.
Report failing()
{
    Report r;
    r.file = "/nowhere/Газета.pdf";
    r.checked = true;
    r.pageCount = 8;
    r.selection = "UniSet-70, 840, А2";
    r.pages.assign(8, a2Page());
    Finding margin;
    margin.page = 6;
    margin.side = pdf_check::Side::Left;
    margin.kind = pdf_check::FindingKind::PdfMargin;
    margin.found = 3;
    margin.required = 5;
    margin.bound = pdf_check::Bound::AtLeast;
    Finding rgb;
    rgb.page = 2;
    rgb.fault = false;
    rgb.kind = pdf_check::FindingKind::RgbUsed;
    rgb.object = pdf_check::ObjectKind::Image;
    rgb.subject = "изображение 96 × 64 мм внизу слева";
    rgb.where = pdf_check::RectMm { 40, 40, 136, 104 };
    std::vector<Finding> marks;
    for (int page = 1; page <= 8; ++page) {
        Finding m;
        m.page = page;
        m.fault = false;
        m.kind = pdf_check::FindingKind::MarksFound;
        m.count = 8;
        m.length = 3;
        marks.push_back(m);
    }
    r.rules = {
        { 1, "Файл", Verdict::Passed, {}, {} },
        { 3, "Размер PDF-файла", Verdict::Failed, { 6 }, { margin } },
        { 7,
          "Незапечатываемое поле",
          Verdict::Failed,
          { 3, 6 },
          { inkOnTop(3, 50), inkOnTop(3, 200), inkOnTop(3, 300), inkOnTop(6, 100) } },
        { 0, "Метки реза", Verdict::Info, {}, marks },
        { 0, "Цвет изображений", Verdict::Advice, {}, { rgb } },
    };
    return r;
}

// One fault and sixty notes on page 1: more than a sheet's list holds.
Report crowded()
{
    Report r = failing();
    r.rules[1].findings.clear();
    r.rules[1].pages.clear();
    r.rules[2].pages = { 1 };
    r.rules[2].findings = { inkOnTop(1, 16) };
    for (int i = 1; i <= 60; ++i)
        r.pages[0].notes.push_back("Примечание " + std::to_string(i) + ".");
    r.rules[1].verdict = Verdict::Passed;
    return r;
}

Report passing()
{
    Report r = failing();
    r.rules = { { 1, "Файл", Verdict::Passed, {}, {} }, { 3, "Размер PDF-файла", Verdict::Passed, {}, {} } };
    return r;
}

Report refused()
{
    Report r;
    r.file = "/nowhere/Газета.pdf";
    r.refusal = "файл повреждён и не восстанавливается.";
    return r;
}

// A page as a photograph reads to a compressor: smooth tones with grain.
QImage grainyPage(const pdf_check::PageBoxes &boxes, double pixelsPerMm)
{
    QImage image(int(boxes.media.width() * pixelsPerMm), int(boxes.media.height() * pixelsPerMm),
                 QImage::Format_RGB888);
    std::uint32_t noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            line[3 * x] = uchar(std::clamp(x * 255 / image.width() + grain, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(y * 255 / image.height() + grain, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(128 + grain, 0, 255));
        }
    }
    return image;
}

// What the window draws at 100 % on a 96 dpi screen.
constexpr double screenPixelsPerMm = 96 / 25.4;

// The engine's renderPage: the grainy page, held back while *hold is set so
// that a test can act while the save waits for its pages.
struct Pages {
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> drawn = std::make_shared<std::atomic<int>>(0);
    auto renderer() const
    {
        return [hold = hold, drawn = drawn](const std::filesystem::path &, int, double pixelsPerMm,
                                            pdf_check::RgbImage *image, const std::atomic<bool> *cancel,
                                            std::string *) {
            while (hold->load() && !cancel->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const QImage page = grainyPage(a2Page(), pixelsPerMm);
            image->width = page.width();
            image->height = page.height();
            image->pixelsPerMm = pixelsPerMm;
            image->rgb.resize(std::size_t(page.width()) * page.height() * 3);
            for (int y = 0; y < page.height(); ++y)
                std::memcpy(image->rgb.data() + std::size_t(y) * page.width() * 3, page.constScanLine(y),
                            std::size_t(page.width()) * 3);
            ++*drawn;
            return !cancel->load();
        };
    }
};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each sheet, as pdftotext reads it.
QStringList sheetsOf(const QString &pdf)
{
    QStringList sheets = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") })
                             .split(QLatin1Char('\f'));
    if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty())
        sheets.removeLast();
    return sheets;
}

// Words of a sheet joined by single spaces, so that a wrapped line reads whole.
QString flat(const QString &text)
{
    return text.simplified();
}

// The report's text as pdftotext reads it, without the line of the date
// and time it was written.
QString undated(const QString &pdf)
{
    QStringList lines = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") })
                            .split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.contains(u"Дата и время: "_qs); });
    return lines.join(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(Report)

class TestSavedReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }
    void cleanup()
    {
        check_window::setEngine({});
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // Sheet 1 tells the file, the check and what to do; then one sheet per
    // page with a fault of a failed condition (not the pages with advice or
    // information alone), each with its findings and its footer.
    void readBack_data()
    {
        QTest::addColumn<Report>("report");
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QList<int>>("drawnPages");
        QTest::addColumn<QStringList>("onSheets"); // one text per drawn sheet
        QTest::addColumn<bool>("pictures"); // of the pages, as the window or the save drew them
        QTest::addColumn<int>("summarySheets");
        QTest::newRow("faults on pages 3 and 6")
            << failing()
            << QStringList { u"Отчёт о проверке PDF-файла"_qs,
                             u"УСЛОВИЯ НЕ ВЫПОЛНЕНЫ"_qs,
                             u"Файл: /nowhere/Газета.pdf"_qs,
                             u"Страниц: 8"_qs,
                             u"Издание: UniSet-70, 840, А2"_qs,
                             u"Дата и время: 25.12.2026 09:05"_qs,
                             u"Версия программы: "_qs,
                             u"Не выполнено условий: 2"_qs,
                             u"Страницы с замечаниями: 3, 6"_qs,
                             u"Что сделать:"_qs,
                             u"Сделайте поле PDF-файла за линией реза слева 5 мм"_qs,
                             u"Уберите краску из незапечатываемого поля сверху"_qs,
                             u"Стр. 1 из 3"_qs }
            << QList<int> { 3, 6 }
            << QStringList { u"Краска в незапечатываемом поле сверху — мест: 3"_qs,
                             u"найдено 3,0 мм, нужно не менее 5,0 мм"_qs }
            << true << 1;
        QTest::newRow("pages that could not be drawn")
            << failing() << QStringList { u"Страницы с замечаниями: 3, 6"_qs, u"Стр. 1 из 3"_qs }
            << QList<int> { 3, 6 }
            << QStringList { u"Изображение страницы не получено."_qs, u"Изображение страницы не получено."_qs }
            << false << 1;
        QTest::newRow("more faults than a sheet holds")
            << crowded() << QStringList { u"Не выполнено условий: 1"_qs, u"Стр. 1 из 2"_qs } << QList<int> { 1 }
            << QStringList { u"…и ещё замечаний: "_qs } << true << 1;
        QTest::newRow("passing") << passing()
                                 << QStringList { u"УСЛОВИЯ ВЫПОЛНЕНЫ"_qs, u"Все условия выполнены"_qs,
                                                  u"Страниц с замечаниями нет."_qs, u"Стр. 1 из 1"_qs }
                                 << QList<int> {} << QStringList {} << true << 1;
        QTest::newRow("refused") << refused()
                                 << QStringList { u"ФАЙЛ НЕ ПРОВЕРЕН"_qs,
                                                  u"Файл не проверен: файл повреждён и не восстанавливается."_qs,
                                                  u"Страниц: —"_qs, u"Стр. 1 из 1"_qs }
                                 << QList<int> {} << QStringList {} << true << 1;
    }
    void readBack()
    {
        QFETCH(Report, report);
        QFETCH(QStringList, summary);
        QFETCH(QList<int>, drawnPages);
        QFETCH(QStringList, onSheets);
        QFETCH(bool, pictures);
        QFETCH(int, summarySheets);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Отчёт.pdf"_qs);
        saved_report::ReportContents contents;
        contents.report = report;
        contents.verdict = u"Файл не проверен: "_qs + QString::fromStdString(report.refusal);
        contents.selection = uniSetA2;
        contents.when = QDateTime(QDate(2026, 12, 25), QTime(9, 5));
        for (int page : drawnPages)
            if (pictures)
                contents.rendered[page] = grainyPage(a2Page(), screenPixelsPerMm);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(saved_report::writeReportPdf(file, contents));
        file.close();

        const QStringList sheets = sheetsOf(path);
        QCOMPARE(sheets.size(), summarySheets + drawnPages.size());
        for (const QString &text : summary)
            QVERIFY2(flat(sheets[0]).contains(text), qPrintable(text + u"\n---\n"_qs + sheets[0]));
        for (qsizetype i = 0; i < drawnPages.size(); ++i) {
            const QString sheet = flat(sheets[i + summarySheets]);
            const QString heading = u"Страница %1 файла «Газета.pdf»"_qs.arg(drawnPages[i]);
            QVERIFY2(sheet.contains(heading), qPrintable(sheet));
            QVERIFY(sheet.contains(onSheets[i]));
            QVERIFY(sheet.contains(u"Стр. %1 из %2"_qs.arg(i + summarySheets + 1).arg(sheets.size())));
        }
    }

    // Every font is embedded as a subset; three А2 pages of photograph-like
    // grain stay within a megabyte each, whatever the resolution the window
    // drew them at.
    void fontsSubsetAndSizeBounded()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Отчёт.pdf"_qs);
        saved_report::ReportContents contents;
        contents.report = failing();
        contents.report.rules[2].findings.push_back(inkOnTop(8, 60));
        contents.report.rules[2].pages.push_back(8);
        contents.selection = uniSetA2;
        for (int page : { 3, 6, 8 })
            contents.rendered[page] = grainyPage(a2Page(), 2 * screenPixelsPerMm);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(saved_report::writeReportPdf(file, contents));
        file.close();
        QCOMPARE(sheetsOf(path).size(), 4);
        QVERIFY2(QFileInfo(path).size() < 3 * 1024 * 1024, qPrintable(QString::number(QFileInfo(path).size())));

        const QStringList fonts = run(u"pdffonts"_qs, { path }).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts) {
            const QStringList columns = font.split(u' ', Qt::SkipEmptyParts);
            // name type… encoding emb sub uni object id
            QVERIFY2(columns.size() >= 7, qPrintable(font));
            QCOMPARE(columns[columns.size() - 5], u"yes"_qs); // embedded
            QCOMPARE(columns[columns.size() - 4], u"yes"_qs); // subset
        }
    }

    // Thirty lines of text by the trim on one page: the sheet numbers each
    // place once, its figures in the list beside the drawing, and no word
    // of the sheet lies over another (as pdftotext reads their boxes back).
    void thirtyTextsReadable()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Отчёт.pdf"_qs);
        saved_report::ReportContents contents;
        contents.report = failing();
        pdf_check::RuleResult text { 9, "Значимые элементы текста", Verdict::Failed, { 3 }, {} };
        for (int i = 0; i < 30; ++i) {
            Finding f;
            f.page = 3;
            f.side = pdf_check::Side::Left;
            f.kind = pdf_check::FindingKind::TextNearTrim;
            f.subject = "Строка " + std::to_string(i + 1);
            f.found = 2.5;
            f.required = 5;
            f.bound = pdf_check::Bound::AtLeast;
            f.where = pdf_check::RectMm { 12, 580.0 - 18 * i, 120, 585.0 - 18 * i };
            text.findings.push_back(f);
        }
        contents.report.rules.insert(contents.report.rules.begin() + 3, text);
        contents.selection = uniSetA2;
        contents.rendered[3] = grainyPage(a2Page(), screenPixelsPerMm);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(saved_report::writeReportPdf(file, contents));
        file.close();

        // The sheet of page 3 is the second.
        const QString html = run(u"pdftotext"_qs,
                                 { u"-bbox"_qs, u"-f"_qs, u"2"_qs, u"-l"_qs, u"2"_qs, path, u"-"_qs });
        static const QRegularExpression word(
            uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_qs);
        std::vector<std::pair<QRectF, QString>> words;
        for (const QRegularExpressionMatch &m : word.globalMatch(html))
            words.push_back({ QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                              m.captured(5) });
        QVERIFY(words.size() > 10);
        QVERIFY2(std::count_if(words.begin(), words.end(), [](const auto &w) { return w.second == u"найдено"_qs; })
                     == 1,
                 qPrintable(html));
        for (std::size_t i = 0; i < words.size(); ++i)
            for (std::size_t j = i + 1; j < words.size(); ++j)
                QVERIFY2(!words[i].first.adjusted(0.2, 0.2, -0.2, -0.2).intersects(words[j].first),
                         qPrintable(words[i].second + u" over "_qs + words[j].second));
    }

    // While the pages are drawn the bar says so; closing the window then
    // keeps the window until the report is written whole; "Прервать"
    // writes nothing; "Проверить снова" checks once the report is saved.
    void duringTheSave_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("close") << u"close"_qs;
        QTest::newRow("Прервать") << u"cancel"_qs;
        QTest::newRow("Проверить снова") << u"again"_qs;
    }
    void duringTheSave()
    {
        QFETCH(QString, action);
        Pages pages;
        auto checks = std::make_shared<std::atomic<int>>(0);
        check_window::setEngine({ [checks](auto &&...) {
                                     ++*checks;
                                     return failing();
                                 },
                                  pages.renderer() });
        auto *window = new ReportWindow(nullptr, "/nowhere/Газета.pdf", [] { return uniSetA2; });
        // Gone by itself once closed; deleted here otherwise, whatever failed.
        const struct Owned {
            QPointer<ReportWindow> window;
            ~Owned() { delete window.data(); }
        } owned { window };
        QSignalSpy finished(window, &ReportWindow::checkFinished);
        QSignalSpy saved(window, &ReportWindow::saved);
        QSignalSpy destroyed(window, &QObject::destroyed);
        window->show();
        window->startCheck(uniSetA2);
        QVERIFY(finished.wait(10000));
        fixture::Messages messages;

        QTemporaryDir folder;
        const QString path = folder.filePath(u"Отчёт.pdf"_qs);
        pages.hold->store(true);
        window->saveReport(path);
        QVERIFY(window->isSaving());
        QProgressBar *progress = window->findChild<QProgressBar *>();
        QVERIFY(progress->isVisible());
        QVERIFY2(progress->text().startsWith(u"Сохранение отчёта: "_qs), qPrintable(progress->text()));
        QCOMPARE(progress->accessibleName(), u"Ход сохранения отчёта"_qs);

        if (action == u"close"_qs) {
            window->close();
            pages.hold->store(false);
            QVERIFY(destroyed.wait(20000));
            QCOMPARE(saved.size(), 1);
            QCOMPARE(saved.at(0).at(0).toBool(), true);
            const QStringList sheets = sheetsOf(path);
            QCOMPARE(sheets.size(), 3);
            QVERIFY(flat(sheets[2]).contains(u"Страница 6 файла «Газета.pdf»"_qs));
            QVERIFY(messages.calls.isEmpty());
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { u"Отчёт.pdf"_qs });
            return;
        }
        if (action == u"cancel"_qs) {
            QTest::mouseClick(button(*window, "Прервать"), Qt::LeftButton);
            QVERIFY(saved.wait(10000));
            QCOMPARE(saved.size(), 1);
            QCOMPARE(saved.at(0).at(0).toBool(), false);
            QVERIFY(!window->isSaving());
            QVERIFY(!progress->isVisible());
            QCOMPARE(progress->accessibleName(), u"Ход проверки"_qs);
            QVERIFY(messages.calls.isEmpty());
            QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
            QVERIFY(button(*window, "Сохранить отчёт…")->isEnabled());
        } else {
            QTest::mouseClick(button(*window, "Проверить снова"), Qt::LeftButton);
            QVERIFY(!window->isChecking());
            QCOMPARE(checks->load(), 1);
            pages.hold->store(false);
            QVERIFY(finished.wait(20000));
            QCOMPARE(checks->load(), 2);
            QCOMPARE(saved.size(), 1);
            QCOMPARE(saved.at(0).at(0).toBool(), true);
            QCOMPARE(sheetsOf(path).size(), 3);
        }
    }

    // One file checked in the window (through the prepress-check beside
    // this test) and saved from there, and checked by that prepress-check
    // with --report: the two reports read the same but for the date.
    void sameAsTheTool_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status"); // the tool's
        QTest::newRow("failing") << u"failing"_qs << 1;
        QTest::newRow("passing") << u"passing"_qs << 0;
        QTest::newRow("not a PDF") << u"not a PDF"_qs << 2;
    }
    void sameAsTheTool()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        const layout_rules::Selection uniSetA3 { 0, 0, 2 };
        QTemporaryDir folder;
        const QString checked = folder.filePath(u"Газета.pdf"_qs);
        fixture::Page page = fixture::conforming(uniSetA3);
        if (kind == u"failing"_qs) {
            const pdf_check::RectMm trim = *page.trim.rect;
            page.items.push_back(fixture::fill({ 50, trim.top - 7, 90, trim.top - 3 }, fixture::kBlack));
        }
        if (kind == u"not a PDF"_qs) {
            QFile text(checked);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("Заметки к вёрстке.\n");
        } else {
            std::string error;
            QVERIFY2(fixture::write(fixture::one(page), checked.toStdString(), &error), error.c_str());
        }

        const QString fromWindow = folder.filePath(u"Из окна.pdf"_qs);
        {
            ReportWindow window(nullptr, checked.toStdString(), [&] { return uniSetA3; });
            QSignalSpy finished(&window, &ReportWindow::checkFinished);
            QSignalSpy saved(&window, &ReportWindow::saved);
            window.show();
            window.startCheck(uniSetA3);
            QVERIFY(finished.wait(60000));
            window.saveReport(fromWindow);
            QVERIFY(saved.wait(60000));
            QCOMPARE(saved.at(0).at(0).toBool(), true);
        }

        const QString fromTool = folder.filePath(u"Из prepress-check.pdf"_qs);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"QT_QPA_PLATFORM"_qs);
        tool.setProcessEnvironment(env);
        tool.start(QCoreApplication::applicationDirPath() + u"/prepress-check"_qs,
                   { u"--press"_qs, u"UniSet-70"_qs, u"--roll"_qs, u"840"_qs, u"--format"_qs, u"А3"_qs,
                     u"--report"_qs, fromTool, checked });
        if (!tool.waitForFinished(60000)) {
            tool.kill();
            tool.waitForFinished();
            QFAIL("prepress-check --report did not finish");
        }
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), status);
        QCOMPARE(tool.readAllStandardError(), QByteArray());

        const QString windowText = undated(fromWindow);
        QVERIFY2(windowText.contains(u"Отчёт о проверке PDF-файла"_qs), qPrintable(windowText));
        QCOMPARE(undated(fromTool), windowText);
    }

    // A folder the report cannot be written in: one sentence of why, and
    // the window ready to save elsewhere.
    void unwritableFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only folder") << u"read-only"_qs;
        QTest::newRow("a file in the folder's place") << u"file"_qs;
    }
    void unwritableFolder()
    {
        QFETCH(QString, kind);
        if (kind == u"read-only"_qs && ::geteuid() == 0)
            QSKIP("the superuser writes in a read-only folder");
        QTemporaryDir folder;
        QString target;
        if (kind == u"read-only"_qs) {
            QVERIFY(QDir(folder.path()).mkdir(u"Отчёты"_qs));
            target = folder.filePath(u"Отчёты"_qs);
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            target = folder.filePath(u"Отчёты"_qs);
            QFile plain(target);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        Pages pages;
        check_window::setEngine({ [](auto &&...) { return failing(); }, pages.renderer() });
        ReportWindow window(nullptr, "/nowhere/Газета.pdf", [] { return uniSetA2; });
        QSignalSpy finished(&window, &ReportWindow::checkFinished);
        QSignalSpy saved(&window, &ReportWindow::saved);
        window.show();
        window.startCheck(uniSetA2);
        QVERIFY(finished.wait(10000));
        fixture::Messages messages;
        window.saveReport(target + u"/Отчёт.pdf"_qs);
        QVERIFY(saved.wait(20000));
        QCOMPARE(saved.at(0).at(0).toBool(), false);
        QCOMPARE(messages.calls.size(), 1);
        QCOMPARE(messages.calls[0].prompt,
                 u"Не удалось сохранить файл «Отчёт.pdf»: нет доступа к папке или к файлу."_qs);
        QVERIFY(!window.isSaving());
        QVERIFY(button(window, "Сохранить отчёт…")->isEnabled());
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_MAIN(TestSavedReport)
#include "tst_saved_report.moc"
