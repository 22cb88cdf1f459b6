// The report window with the engine put aside: a report given by the test,
// pages drawn as blank paper. The verdict line and the table as the rules
// and findings read, a finding outlined in red at its place, a click on a
// finding that brings its page, cancelling and closing during a check, and
// a save that fails.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <sys/resource.h>
#include <csignal>

#include "../support/window_fixture.h"
#include "check_window/check_window.h"
#include "check_window/page_view.h"
#include "check_window/qt_russian.h"
#include "check_window/report_window.h"
#include "explanations/explanations.h"
#include "main_window/main_window.h"
#include "saved_report/page_drawing.h"
#include "saved_report/view_colors.h"

using check_window::ReportWindow;
using pdf_check::Finding;
using pdf_check::Report;
using pdf_check::RuleResult;
using pdf_check::Verdict;
using fixture::button;

namespace {

const layout_rules::Selection uniSetA3 { 0, 0, 2 };

pdf_check::PageBoxes a3Page()
{
    pdf_check::PageBoxes b;
    b.media = { 0, 0, 309, 440 };
    b.crop = b.media;
    b.bleed = { 7, 7, 302, 433 };
    b.trim = { 10, 10, 299, 430 };
    b.cropSource = b.bleedSource = b.trimSource = pdf_check::BoxSource::Own;
    return b;
}

// Two pages; ink in the top band of page 1, too small a margin on page 2.
Report failing()
{
    Report r;
    r.checked = true;
    r.pageCount = 2;
    r.selection = "UniSet-70, 840, А3";
    r.pages = { a3Page(), a3Page() };
    Finding ink;
    ink.page = 1;
    ink.side = pdf_check::Side::Top;
    ink.kind = pdf_check::FindingKind::InkInBand;
    ink.where = pdf_check::RectMm { 100, 421, 160, 428 };
    ink.areaMm2 = 420;
    Finding margin;
    margin.page = 2;
    margin.side = pdf_check::Side::Left;
    margin.kind = pdf_check::FindingKind::PdfMargin;
    margin.found = 8;
    margin.required = 10;
    Finding ink300;
    ink300.page = 1;
    ink300.kind = pdf_check::FindingKind::TotalInk;
    ink300.fault = false;
    ink300.found = 262.4;
    ink300.required = 240;
    ink300.bound = pdf_check::Bound::Reference;
    ink300.unit = pdf_check::Unit::Percent;
    ink300.where = pdf_check::RectMm { 20, 20, 24, 24 }; // advice, not a fault: no red
    r.rules = {
        { 1, "Файл", Verdict::Passed, {}, {} },
        { 3, "Размер PDF-файла", Verdict::Failed, { 2 }, { margin } },
        { 5, "Обрезной формат", Verdict::Info, {}, {} },
        { 7, "Незапечатываемое поле", Verdict::Failed, { 1 }, { ink } },
        { 9, "Значимые элементы текста", Verdict::NotApplicable, {}, {} },
        { 0, "Шрифты", Verdict::Advice, {}, {} },
        { 0, "Суммарное покрытие красок", Verdict::Advice, {}, { ink300 } },
    };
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
    r.refusal = "файл повреждён и не восстанавливается.";
    return r;
}

// Blank paper of the page's size.
bool blankPage(const std::filesystem::path &, int, double pixelsPerMm, pdf_check::RgbImage *image,
               const std::atomic<bool> *, std::string *)
{
    const pdf_check::PageBoxes b = a3Page();
    image->width = int(b.media.width() * pixelsPerMm);
    image->height = int(b.media.height() * pixelsPerMm);
    image->pixelsPerMm = pixelsPerMm;
    image->rgb.assign(std::size_t(image->width) * image->height * 3, 0xff);
    return true;
}

void useReport(const Report &report)
{
    check_window::setEngine({ [report](auto &&...) { return report; }, blankPage });
}

QRect boundsOf(const QImage &image, QRgb colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A finished check of a given report.
struct Checked {
    ReportWindow window { nullptr, "/nowhere/Газета.pdf", [] { return uniSetA3; } };
    explicit Checked(const Report &report)
    {
        useReport(report);
        QSignalSpy finished(&window, &ReportWindow::checkFinished);
        window.show();
        window.startCheck(uniSetA3);
        QVERIFY(!finished.isEmpty() || finished.wait(10000));
    }
    QTreeWidget *table() const { return window.findChild<QTreeWidget *>(); }
    QString verdictLabel() const
    {
        for (QLabel *label : window.findChildren<QLabel *>())
            if (label->accessibleDescription() == QStringLiteral("Итог проверки"))
                return label->text();
        return {};
    }
};

} // namespace

Q_DECLARE_METATYPE(Report)

class TestReportWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }
    void cleanup()
    {
        check_window::setEngine({});
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void verdictLine_data()
    {
        QTest::addColumn<Report>("report");
        QTest::addColumn<QString>("line");
        QTest::newRow("two failed, one advice") << failing() << u"Не выполнено условий: 2, советов: 1"_qs;
        QTest::newRow("all passed") << passing() << u"Все условия выполнены"_qs;
        QTest::newRow("refused") << refused() << u"Файл не проверен: файл повреждён и не восстанавливается."_qs;
    }
    void verdictLine()
    {
        QFETCH(Report, report);
        QFETCH(QString, line);
        Checked checked(report);
        QCOMPARE(checked.window.windowTitle(), u"Проверка PDF-файла: Газета.pdf"_qs);
        QCOMPARE(checked.verdictLabel(), line);
        // A screen reader reads the verdict itself.
        for (QLabel *label : checked.window.findChildren<QLabel *>())
            if (label->text() == line)
                QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), line);
    }

    // Every finding's sentence is shown whole: its row is as tall as the
    // sentence wrapped at its column's width, at any width of the window.
    void findingTextsShownWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("as opened") << 0;
        QTest::newRow("narrow") << 700;
    }
    void findingTextsShownWhole()
    {
        QFETCH(int, width);
        Checked checked(failing());
        if (width > 0)
            checked.window.resize(width, checked.window.height());
        QTreeWidget *table = checked.table();
        // The new width's layout is queued after the resize.
        QApplication::processEvents();
        const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        int wrapped = 0;
        for (int i = 0; i < table->topLevelItemCount(); ++i) {
            QTreeWidgetItem *finding = table->topLevelItem(i);
            const int room = table->columnWidth(0) - table->indentation() - margin;
            const QRect text = table->fontMetrics().boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap,
                                                                 finding->text(0));
            const QRect row = table->visualItemRect(finding);
            QVERIFY2(row.height() >= text.height(), qPrintable(finding->text(0)));
            wrapped += text.height() > table->fontMetrics().height();
        }
        QVERIFY(wrapped > 0); // the long sentence needs more than one line
    }

    // Faults first, then advice, then the conditions that hold folded into
    // one row; every figure with its unit, every row with its severity in
    // words as well as in colour.
    // A label named for a screen reader says its text in its description:
    // the legend its items, the fix's label its lines.
    void labelsSayTheirText()
    {
        Checked checked(failing());
        const QList<QLabel *> labels = checked.window.findChildren<QLabel *>();
        const auto legend = std::find_if(labels.begin(), labels.end(), [](const QLabel *l) {
            return l->accessibleName() == u"Условные обозначения"_qs;
        });
        QVERIFY(legend != labels.end());
        QCOMPARE((*legend)->accessibleDescription(),
                 u"страница PDF (MediaBox); вылет (BleedBox); линия реза (TrimBox); незапечатываемое поле; "
                 "поле у линии реза без значимого текста; графейки; замечание; совет"_qs);
    }

    void tableOfGroupedRows()
    {
        Checked checked(failing());
        QTreeWidget *table = checked.table();
        QStringList rows;
        for (int i = 0; i < table->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = table->topLevelItem(i);
            rows << QStringList { row->text(0), row->text(1), row->text(2), row->text(3) }.join(" | ");
            QVERIFY(!row->icon(1).isNull());
            for (int j = 0; j < row->childCount(); ++j)
                rows << "  " + QStringList { row->child(j)->text(0), row->child(j)->text(1) }.join(" | ");
        }
        const QStringList expected = {
            "Поле PDF-файла за линией реза слева — стр. 2 | не выполнено | 8,0 мм | 10,0 мм",
            "1. Краска в незапечатываемом поле сверху — 1 участок, стр. 1 | не выполнено |  | ",
            "2. Наибольшее среднее суммарное покрытие красок на 15 × 15 мм — стр. 1 | совет | 262 % | не более 240 %",
            "Выполнено: 1 условие | выполнено |  | ",
            "  Файл | выполнено",
        };
        QCOMPARE(rows, expected);
        QCOMPARE(table->headerItem()->text(2), u"Найдено"_qs);
        QCOMPARE(table->headerItem()->text(3), u"Нужно"_qs);
        QVERIFY(!table->topLevelItem(3)->isExpanded());
    }

    // Page 1 shows first: its finding is outlined in red where it lies
    // against the trim line, whatever the scale of the drawing.
    void findingOutlinedAtItsPlace_data()
    {
        QTest::addColumn<bool>("fit");
        QTest::newRow("fit to window") << true;
        QTest::newRow("100 %") << false;
    }
    void findingOutlinedAtItsPlace()
    {
        QFETCH(bool, fit);
        Checked checked(failing());
        QSignalSpy shown(&checked.window, &ReportWindow::pageShown);
        if (!fit) {
            // Room for the whole page at its actual size
            checked.window.resize(2600, 2000);
            QTest::mouseClick(button(checked.window, "100 %"), Qt::LeftButton);
        }
        QCOMPARE(checked.window.currentPage(), 1);
        // The drawing comes again once the page has been rendered.
        if (checked.window.pageView()->scene().rendered.isNull())
            QVERIFY(shown.wait(10000));
        const QImage grab = checked.window.pageView()->viewport()->grab().toImage();
        const QRect trim = boundsOf(grab, platform::toRgb(saved_report::colors::TrimOutline));
        const QRect red = boundsOf(grab, platform::toRgb(saved_report::colors::FindingRed));
        QVERIFY(trim.isValid() && red.isValid());
        // Fitted, the trim line's 289 mm span the outline; at 100 % a
        // millimetre is a millimetre of the screen.
        const double scale = fit ? trim.width() / 289.0 : checked.window.logicalDpiX() / 25.4;
        // The ink lies 90 to 150 mm right of the left trim line, 2 to 9 mm below the top one.
        QVERIFY2(std::abs(red.left() - (trim.left() + 90 * scale)) <= 3, qPrintable(QString::number(red.left())));
        QVERIFY(std::abs(red.right() - (trim.left() + 150 * scale)) <= 3);
        QVERIFY(std::abs(red.top() - (trim.top() + 2 * scale)) <= 3);
        QVERIFY(std::abs(red.bottom() - (trim.top() + 9 * scale)) <= 3);
    }

    // At 100 %, a click on a finding brings its page with the finding in
    // view; the margin finding's dimension row lies left of the trim line,
    // across the 8 mm found.
    void clickOnAFindingShowsItsPage()
    {
        Checked checked(failing());
        QTest::mouseClick(button(checked.window, "100 %"), Qt::LeftButton);
        QTreeWidget *table = checked.table();
        auto click = [table](QTreeWidgetItem *item) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualItemRect(item).topLeft() + QPoint(20, 4));
        };
        const QRgb red = platform::toRgb(saved_report::colors::FindingRed);

        click(table->topLevelItem(0));
        QCOMPARE(checked.window.currentPage(), 2);
        const QImage drawing = checked.window.pageView()->image();
        const QRect trim = boundsOf(drawing, platform::toRgb(saved_report::colors::TrimOutline));
        const QRect row = boundsOf(drawing, red);
        QVERIFY(row.isValid());
        const double scale = trim.width() / 289.0;
        QVERIFY(row.right() <= trim.left() + 3);
        QVERIFY(std::abs(row.left() - (trim.left() - 8 * scale)) <= 3);

        click(table->topLevelItem(1));
        QCOMPARE(checked.window.currentPage(), 1);
        const QImage inView = checked.window.pageView()->viewport()->grab().toImage();
        const QRect outline = boundsOf(inView, red);
        QVERIFY(outline.isValid());
        QVERIFY(inView.rect().contains(outline));
    }

    // Cancelling ends the check at once; the check sees the request.
    void cancelDuringTheCheck_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Прервать") << false;
        QTest::newRow("closing the window") << true;
    }
    void cancelDuringTheCheck()
    {
        QFETCH(bool, close);
        auto sawCancel = std::make_shared<std::atomic<bool>>(false);
        check_window::setEngine(
            { [sawCancel](const std::filesystem::path &, const layout_rules::Selection &,
                          const pdf_check::Progress &progress, const std::atomic<bool> *cancel) {
                 progress(0, 10);
                 while (!cancel->load())
                     std::this_thread::sleep_for(std::chrono::milliseconds(5));
                 *sawCancel = true;
                 return Report();
             },
              blankPage });
        auto *window = new ReportWindow(nullptr, "/nowhere/long.pdf", [] { return uniSetA3; });
        QPointer<ReportWindow> alive(window);
        QSignalSpy finished(window, &ReportWindow::checkFinished);
        window->show();
        window->startCheck(uniSetA3);
        QProgressBar *progress = window->findChild<QProgressBar *>();
        QTRY_COMPARE(progress->maximum(), 10);
        if (close) {
            QSignalSpy destroyed(window, &QObject::destroyed);
            window->close();
            QVERIFY(destroyed.wait(5000));
            QVERIFY(sawCancel->load());
            QVERIFY(alive.isNull());
            return;
        }
        QTest::mouseClick(button(*window, "Прервать"), Qt::LeftButton);
        QVERIFY(finished.wait(5000));
        QVERIFY(sawCancel->load());
        QString line;
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->accessibleDescription() == QStringLiteral("Итог проверки"))
                line = label->text();
        QCOMPARE(line, u"Файл не проверен: Проверка прервана."_qs);
        delete window;
    }

    // What the customer reads first: for each failed condition what to do,
    // with "Что это?" where the main window explains it; for a file that
    // could not be checked one sentence and what to do, no empty panes.
    void summaryFirst_data()
    {
        QTest::addColumn<Report>("report");
        QTest::addColumn<QStringList>("sentences");
        QTest::addColumn<int>("explained");
        QTest::addColumn<bool>("panes");
        QTest::newRow("two failed")
            << failing()
            << QStringList { u"Сделайте поле PDF-файла за линией реза слева 10 мм (сейчас 8 мм): задайте размер "
                             u"страницы PDF в настройках экспорта (стр. 2)."_qs,
                             u"Уберите краску из незапечатываемого поля сверху: эта полоса не запечатывается "
                             u"(стр. 1)."_qs }
            << 2 << true;
        QTest::newRow("passing") << passing() << QStringList {} << 0 << true;
        QTest::newRow("refused")
            << refused()
            << QStringList { u"Сохраните PDF-файл заново из программы вёрстки и проверьте его "
                             u"снова."_qs }
            << 0 << false;
    }
    void summaryFirst()
    {
        QFETCH(Report, report);
        QFETCH(QStringList, sentences);
        QFETCH(int, explained);
        QFETCH(bool, panes);
        Checked checked(report);
        QWidget *actions = nullptr;
        for (QWidget *w : checked.window.findChildren<QWidget *>())
            if (w->accessibleName() == u"Что сделать"_qs)
                actions = w;
        QVERIFY(actions);
        QStringList shown;
        for (QLabel *label : actions->findChildren<QLabel *>())
            shown << label->text();
        QCOMPARE(shown, sentences);
        int help = 0;
        for (QPushButton *b : actions->findChildren<QPushButton *>())
            help += b->text() == u"Что это?"_qs;
        QCOMPARE(help, explained);
        QCOMPARE(checked.table()->isVisible(), panes);
        QCOMPARE(checked.window.pageView()->isVisible(), panes);
        if (panes) // the keyboard begins at the findings
            QCOMPARE(QApplication::focusWidget(), checked.table());
    }

    // "Что это?" says, through the main window's own help button, its
    // explanation of that element: the PDF margin, then the unprintable field.
    void whatIsItOpensTheMainWindowsExplanation()
    {
        Glavn main;
        main.Form_Load();
        main.show();
        useReport(failing());
        auto *window = new ReportWindow(&main, "/nowhere/Газета.pdf", [] { return uniSetA3; });
        QSignalSpy finished(window, &ReportWindow::checkFinished);
        window->show();
        window->startCheck(uniSetA3);
        if (finished.isEmpty())
            QVERIFY(finished.wait(10000));
        fixture::Messages messages;
        QWidget *actions = nullptr;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->accessibleName() == u"Что сделать"_qs)
                actions = w;
        QVERIFY(actions);
        const QList<QPushButton *> help = actions->findChildren<QPushButton *>();
        QCOMPARE(help.size(), 2);
        for (QPushButton *b : help)
            QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(messages.calls.size(), 2);
        QCOMPARE(messages.calls[0].prompt, explanations::message(explanations::Topic::PdfSize).prompt);
        QCOMPARE(messages.calls[1].prompt, explanations::message(explanations::Topic::UnprintableField).prompt);
        QCOMPARE(messages.calls[0].title, explanations::message(explanations::Topic::PdfSize).title);
        QSignalSpy destroyed(window, &QObject::destroyed);
        window->close();
        QVERIFY(destroyed.wait(5000));
    }

    // Figures go on the artwork only beside the chosen finding, where the
    // zoom leaves room, and never over its outline; else they are in the
    // list, so that thirty findings do not bury the page in labels.
    void figuresOnlyBesideTheChosen_data()
    {
        QTest::addColumn<double>("pixelsPerMm");
        QTest::addColumn<int>("findings");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("room");
        QTest::addColumn<int>("labels");
        QTest::newRow("fitted, thirty texts, none chosen") << 1.5 << 30 << -1 << false << 0;
        QTest::newRow("fitted, one chosen") << 0.76 << 8 << 3 << false << 0;
        QTest::newRow("at 100 %, one chosen") << 3.78 << 30 << 5 << true << 1;
        QTest::newRow("at 100 %, none chosen") << 3.78 << 3 << -1 << true << 0;
    }
    void figuresOnlyBesideTheChosen()
    {
        QFETCH(double, pixelsPerMm);
        QFETCH(int, findings);
        QFETCH(int, chosen);
        QFETCH(bool, room);
        QFETCH(int, labels);
        saved_report::PageScene scene;
        scene.page = 1;
        scene.boxes = a3Page();
        scene.currentFinding = chosen;
        scene.figuresOfChosen = room;
        std::vector<QRectF> outlines;
        const saved_report::PageMapping mapping { pixelsPerMm, scene.boxes.media };
        for (int i = 0; i < findings; ++i) {
            Finding f;
            f.page = 1;
            f.side = i % 2 ? pdf_check::Side::Top : pdf_check::Side::Left;
            f.kind = pdf_check::FindingKind::TextNearTrim;
            f.subject = "Текст";
            f.found = 2 + 0.1 * i;
            f.required = 5;
            f.bound = pdf_check::Bound::AtLeast;
            f.where = i % 2 ? pdf_check::RectMm { 14.0 + 9 * i, 422, 40.0 + 9 * i, 428 }
                            : pdf_check::RectMm { 12, 400.0 - 12 * i, 40, 406.0 - 12 * i };
            outlines.push_back(mapping.toPixels(*f.where));
            scene.findings.push_back(f);
        }
        QImage image(saved_report::pageSizePixels(scene.boxes, pixelsPerMm), QImage::Format_RGB32);
        QPainter painter(&image);
        std::vector<QRectF> placed;
        saved_report::paintPage(painter, scene, pixelsPerMm, 1, &placed);
        QCOMPARE(int(placed.size()), labels);
        for (const QRectF &label : placed)
            QVERIFY(!label.intersects(outlines[std::size_t(chosen)]));
    }

    // Only pages with a fault carry the badge; the report opens on the first.
    void badgesOnFaultyPages()
    {
        Report report = failing();
        report.pageCount = 3;
        report.pages.push_back(a3Page());
        report.rules[1].findings[0].page = 3; // the margin, now on page 3
        report.rules[1].pages = { 3 };
        Checked checked(report);
        QListWidget *pages = checked.window.findChild<QListWidget *>();
        QStringList texts;
        for (int i = 0; i < pages->count(); ++i)
            texts << pages->item(i)->data(Qt::AccessibleTextRole).toString() + " | " + pages->item(i)->text()
                    + (pages->item(i)->icon().isNull() ? "" : " [!]");
        QCOMPARE(texts,
                 (QStringList { u"Страница 1 — есть замечания | Страница 1 [!]"_qs, u" | Страница 2"_qs,
                                u"Страница 3 — есть замечания | Страница 3 [!]"_qs }));
        QCOMPARE(checked.window.currentPage(), 1);
    }

    // While the count is unknown the header says so; Escape closes the
    // window and cancels its check.
    void escapeDuringTheCheck()
    {
        auto sawCancel = std::make_shared<std::atomic<bool>>(false);
        check_window::setEngine({ [sawCancel](const std::filesystem::path &, const layout_rules::Selection &,
                                              const pdf_check::Progress &, const std::atomic<bool> *cancel) {
                                     while (!cancel->load())
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                     *sawCancel = true;
                                     return Report();
                                 },
                                  blankPage });
        auto *window = new ReportWindow(nullptr, "/nowhere/long.pdf", [] { return uniSetA3; });
        window->show();
        window->startCheck(uniSetA3);
        QStringList labels;
        for (QLabel *label : window->findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(u"Страниц: —"_qs), qPrintable(labels.join('|')));
        QSignalSpy destroyed(window, &QObject::destroyed);
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(destroyed.wait(5000));
        QVERIFY(sawCancel->load());
    }

    // Qt's own texts in Russian, whatever the locale the desktop gives.
    void qtSpeaksRussian()
    {
        QVERIFY(check_window::installQtRussian(*qApp));
        const std::pair<const char *, const char *> texts[] = {
            { "QPlatformTheme", "Cancel" },
            { "QFileDialog", "Detail View" },
            { "QWidgetTextControl", "&Copy" },
        };
        for (const auto &[context, text] : texts) {
            const QString translated = QCoreApplication::translate(context, text);
            QVERIFY2(translated != QLatin1String(text), text);
            QVERIFY2(translated.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))), qPrintable(translated));
        }
    }

    // A save that runs out of room says so and leaves the old report as it was.
    void failingSaveKeepsTheOldFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Отчёт.pdf"_qs);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old report");
        }
        Checked checked(failing());
        fixture::Messages messages;

        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small { 512, limit.rlim_max };
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        QSignalSpy saved(&checked.window, &ReportWindow::saved);
        checked.window.saveReport(path);
        if (saved.isEmpty())
            QVERIFY(saved.wait(10000));
        QCOMPARE(saved.takeFirst().at(0).toBool(), false);
        QCOMPARE(messages.calls.size(), 1);
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);

        QCOMPARE(messages.calls[0].style, 16);
        QVERIFY2(messages.calls[0].prompt.startsWith(u"Не удалось сохранить файл «Отчёт.pdf»: "_qs),
                 qPrintable(messages.calls[0].prompt));
        QVERIFY(messages.calls[0].prompt.endsWith(u"Прежний файл остался без изменений."_qs));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old report"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { u"Отчёт.pdf"_qs });

        // With room, the same save replaces it with the report.
        checked.window.saveReport(path);
        if (saved.isEmpty())
            QVERIFY(saved.wait(10000));
        QCOMPARE(saved.takeFirst().at(0).toBool(), true);
        QCOMPARE(messages.calls.size(), 1);
        QFile replaced(path);
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        QCOMPARE(replaced.read(5), QByteArray("%PDF-"));
    }
};

QTEST_MAIN(TestReportWindow)
#include "tst_report_window.moc"
