// Drawing primitives: which pixels each one touches.

#include <QApplication>
#include <QTest>

#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/picture.h"

using namespace platform;

namespace {
// inked() counts whatever differs from Paper, so Ink has to differ from it. The low byte is red:
// 0x000000FF is pure red, while QRgb keeps red in the high colour byte, hence toRgb() and
// fromRgb().
constexpr BgrColor Paper = 0x00FFFFFF;
constexpr BgrColor Ink = 0x00123456;

// The local static runs loadFonts() once, on the first call, and before font() is asked for a
// face. The first call comes from inside a test, when QTEST_MAIN has already created the
// application object.
QFont windowFont()
{
    static const bool loaded = loadFonts();
    Q_UNUSED(loaded);
    return font(FontKind::Regular);
}

// At the default size the coordinates run from 0 to 7, so an 8 in the shapes table is the first
// position outside. The fill is needed because a new QImage holds undefined pixels.
QImage paper(int w = 8, int h = 8)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(toRgb(Paper));
    return image;
}

// The painted pixels as "x,y" in row order.
QStringList inked(const QImage &image)
{
    // Rows are scanned from the top and each from the left. QCOMPARE compares lists in order, so
    // the expected lists must follow this order and not the order of drawing.
    QStringList points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (fromRgb(image.pixel(x, y)) != Paper)
                points << QStringLiteral("%1,%2").arg(x).arg(y);
    return points;
}
} // namespace

class TestGdi : public QObject {
    Q_OBJECT
private slots:
    void shapes_data()
    {
        // The meaning of args depends on the shape: start and end for a line, two corners for a
        // block, left, top, right, bottom for frame and fill, and just x, y for a pixel.
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QList<int>>("args");
        QTest::addColumn<QStringList>("pixels");
        // A line paints its start and stops before its end, whichever way it runs.
        QTest::newRow("line right") << "line" << QList<int> { 1, 2, 4, 2 } << QStringList { "1,2", "2,2", "3,2" };
        // Running from x 4 towards 1 paints 4, 3 and 2; x 1 is the end and stays paper.
        QTest::newRow("line left") << "line" << QList<int> { 4, 2, 1, 2 } << QStringList { "2,2", "3,2", "4,2" };
        QTest::newRow("line down") << "line" << QList<int> { 3, 1, 3, 3 } << QStringList { "3,1", "3,2" };
        QTest::newRow("line up") << "line" << QList<int> { 3, 3, 3, 1 } << QStringList { "3,2", "3,3" };
        // The start is also the end, and the exclusion of the end wins.
        QTest::newRow("line of no length") << "line" << QList<int> { 3, 3, 3, 3 } << QStringList {};
        QTest::newRow("line diagonal") << "line" << QList<int> { 0, 0, 3, 3 }
                                       << QStringList { "0,0", "1,1", "2,2" };
        // A block includes both corners, in either order.
        QTest::newRow("block") << "block" << QList<int> { 1, 1, 2, 2 }
                               << QStringList { "1,1", "2,1", "1,2", "2,2" };
        QTest::newRow("block reversed")
            << "block" << QList<int> { 2, 2, 1, 1 } << QStringList { "1,1", "2,1", "1,2", "2,2" };
        // Corners 6 and 8 inclusive span nine pixels, of which the 8 x 8 image holds four.
        QTest::newRow("block cut by the edge")
            << "block" << QList<int> { 6, 6, 8, 8 } << QStringList { "6,6", "7,6", "6,7", "7,7" };
        // A frame lies just inside the rectangle; right and bottom are exclusive.
        QTest::newRow("frame") << "frame" << QList<int> { 1, 1, 4, 4 }
                               << QStringList { "1,1", "2,1", "3,1", "1,2", "3,2", "1,3", "2,3", "3,3" };
        // From 2 to an exclusive 3 there is one pixel, where all four sides of the frame coincide.
        QTest::newRow("frame one pixel") << "frame" << QList<int> { 2, 2, 3, 3 } << QStringList { "2,2" };
        // Left equals right, so the width is 0 and the height of 3 doesn't matter.
        QTest::newRow("frame empty") << "frame" << QList<int> { 2, 2, 2, 5 } << QStringList {};
        // The right and bottom sides fall on column and row 8, outside the image. Pixel 7,7 is
        // interior and stays paper: the cut frame is not closed along the image's edge.
        QTest::newRow("frame beyond the edge")
            << "frame" << QList<int> { 6, 6, 9, 9 } << QStringList { "6,6", "7,6", "6,7" };
        // Unlike a block, a fill excludes right and bottom: columns 5 and 6, rows 6 and 7.
        QTest::newRow("fill") << "fill" << QList<int> { 5, 6, 7, 8 } << QStringList { "5,6", "6,6", "5,7", "6,7" };
        QTest::newRow("pixel outside") << "pixel" << QList<int> { 8, 0 } << QStringList {};
        QTest::newRow("pixel") << "pixel" << QList<int> { 7, 0 } << QStringList { "7,0" };
    }
    void shapes()
    {
        QFETCH(QString, shape);
        QFETCH(QList<int>, args);
        QFETCH(QStringList, pixels);
        QImage image = paper();
        // Names other than these four end in the last branch as a pixel, so a misspelt shape would
        // not be reported as such. The first four branches need four args.
        if (shape == "line")
            drawLine(image, args[0], args[1], args[2], args[3], Ink);
        else if (shape == "block")
            drawBlock(image, args[0], args[1], args[2], args[3], Ink);
        else if (shape == "frame")
            frameRect(image, { args[0], args[1], args[2], args[3] }, Ink);
        else if (shape == "fill")
            fillRect(image, { args[0], args[1], args[2], args[3] }, Ink);
        else
            setPixel(image, args[0], args[1], Ink);
        // The whole list is compared, so a pixel too many fails as well as a missing one.
        QCOMPARE(inked(image), pixels);
    }

    // Measuring: word break at spaces, 13-pixel lines, a long word widens the box.
    void measureText_data()
    {
        // width is the width offered to the text; widened tells whether measuring had to make the
        // box wider than that.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("widened");
        QTest::newRow("fits") << QStringLiteral("Что это?") << 80 << 1 << false;
        QTest::newRow("breaks at the space") << QStringLiteral("Что это?") << 40 << 2 << false;
        // Neither word fits in 8 pixels, yet the break at the space still happens: two lines, and
        // a wider box.
        QTest::newRow("each word too wide") << QStringLiteral("Что это?") << 8 << 2 << true;
        QTest::newRow("one word too wide") << QStringLiteral("?") << 8 << 1 << true;
        // The width would do for one line; the line feed alone forces the second.
        QTest::newRow("line feed") << QStringLiteral("а\nб") << 80 << 2 << false;
    }
    void measureText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(bool, widened);
        QImage image = paper(100, 40);
        // QImage shares its data until one copy is written to, so this keeps the state before the
        // call.
        const QImage before = image;
        DrawTextParams params;
        // The rectangle starts with no height, so the height read afterwards comes from the
        // measurement: bottom 17 for one line, 30 for two.
        Rect r { 4, 4, 4 + width, 4 };
        // DT_CALCRECT returns the size through r. The centring flags are passed as well, and the
        // checks of top and left below make sure they don't move the box.
        drawTextEx(image, windowFont(), 0, text, r, DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER, &params);
        QCOMPARE(image, before); // measuring draws nothing
        QCOMPARE(r.top, 4);
        QCOMPARE(r.left, 4);
        QCOMPARE(r.height(), 13 * lines);
        // False also covers a box that became narrower than the offered width.
        QCOMPARE(r.width() > width, widened);
    }

    // "&&" is one ampersand, a single "&" underlines the next character.
    void prefixes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain"); // drawn the same with DT_NOPREFIX
        QTest::addColumn<bool>("underlined");
        QTest::newRow("pair") << "A&&B"
                              << "A&B" << false;
        QTest::newRow("mark") << "&xy"
                              << "xy" << true;
        // No character follows the mark, so it vanishes and nothing is underlined.
        QTest::newRow("trailing") << "xy&"
                                  << "xy" << false;
    }
    void prefixes()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(bool, underlined);
        // Both texts are centred, so a prefix character that counted towards the width would shift
        // the glyphs and make rows other than 12 differ.
        QImage withPrefix = paper(60, 20), withoutPrefix = paper(60, 20);
        Rect a { 0, 0, 60, 20 }, b { 0, 0, 60, 20 };
        drawTextEx(withPrefix, windowFont(), 0, text, a, DT_WORDBREAK | DT_CENTER, nullptr);
        drawTextEx(withoutPrefix, windowFont(), 0, plain, b, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX, nullptr);
        // The underline sits one row below the baseline (ascent 11), under the marked glyph only.
        int differing = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
                if (withPrefix.pixel(x, y) != withoutPrefix.pixel(x, y)) {
                    QCOMPARE(y, 12);
                    ++differing;
                }
        QCOMPARE(differing > 0, underlined);
        // Bounds the length of the underline, so that a line across the whole box would fail.
        QVERIFY(differing < 10);
    }

    // The painted border pixels checked here have an even x + y: 2,2, 4,2 and 7,3, but not 3,2.
    // Inverted white paper is black.
    void focusRectInvertsEverySecondPixel()
    {
        // Two calls leave the image as it was: the rectangle is drawn by inversion.
        QImage image = paper(10, 10);
        // Its x + y is even too, so inverting the interior would change this dot.
        setPixel(image, 4, 4, Ink);
        const QImage before = image;
        drawFocusRect(image, { 2, 2, 8, 8 });
        QCOMPARE(getPixel(image, 2, 2), BgrColor(0x00000000));
        QCOMPARE(getPixel(image, 3, 2), Paper);
        QCOMPARE(getPixel(image, 4, 2), BgrColor(0x00000000));
        QCOMPARE(getPixel(image, 7, 3), BgrColor(0x00000000));
        QCOMPARE(getPixel(image, 4, 4), Ink); // inside untouched
        // The rectangle is 6 x 6, so its border has 4 * 6 - 4 = 20 pixels. Half of them are black,
        // and the dot makes 11.
        QCOMPARE(inked(image).size(), 1 + 10); // the ink dot and every second of 20 border pixels
        drawFocusRect(image, { 2, 2, 8, 8 });
        QCOMPARE(image, before);
    }

    void transparentCopySkipsOneColour()
    {
        // The source row is key colour, green, key colour, so a skipped pixel lies on both sides
        // of the copied one.
        QImage source = paper(3, 1);
        setPixel(source, 0, 0, 0x000000FF);
        setPixel(source, 1, 0, 0x0000FF00);
        setPixel(source, 2, 0, 0x000000FF);
        QImage target = paper(4, 2);
        setPixel(target, 1, 1, Ink);
        transparentBlt(target, 1, 1, 3, 1, source, 0, 0, 0x000000FF);
        // The source pixel that falls here has the key colour, so the ink already in the target
        // shows through.
        QCOMPARE(getPixel(target, 1, 1), Ink);
        QCOMPARE(getPixel(target, 2, 1), BgrColor(0x0000FF00));
        QCOMPARE(getPixel(target, 3, 1), Paper);
        QCOMPARE(getPixel(target, 0, 0), Paper);
    }

    void disabledImageIsEmbossed()
    {
        // The expected 808080 and FFFFFF are the button shadow and highlight of this palette, so
        // it has to be set before drawing.
        QApplication::setPalette(standardPalette());
        QImage picture = paper(2, 1);
        setPixel(picture, 0, 0, 0x00000000); // one dark dot, one white one
        // Larger than the picture, which leaves room for the highlight one pixel right and down of
        // the dot drawn at 1,1.
        QImage target(4, 3, QImage::Format_RGB32);
        target.fill(toRgb(0x00C8D0D4));
        drawStateDisabled(target, picture, 1, 1);
        QCOMPARE(getPixel(target, 1, 1), BgrColor(0x00808080)); // shadow on top
        QCOMPARE(getPixel(target, 2, 2), BgrColor(0x00FFFFFF)); // highlight right and down
        QCOMPARE(getPixel(target, 2, 1), BgrColor(0x00C8D0D4)); // white source: nothing
    }

    void colours_data()
    {
        QTest::addColumn<BgrColor>("value");
        QTest::addColumn<BgrColor>("translated");
        QTest::newRow("plain") << BgrColor(0x00FF8080) << BgrColor(0x00FF8080);
        // With the top bit set, the rest is an index into the system colours: 0x8000000F names
        // entry 0x0F. Without that bit the value is a colour and passes unchanged.
        QTest::newRow("button face") << BgrColor(0x8000000F) << BgrColor(0x00C8D0D4);
        QTest::newRow("button shadow") << BgrColor(0x80000010) << BgrColor(0x00808080);
        QTest::newRow("button text") << BgrColor(0x80000012) << BgrColor(0x00000000);
        QTest::newRow("button highlight") << BgrColor(0x80000014) << BgrColor(0x00FFFFFF);
        QTest::newRow("3D dark shadow") << BgrColor(0x80000015) << BgrColor(0x00404040);
        QTest::newRow("3D light") << BgrColor(0x80000016) << BgrColor(0x00C8D0D4);
        // Only the top bit is cleared: stray bits name an index without a colour.
        QTest::newRow("top bit and stray bits") << BgrColor(0xFF000015) << BgrColor(0x00000000);
    }
    void colours()
    {
        QFETCH(BgrColor, value);
        QFETCH(BgrColor, translated);
        // The expected values belong to this palette, so it is set before anything is resolved.
        QApplication::setPalette(standardPalette());
        QCOMPARE(resolveColor(value), translated);
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        // Ties go to the even neighbour: 7.5 gives 8, but 6.5 gives 6. These halves are exact in a
        // double, so they are true ties.
        QTest::newRow("7.5") << 7.5 << 8;
        QTest::newRow("6.5") << 6.5 << 6;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("0.5") << 0.5 << 0;
        // Rounding halves away from zero would give -13 here.
        QTest::newRow("-12.5") << -12.5 << -12;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("-3.4") << -3.4 << -3;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(roundHalfEven(value), rounded);
    }

    // 0.01 mm to pixels at 96 dpi (a half cannot occur: 2540/96 has an odd numerator).
    void pictureSizeFromHimetric_data()
    {
        QTest::addColumn<int>("himetric");
        QTest::addColumn<int>("pixels");
        // Pixels are himetric * 96 / 2540: 847 * 96 = 81312, which gives 32.01.
        QTest::newRow("32.01 px") << 847 << 32;
        // 13 and 14 are neighbours on either side of half a pixel, as 436 and 437 are around 16.5,
        // so a small error in the factor or plain truncation shows.
        QTest::newRow("0.49 px") << 13 << 0;
        QTest::newRow("0.53 px") << 14 << 1;
        QTest::newRow("16.48 px") << 436 << 16;
        QTest::newRow("16.52 px") << 437 << 17;
    }
    void pictureSizeFromHimetric()
    {
        QFETCH(int, himetric);
        QFETCH(int, pixels);
        QCOMPARE(himetricToPixels(himetric), pixels);
    }
};

QTEST_MAIN(TestGdi)
#include "tst_gdi.moc"
