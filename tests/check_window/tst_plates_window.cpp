// "Краски" in the report window, with the real prepress-check beside the
// test: a checkbox a plate of the page, spot colours by name, and the
// picture without the plates hidden.

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../pdf_check/fixture.h"
#include "check_window/page_view.h"
#include "check_window/report_window.h"

using check_window::ReportWindow;
using namespace fixture;

namespace {

constexpr double kPageWidth = 120, kPageHeight = 60;

// Black text beside a fill in a spot colour.
Page textAndSpot()
{
    Page page;
    page.media.rect = RectMm { 0, 0, kPageWidth, kPageHeight };
    page.items = { text(10, 30, 24, "HHHH"), spot({ 70, 10, 110, 50 }, "PANTONE 185 C", { 0, 0.9, 0.8, 0 }) };
    page.items[0].cmyk = kBlack;
    return page;
}

// Of the picture, the darkest channel over the rectangle, in mm of the page
// from its lower left.
int darkest(const QImage &image, const RectMm &r)
{
    const double scale = image.width() / kPageWidth;
    int least = 255;
    for (int y = int((kPageHeight - r.top) * scale); y < int((kPageHeight - r.bottom) * scale); ++y)
        for (int x = int(r.left * scale); x < int(r.right * scale); ++x) {
            const QRgb c = image.pixel(x, y);
            least = std::min({ least, qRed(c), qGreen(c), qBlue(c) });
        }
    return least;
}

} // namespace

class TestPlatesWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // The spot fixture's plates, one checkbox each with its name; hiding K
    // leaves the black text's place paper, and the spot's fill as it was.
    void hidingPlates()
    {
        const Page page = textAndSpot();
        const QString path = m_folder.filePath("spot.pdf");
        std::string error;
        QVERIFY2(write(one(page), path.toStdString(), &error), error.c_str());
        ReportWindow window(nullptr, path.toStdString(), nullptr);
        window.show();
        QSignalSpy finished(&window, &ReportWindow::checkFinished);
        window.startCheck({ 0, 0, 2 });
        QVERIFY(finished.wait(120000));
        window.showPage(1);

        QSignalSpy listed(&window, &ReportWindow::platesListed);
        QSignalSpy shown(&window, &ReportWindow::platesShown);
        QTest::mouseClick(window.platesButton(), Qt::LeftButton);
        QVERIFY(listed.wait(60000));
        QStringList names, accessible;
        for (const QCheckBox *box : window.plateBoxes()) {
            names << box->text();
            accessible << box->accessibleName();
            QVERIFY(box->isChecked());
            QVERIFY(box->isVisible());
        }
        QCOMPARE(names, QStringList({ "C", "M", "Y", "K", "PANTONE 185 C" }));
        QCOMPARE(accessible,
                 QStringList({ "Печатная форма C", "Печатная форма M", "Печатная форма Y", "Печатная форма K",
                               "Печатная форма PANTONE 185 C" }));
        QCOMPARE(window.inkMapBox()->accessibleName(), "Карта суммарного покрытия выше нормы издания");
        QCOMPARE(window.platesButton()->accessibleName(), "Краски");
        if (shown.isEmpty())
            QVERIFY(shown.wait(60000));
        const QImage all = window.pageView()->scene().rendered;
        QVERIFY(!all.isNull());
        const RectMm glyphs = page.items[0].rect;
        const RectMm spotFill { 75, 15, 105, 45 };
        QVERIFY(darkest(all, glyphs) < 40);
        const int spotDarkest = darkest(all, spotFill);

        shown.clear();
        QTest::mouseClick(window.plateBoxes()[3], Qt::LeftButton);
        QVERIFY(!window.plateBoxes()[3]->isChecked());
        QVERIFY(shown.wait(60000));
        const QImage withoutK = window.pageView()->scene().rendered;
        QVERIFY(!withoutK.isNull());
        QCOMPARE(withoutK.size(), all.size());
        QCOMPARE(darkest(withoutK, glyphs), 255);
        QCOMPARE(darkest(withoutK, spotFill), spotDarkest);
        window.close();
    }

    // "Карта покрытия" for a newspaper: the 260 % patch shaded, the paper
    // grey, and the plates' checkboxes out of use while it is shown.
    void inkMap()
    {
        Page page;
        page.media.rect = RectMm { 0, 0, kPageWidth, kPageHeight };
        page.items = { fill({ 20, 10, 100, 50 }, { 0.8, 0.7, 0.6, 0.5 }) };
        const QString path = m_folder.filePath("ink.pdf");
        std::string error;
        QVERIFY2(write(one(page), path.toStdString(), &error), error.c_str());
        ReportWindow window(nullptr, path.toStdString(), nullptr);
        window.show();
        QSignalSpy finished(&window, &ReportWindow::checkFinished);
        window.startCheck({ 0, 0, 2 });
        QVERIFY(finished.wait(120000));
        window.showPage(1);
        QSignalSpy listed(&window, &ReportWindow::platesListed);
        QSignalSpy shown(&window, &ReportWindow::platesShown);
        QTest::mouseClick(window.platesButton(), Qt::LeftButton);
        QVERIFY(listed.wait(60000));
        QVERIFY(shown.wait(60000));
        shown.clear();
        QTest::mouseClick(window.inkMapBox(), Qt::LeftButton);
        QVERIFY(shown.wait(60000));
        for (const QCheckBox *box : window.plateBoxes())
            QVERIFY(!box->isEnabled());
        const QImage map = window.pageView()->scene().rendered;
        QVERIFY(!map.isNull());
        const double scale = map.width() / kPageWidth;
        const QRgb patch = map.pixel(int(60 * scale), int(30 * scale));
        const QRgb paper = map.pixel(int(110 * scale), int(5 * scale));
        QVERIFY(qRed(patch) > qBlue(patch) && qBlue(patch) > qGreen(patch));
        QCOMPARE(paper, qRgb(255, 255, 255));
        window.close();
    }
};

QTEST_MAIN(TestPlatesWindow)
#include "tst_plates_window.moc"
