// The page list's small drawings with the engine put aside: only the pages
// in view and a few after them are drawn, a few at a time, behind the page
// shown large; a page not drawn keeps its plain sheet; a new report stops
// the drawings of the old one.

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>

#include "../support/window_fixture.h"
#include "check_window/check_window.h"
#include "check_window/report_window.h"
#include "check_window/thumbnails.h"

using check_window::ReportWindow;
using check_window::Thumbnails;
using pdf_check::Report;
using pdf_check::Verdict;

namespace {

const layout_rules::Selection uniSetA3 { 0, 0, 2 };

pdf_check::PageBoxes page(double width, double height)
{
    pdf_check::PageBoxes b;
    b.media = { 0, 0, width, height };
    b.crop = b.bleed = b.trim = b.media;
    return b;
}

// Pages of A3 with a fault on the first.
Report pages(int count)
{
    Report r;
    r.checked = true;
    r.pageCount = count;
    r.selection = "UniSet-70, 840, А3";
    r.pages.assign(std::size_t(count), page(309, 440));
    pdf_check::Finding margin;
    margin.page = 1;
    margin.kind = pdf_check::FindingKind::PdfMargin;
    r.rules = { { 3, "Размер PDF-файла", Verdict::Failed, { 1 }, { margin } } };
    return r;
}

// What the stand-in was asked to draw, apart from the page shown large.
struct Drawings {
    std::mutex mutex;
    std::set<int> thumbnails;
    int running = 0;
    int mostAtOnce = 0;
    int cancelled = 0;
    int largeRunning = 0;
    bool besideLarge = false; // a small drawing begun while the large one ran
};

// Checkered: small drawings of twice the pixels asked for, black and white
// in turn, finer than their sheet.
enum class Drawing { Black, Fails, UntilCancelled, Checkered };

// Small drawings are under a pixel a millimetre; the large one is not.
void useEngine(const Report &report, std::shared_ptr<Drawings> seen, Drawing drawing)
{
    check_window::setEngine(
        { [report](auto &&...) { return report; },
          [seen, drawing](const std::filesystem::path &, int page, double pixelsPerMm, pdf_check::RgbImage *image,
                          const std::atomic<bool> *cancel, std::string *) {
              const bool small = pixelsPerMm < 1;
              {
                  const std::lock_guard lock(seen->mutex);
                  if (small) {
                      seen->thumbnails.insert(page);
                      seen->mostAtOnce = std::max(seen->mostAtOnce, ++seen->running);
                      seen->besideLarge |= seen->largeRunning > 0;
                  } else {
                      ++seen->largeRunning;
                  }
              }
              // Long enough for the drawings to overlap, were they not bounded.
              std::this_thread::sleep_for(std::chrono::milliseconds(small ? 10 : 30));
              bool ok = drawing != Drawing::Fails || !small;
              if (small && drawing == Drawing::UntilCancelled) {
                  while (!cancel->load())
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  const std::lock_guard lock(seen->mutex);
                  ++seen->cancelled;
                  ok = false;
              }
              {
                  const std::lock_guard lock(seen->mutex);
                  --(small ? seen->running : seen->largeRunning);
              }
              if (!ok)
                  return false;
              const int fineness = small && drawing == Drawing::Checkered ? 2 : 1;
              image->width = std::max(1, int(309 * pixelsPerMm)) * fineness;
              image->height = std::max(1, int(440 * pixelsPerMm)) * fineness;
              image->pixelsPerMm = pixelsPerMm * fineness;
              image->rgb.assign(std::size_t(image->width) * image->height * 3, small ? 0x00 : 0xff);
              if (fineness > 1)
                  for (int y = 0; y < image->height; ++y)
                      for (int x = (y + 1) % 2; x < image->width; x += 2)
                          for (int c = 0; c < 3; ++c)
                              image->rgb[(std::size_t(y) * image->width + x) * 3 + c] = 0xff;
              return true;
          } });
}

// A small window with a finished check whose small drawings have settled.
struct Shown {
    ReportWindow window { nullptr, "/nowhere/Журнал.pdf", [] { return uniSetA3; } };
    QListWidget *list = nullptr;
    Thumbnails *thumbnails = nullptr;

    explicit Shown(const Report &report)
    {
        window.resize(800, 520);
        thumbnails = window.findChild<Thumbnails *>();
        list = window.findChild<QListWidget *>();
        QSignalSpy finished(&window, &ReportWindow::checkFinished);
        QSignalSpy idle(thumbnails, &Thumbnails::idle);
        window.show();
        window.startCheck(uniSetA3);
        QVERIFY(!finished.isEmpty() || finished.wait(10000));
        QVERIFY(!idle.isEmpty() || idle.wait(10000));
    }
};

// An A4 page of 8 pt Helvetica, forty lines from the top, written byte for
// byte.
QByteArray pdfWithText()
{
    QByteArray text = "0 g BT /F1 8 Tf 10 TL 56 780 Td";
    for (int line = 0; line < 40; ++line)
        text += " (Printing house: the quick brown fox jumps over the lazy dog, 0123456789) '";
    text += " ET";
    const QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 4 0 R >> >>"
        " /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The cell of a page as the list paints it.
QImage cell(QListWidget *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = QRect(QPoint(0, 0), list->itemDelegate()->sizeHint(option, index));
    option.widget = list;
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    list->itemDelegate()->paint(&painter, option, index);
    return image;
}

} // namespace

class TestThumbnails : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }
    void cleanup()
    {
        check_window::setEngine({});
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // 240 pages in a small window: the pages in view and a few after them,
    // never more drawings at once than the bound, none beside the page shown
    // large; scrolled to the end, the last pages and not those passed over.
    void onlyThePagesInViewAreDrawn()
    {
        auto seen = std::make_shared<Drawings>();
        useEngine(pages(240), seen, Drawing::Black);
        Shown shown(pages(240));
        const std::vector<int> inView = check_window::pagesInView(shown.list, 0);
        QVERIFY(!inView.empty());
        QVERIFY(inView.size() < 60);
        {
            const std::lock_guard lock(seen->mutex);
            QVERIFY(seen->thumbnails.count(1));
            for (int page : inView)
                QVERIFY2(seen->thumbnails.count(page), qPrintable(QString::number(page)));
            QVERIFY(int(seen->thumbnails.size()) <= int(inView.size()) + 4);
            QVERIFY(seen->mostAtOnce <= Thumbnails::atOnce());
            QVERIFY(!seen->besideLarge);
        }

        QSignalSpy idle(shown.thumbnails, &Thumbnails::idle);
        QScrollBar *bar = shown.list->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QVERIFY(idle.wait(10000));
        const std::lock_guard lock(seen->mutex);
        QVERIFY(seen->thumbnails.count(240));
        QVERIFY(!seen->thumbnails.count(120));
        QVERIFY(seen->thumbnails.size() < 2 * inView.size() + 8);
    }

    // The report opens on its first faulty page, far down a long file: the
    // list shows that page, and its picture is among the first drawn.
    void theFirstFaultyPageIsInView()
    {
        Report report = pages(240);
        report.rules[0].pages = { 200 };
        report.rules[0].findings[0].page = 200;
        auto seen = std::make_shared<Drawings>();
        useEngine(report, seen, Drawing::Black);
        Shown shown(report);
        QCOMPARE(shown.window.currentPage(), 200);
        const std::vector<int> inView = check_window::pagesInView(shown.list, 0);
        QVERIFY(std::count(inView.begin(), inView.end(), 200));
        const std::lock_guard lock(seen->mutex);
        QVERIFY(seen->thumbnails.count(200));
        QVERIFY(!seen->thumbnails.count(1));
    }

    // A drawn page shows its picture, one that fails keeps the plain sheet
    // and says nothing more; the badge sits on the faulty page either way.
    void pictureOrPlaceholder_data()
    {
        QTest::addColumn<int>("drawing");
        QTest::addColumn<QRgb>("middle");
        QTest::newRow("drawn") << int(Drawing::Black) << qRgb(0, 0, 0);
        QTest::newRow("fails") << int(Drawing::Fails) << qRgb(0xff, 0xff, 0xff);
    }
    void pictureOrPlaceholder()
    {
        QFETCH(int, drawing);
        QFETCH(QRgb, middle);
        auto seen = std::make_shared<Drawings>();
        useEngine(pages(3), seen, Drawing(drawing));
        Shown shown(pages(3));
        QCOMPARE(QApplication::topLevelWidgets().size(), 1);
        QCOMPARE(shown.list->item(0)->data(Qt::AccessibleTextRole).toString(), u"Страница 1 — есть замечания"_qs);
        for (int row : { 0, 1 }) {
            // The sheet is centred in its box, the badge at its lower right.
            const QImage image = cell(shown.list, row);
            const int x = image.width() / 2;
            const int y = 2 + check_window::kThumbnailHeight / 2;
            QCOMPARE(image.pixel(x, y) & 0xffffff, middle & 0xffffff);
            const QImage empty = cell(shown.list, 1);
            QCOMPARE(image != empty, row == 0);
        }
    }

    // A drawing finer than its sheet is scaled down smoothly: fine checks
    // of black and white become grey, not black or white where pixels are
    // dropped.
    void finerDrawingScaledSmoothly()
    {
        auto seen = std::make_shared<Drawings>();
        useEngine(pages(1), seen, Drawing::Checkered);
        Shown shown(pages(1));
        const QImage image = cell(shown.list, 0);
        const QPoint middle(image.width() / 2, 2 + check_window::kThumbnailHeight / 2);
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                const int grey = qGray(image.pixel(middle + QPoint(dx, dy)));
                QVERIFY2(grey > 64 && grey < 192, qPrintable(QString("%1 at %2, %3").arg(grey).arg(dx).arg(dy)));
            }
    }

    // Lines of 8 pt text on an A4 page, drawn by the real tool at the size
    // of its sheet: the letters are shades of grey between paper and ink,
    // not black bars on white.
    void smallTextInShades()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("text.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdfWithText());
        file.close();
        Thumbnails thumbnails;
        QSignalSpy drawn(&thumbnails, &Thumbnails::drawn);
        QSignalSpy failed(&thumbnails, &Thumbnails::failed);
        const double pixelsPerMm = check_window::thumbnailPixelsPerMm(QSizeF(210, 297));
        thumbnails.reset(std::filesystem::path(path.toStdString()), { pixelsPerMm });
        thumbnails.want({ 1 });
        QVERIFY(drawn.wait(60000));
        QVERIFY(failed.isEmpty());
        const QImage image = drawn.at(0).at(1).value<QImage>();
        QCOMPARE(image.width(), int(std::ceil(210 * pixelsPerMm)));
        int black = 0, white = 0, between = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                (grey < 16 ? black : grey > 239 ? white : between) += 1;
            }
        // Where the text stands, some 160 x 95 mm
        QVERIFY2(between > 500, qPrintable(QString("%1 grey, %2 black").arg(between).arg(black)));
        QVERIFY2(black < between / 4, qPrintable(QString("%1 grey, %2 black").arg(between).arg(black)));
        QVERIFY(white > between);
    }

    // An A3 page stands, a landscape one lies: the sheet keeps the page's
    // proportions before anything is drawn.
    void placeholderHasThePagesProportions()
    {
        auto seen = std::make_shared<Drawings>();
        Report report = pages(2);
        report.pages[1] = page(440, 309);
        useEngine(report, seen, Drawing::Fails);
        Shown shown(report);
        auto sheet = [&](int row) {
            const QImage image = cell(shown.list, row);
            QRect bounds;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((image.pixel(x, y) & 0xffffff) == 0xffffff)
                        bounds |= QRect(x, y, 1, 1);
            return bounds;
        };
        const QRect portrait = sheet(0);
        const QRect landscape = sheet(1);
        QVERIFY(portrait.height() > portrait.width());
        QVERIFY(landscape.width() > landscape.height());
        QCOMPARE(landscape.width(), check_window::kThumbnailWidth - 2);
    }

    void arrowKeysChooseThePage()
    {
        auto seen = std::make_shared<Drawings>();
        useEngine(pages(5), seen, Drawing::Black);
        Shown shown(pages(5));
        shown.list->setFocus();
        QCOMPARE(shown.window.currentPage(), 1);
        QTest::keyClick(shown.list, Qt::Key_Right);
        QCOMPARE(shown.window.currentPage(), 2);
        QTest::keyClick(shown.list, Qt::Key_End);
        QCOMPARE(shown.window.currentPage(), 5);
    }

    // The drawings of a report replaced, or of a check begun anew, are
    // told to stop.
    void aNewReportStopsTheDrawings_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("another report") << false;
        QTest::newRow("checked again") << true;
    }
    void aNewReportStopsTheDrawings()
    {
        QFETCH(bool, again);
        auto seen = std::make_shared<Drawings>();
        useEngine(pages(40), seen, Drawing::UntilCancelled);
        ReportWindow window(nullptr, "/nowhere/Журнал.pdf", [] { return uniSetA3; });
        auto *thumbnails = window.findChild<Thumbnails *>();
        QSignalSpy finished(&window, &ReportWindow::checkFinished);
        QSignalSpy begun(thumbnails, &Thumbnails::begun);
        window.resize(800, 520);
        window.show();
        window.startCheck(uniSetA3);
        QVERIFY(finished.wait(10000));
        QVERIFY(!begun.isEmpty() || begun.wait(10000));
        QSignalSpy ended(thumbnails, &Thumbnails::ended);
        QVERIFY(thumbnails->isBusy());
        if (again) {
            useEngine(Report(), seen, Drawing::UntilCancelled);
            window.startCheck(uniSetA3);
        } else {
            window.showReport("/nowhere/Журнал-исправленный.pdf", Report());
        }
        QVERIFY(ended.wait(10000));
        const std::lock_guard lock(seen->mutex);
        QVERIFY(seen->cancelled > 0);
        QCOMPARE(seen->running, 0);
    }

    // Closing tells the drawings under way to stop; the window goes once
    // they have ended, not before.
    void closingStopsTheDrawings()
    {
        auto seen = std::make_shared<Drawings>();
        useEngine(pages(40), seen, Drawing::UntilCancelled);
        auto *window = new ReportWindow(nullptr, "/nowhere/Журнал.pdf", [] { return uniSetA3; });
        auto *thumbnails = window->findChild<Thumbnails *>();
        QSignalSpy finished(window, &ReportWindow::checkFinished);
        QSignalSpy begun(thumbnails, &Thumbnails::begun);
        window->resize(800, 520);
        window->show();
        window->startCheck(uniSetA3);
        QVERIFY(finished.wait(10000));
        QVERIFY(!begun.isEmpty() || begun.wait(10000));
        QSignalSpy destroyed(window, &QObject::destroyed);
        window->close();
        QVERIFY(destroyed.wait(10000));
        const std::lock_guard lock(seen->mutex);
        QVERIFY(seen->cancelled > 0);
        QCOMPARE(seen->running, 0);
    }
};

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
