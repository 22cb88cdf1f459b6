// Bold window text at device pixel ratio 1 is the regular bitmap strike
// overstruck: drawn twice, one pixel apart, every advance one pixel wider,
// in labels and in frame titles alike; frames keep their look.

#include <QApplication>
#include <QGroupBox>
#include <QTest>

#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/frame.h"
#include "platform/label.h"

namespace {

// Black and white read the same in BGR and RGB order, so grabbed pixels can later be compared with
// qRgb(0, 0, 0) without conversion.
constexpr platform::BgrColor kBack = 0x00FFFFFF, kInk = 0x00000000;

// Every grab gets one fixed format, because the tests compare images both whole and pixel by
// pixel, and the format a pixmap converts to by itself may vary.
QImage grabImage(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The image a label of the given face paints for text, left-aligned.
QImage labelImage(const QString &text, platform::FontKind kind, int widthPx)
{
    // Owns the label as its Qt parent, so both go away on return; the image has been taken by
    // then.
    QWidget host;
    // Sizes are in twips, 15 to a pixel: a width of 300 pixels is passed as 4500, and the height
    // of 240 gives 16 rows.
    auto *label = new platform::Label(&host, "label", { 0, 0, widthPx * 15, 240 }, text, kBack, kInk,
                                      platform::font(kind), false);
    return grabImage(*label);
}

// Whatever differs from the top right pixel counts as ink, so the text must leave that corner
// free. Only x is checked against the image; y has to be in range already.
bool ink(const QImage &image, int x, int y)
{
    return x >= 0 && x < image.width() && image.pixel(x, y) != image.pixel(image.width() - 1, 0);
}

// The overstrike of a regular rendering: glyph i moved i pixels right, then
// every ink pixel also one pixel further right.
QImage overstrike(const QImage &regular, const QString &text, const QFont &regularFont)
{
    const QFontMetrics m(regularFont);
    QImage out(regular.size(), QImage::Format_RGB32);
    out.fill(regular.pixel(regular.width() - 1, 0));
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        // The whole prefix is measured, not the single letter, so that the cell from start to end
        // follows the regular layout. Ink belongs to the glyph whose cell holds its column.
        const int end = m.horizontalAdvance(text.left(i + 1));
        // Pixels are read from regular and written to out, so none is moved twice. Ink at column
        // 10 in the cell of glyph 2 lands at columns 12 and 13; what would pass the right edge is
        // dropped.
        for (int y = 0; y < regular.height(); ++y)
            for (int x = start; x < end; ++x)
                if (ink(regular, x, y))
                    for (int dx : { i, i + 1 })
                        if (x + dx < out.width())
                            out.setPixel(x + dx, y, regular.pixel(x, y));
        start = end;
    }
    return out;
}

// Searches row by row from the top, each row from the left, and returns an empty string when the
// images agree. The second image must be at least as large as the first.
QString firstDifference(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QString("(%1, %2)").arg(x).arg(y);
    return {};
}

} // namespace

class TestBoldText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::applyApplicationLook(); }

    void faces_data();
    void faces();
    void labelIsOverstruck_data();
    void labelIsOverstruck();
    void frameTitleIsOverstruck_data();
    void frameTitleIsOverstruck();
};

void TestBoldText::faces_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("overstruck");
    QTest::addColumn<QString>("family");
    QTest::newRow("regular") << int(platform::FontKind::Regular) << false << "MS Sans Serif";
    QTest::newRow("bold") << int(platform::FontKind::Bold) << true << "MS Sans Serif";
    // Bold but not overstruck: here the weight has to come from the font itself, which the last
    // check in faces() asks for.
    QTest::newRow("big bold") << int(platform::FontKind::BigBold) << false << "Tahoma";
}
void TestBoldText::faces()
{
    QFETCH(int, kind);
    QFETCH(bool, overstruck);
    QFETCH(QString, family);
    const QFont f = platform::font(platform::FontKind(kind));
    QCOMPARE(platform::isOverstruck(f), overstruck);
    const QFont drawn = platform::drawnFont(f);
    QCOMPARE(QFontInfo(drawn).family(), family);
    if (overstruck) {
        // The regular strike, each advance one pixel wider.
        const QFont regular = platform::font(platform::FontKind::Regular);
        QVERIFY(!drawn.bold());
        const QString text = QString::fromUtf8("Виды печатных машин:");
        // The text has 20 characters, so the drawn font must measure exactly 20 pixels more than
        // the regular one.
        QCOMPARE(QFontMetrics(drawn).horizontalAdvance(text),
                 QFontMetrics(regular).horizontalAdvance(text) + int(text.size()));
        QCOMPARE(QFontMetrics(drawn).height(), QFontMetrics(regular).height());
    } else {
        QCOMPARE(drawn, f);
    }
    if (platform::FontKind(kind) == platform::FontKind::BigBold)
        QVERIFY(QFontInfo(drawn).bold());
}

void TestBoldText::labelIsOverstruck_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("frame caption") << QString::fromUtf8("Виды печатных машин:");
    QTest::newRow("title") << QString::fromUtf8("Справочная система");
    QTest::newRow("contact") << QString::fromUtf8("Тел.: (495) 123-45-67, ©");
    // Blanks count as glyphs too: the third stop has index 8, so it is expected 8 and 9 pixels
    // right of its regular place, though only two stops precede it.
    QTest::newRow("stops") << QString(".    .  . ");
}
void TestBoldText::labelIsOverstruck()
{
    QFETCH(QString, text);
    const QImage regular = labelImage(text, platform::FontKind::Regular, 300);
    const QImage bold = labelImage(text, platform::FontKind::Bold, 300);
    const QImage expected = overstrike(regular, text, platform::font(platform::FontKind::Regular));
    // Without this check the next one could pass on two blank images.
    QVERIFY(expected != regular);
    QVERIFY2(bold == expected, qPrintable(firstDifference(bold, expected)));
}

void TestBoldText::frameTitleIsOverstruck_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("press kinds") << QString::fromUtf8("Виды печатных машин:");
    QTest::newRow("bindings") << QString::fromUtf8("Виды скрепления:");
}
void TestBoldText::frameTitleIsOverstruck()
{
    QFETCH(QString, caption);
    const QFont bold = platform::font(platform::FontKind::Bold);
    QWidget host;
    host.resize(200, 60);
    // In pixels this is 163 by 43, which fits inside the 200 by 60 host.
    auto *frame = new platform::Frame(&host, "frame", { 0, 0, 2445, 645 }, caption, bold);
    // The style's own group box, titled in the widened regular face: the
    // same border and title gap, the title drawn once.
    auto *plain = new QGroupBox(caption, &host);
    // Equal geometry gives both grabs the same size, and the loop below reads both at the same
    // coordinates.
    plain->setGeometry(frame->geometry());
    plain->setFont(platform::drawnFont(bold));
    const QImage framed = grabImage(*frame);
    const QImage reference = grabImage(*plain);

    const QFontMetrics m(platform::drawnFont(bold));
    const int titleLeft = 8, titleWidth = m.horizontalAdvance(caption);
    // This area is left out of the border comparison, since the title is overstruck in one image
    // and drawn once in the other. The extra column leaves room for the second strike at the right
    // end.
    const QRect title(titleLeft, 0, titleWidth + 1, m.height());
    for (int y = 0; y < framed.height(); ++y)
        for (int x = 0; x < framed.width(); ++x)
            if (!title.contains(x, y) && framed.pixel(x, y) != reference.pixel(x, y))
                QFAIL(qPrintable(QString("border differs at (%1, %2)").arg(x).arg(y)));

    // The title is what a bold label draws: the same black pixels.
    const QImage label = labelImage(caption, platform::FontKind::Bold, titleWidth + 1);
    // Only black is compared, because the label's ground is kBack while the frame's comes from
    // elsewhere. The label is titleWidth + 1 pixels wide, so x == titleWidth is still a valid
    // column.
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x <= titleWidth; ++x)
            if ((label.pixel(x, y) == black) != (framed.pixel(titleLeft + x, y) == black))
                QFAIL(qPrintable(QString("title differs at (%1, %2)").arg(x).arg(y)));
    QCOMPARE(frame->Caption(), caption);
}

QTEST_MAIN(TestBoldText)
#include "tst_bold_text.moc"
