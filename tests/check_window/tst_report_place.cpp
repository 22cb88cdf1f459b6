// Where a report window goes beside the main window, as screen pixels with
// the frames: the main window's frame is 696 x 597 (its client area 694 x 573
// under a title bar of 23 pixels), its lists and buttons the first 218
// columns of it; the report asks for 1122 x 764 and is of use from 902 wide.

#include <QTest>

#include "check_window/report_place.h"

using check_window::ReportPlacing;

namespace {

const QSize mainSize(696, 597);
const QSize wanted(1122, 764);
constexpr int leastWidth = 902;

QRect mainAt(int left, int top)
{
    return QRect(QPoint(left, top), mainSize);
}

// The lists and buttons of the main window at that place.
QRect keptAt(int left, int top)
{
    return QRect(left, top + 23, 218, 573);
}

int area(const QRect &r)
{
    return r.isEmpty() ? 0 : r.width() * r.height();
}

} // namespace

class TestReportPlace : public QObject {
    Q_OBJECT

private slots:
    void reportFrame_data()
    {
        QTest::addColumn<QRect>("room");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<int>("earlier");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<int>("mostCovered"); // per cent of the main window
        QTest::addColumn<bool>("keptInView");

        const QRect screen1600(0, 0, 1600, 1000);
        const QRect screen1024(0, 0, 1024, 768);
        // 208 columns by all 597 rows are 29.9 %.
        QTest::newRow("1600x1000, main at the top left")
            << screen1600 << mainAt(0, 0) << keptAt(0, 0) << wanted << 0 << QRect(488, 0, 1112, 764) << 30 << true;
        // 30 % would leave 660 columns beside it: too few.
        QTest::newRow("1600x1000, main centred: over the schematic")
            << screen1600 << mainAt(452, 201) << keptAt(452, 201) << wanted << 0 << QRect(670, 201, 930, 764)
            << 100 << true;
        QTest::newRow("1600x1000, main at the right edge: beside on the left")
            << screen1600 << mainAt(904, 0) << keptAt(904, 0) << wanted << 0 << QRect(0, 0, 904, 764) << 0 << true;
        QTest::newRow("1920x1080, room on the right: beside, whole")
            << QRect(0, 0, 1920, 1080) << mainAt(0, 0) << keptAt(0, 0) << wanted << 0 << QRect(696, 0, 1122, 764)
            << 0 << true;
        // 300 rows beside the main window's 597: twice the columns.
        QTest::newRow("a short report covers more columns")
            << screen1600 << mainAt(0, 0) << keptAt(0, 0) << QSize(1122, 300) << 0 << QRect(478, 0, 1122, 300)
            << 30 << true;
        // 30 % would leave 372 columns: too few, the schematic's side instead.
        QTest::newRow("1024x768, main centred: over the schematic")
            << screen1024 << mainAt(164, 85) << keptAt(164, 85) << wanted << 0 << QRect(382, 4, 642, 764) << 100
            << true;
        QTest::newRow("800x600, a small screen: over the schematic")
            << QRect(0, 0, 800, 600) << mainAt(52, 1) << keptAt(52, 1) << wanted << 0 << QRect(270, 0, 530, 600)
            << 100 << true;
        QTest::newRow("a screen beside a panel at its top")
            << QRect(0, 30, 1600, 970) << mainAt(0, 30) << keptAt(0, 30) << wanted << 0
            << QRect(488, 30, 1112, 764) << 30 << true;
        QTest::newRow("nothing kept: over the main window from its left")
            << screen1024 << mainAt(164, 85) << QRect() << wanted << 0 << QRect(164, 4, 860, 764) << 100 << false;
        // 573 rows beside the main window: 217 columns.
        QTest::newRow("a second report a step lower") << screen1600 << mainAt(0, 0) << keptAt(0, 0) << wanted << 1
                                                      << QRect(479, 24, 1121, 764) << 30 << true;
        QTest::newRow("a third on a short screen, lower and shorter")
            << screen1024 << mainAt(164, 85) << keptAt(164, 85) << wanted << 2 << QRect(382, 52, 642, 716) << 100
            << true;
        QTest::newRow("the ninth where the first was")
            << screen1600 << mainAt(0, 0) << keptAt(0, 0) << wanted << 8 << QRect(488, 0, 1112, 764) << 30 << true;
        QTest::newRow("a screen narrower than the lists: all of it")
            << QRect(0, 0, 200, 150) << mainAt(0, 0) << keptAt(0, 0) << wanted << 0 << QRect(0, 0, 200, 150) << 100
            << false;
    }
    void reportFrame()
    {
        QFETCH(QRect, room);
        QFETCH(QRect, main);
        QFETCH(QRect, kept);
        QFETCH(QSize, wanted);
        QFETCH(int, earlier);
        QFETCH(QRect, expected);
        QFETCH(int, mostCovered);
        QFETCH(bool, keptInView);

        const QRect frame = check_window::reportFrame({ main, kept, wanted, leastWidth, room, earlier });
        QCOMPARE(frame, expected);
        QVERIFY(room.contains(frame));
        QVERIFY2(area(frame & main) * 100 <= mostCovered * area(main),
                 qPrintable(QString::number(area(frame & main) * 100.0 / area(main))));
        if (keptInView)
            QVERIFY(!frame.intersects(kept));
    }
};

QTEST_APPLESS_MAIN(TestReportPlace)
#include "tst_report_place.moc"
