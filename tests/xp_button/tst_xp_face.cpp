// Faces painted by the XP painter, compared with the design's figures.

#include <QTest>

#include "use_face.h"
#include "xp_button/xp_face.h"

using namespace platform;
// Lets BgrColor travel as a variant in the test columns. It specialises a Qt template, so it has
// to stand outside the namespaces.
Q_DECLARE_METATYPE(platform::BgrColor)

namespace {

// The tests' own names for combinations of flags; face() translates them into the fields of
// XPFace.
enum State { Rest, Focus, Hover, FocusHover, Pressed, PressedHover, PressedRight, Disabled };

// The XP face of a w x h button without a caption, painted in one state.
QImage face(int w, int h, State state, BgrColor pressedColour = 0x00FF8080, BgrColor hoverColour = 0x00C0C0FF)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Reads the current system face colour, so useFace() has to run before face(), as both callers
    // see to.
    image.fill(toRgb(sysColor(SystemButtonFace)));
    // The three zeros are placeholders for the flags set below. The false turns the default
    // colours off, so the painter uses the two colours passed in instead of its built-in pair.
    XPFace f { w, h, state != Disabled, 0, 0, 0, false, pressedColour, hoverColour };
    f.hasFocus = (state == Focus || state == FocusHover) ? 1 : 0;
    f.hover = (state == Hover || state == FocusHover || state == PressedHover) ? 1 : 0;
    // The field is a mask, not a bool: PressedRight stores 2, and the painter must show the
    // pressed face for that as well.
    f.pressed = state == PressedRight ? 2 : (state == Pressed || state == PressedHover) ? 1 : 0;
    DrawXPFace(image, f);
    return image;
}

// Converts back from Qt's channel order, so that a pixel can be compared directly with the
// BgrColor figures in the tables.
BgrColor at(const QImage &image, int x, int y)
{
    return fromRgb(image.pixel(x, y));
}

} // namespace

// gradient() checks whole rows and the outer frame, pixels() single points in each state, and
// resolvedColours() the colours DrawXPFace returns. The tests set the face colour with useFace()
// before they paint, because the expected figures derive from it.
class TestXpFace : public QObject {
    Q_OBJECT
private slots:
    // Each row inside the frame is one colour across the face.
    void gradient_data()
    {
        QTest::addColumn<BgrColor>("faceColour");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("pressed");
        // The colour the deltas are subtracted from, channel by channel: white at rest, a shade
        // derived from the face colour when pressed.
        QTest::addColumn<BgrColor>("base");
        QTest::addColumn<QList<int>>("deltas"); // for i = 1 .. H
        // The deltas equal i * 50 / H with halves rounded to even: i = 4 is 12.5 and gives 12, i =
        // 12 is 37.5 and gives 38.
        QTest::newRow("H 16 at rest") << BgrColor(0x00C8D0D4) << 16 << false
                                      << BgrColor(0x00FFFFFF) << QList<int> { 3,  6,  9,  12, 16, 19, 22, 25,
                                                                              28, 31, 34, 38, 41, 44, 47, 50 };
        // The total is again 50, spread over more rows: i = 2 is 4.55 and gives 5.
        QTest::newRow("H 22 at rest") << BgrColor(0x00C8D0D4) << 22 << false << BgrColor(0x00FFFFFF)
                                      << QList<int> { 2,  5,  7,  9,  11, 14, 16, 18, 20, 23, 25,
                                                      27, 30, 32, 34, 36, 39, 41, 43, 45, 48, 50 };
        // Pressed, the total is 25: i = 8 is 12.5 and gives 12. The base is the face lightened by
        // 48 and darkened by 32, C0 to F0 to D0.
        QTest::newRow("H 16 pressed, face C0C0C0")
            << BgrColor(0x00C0C0C0) << 16 << true << BgrColor(0x00D0D0D0)
            << QList<int> { 2, 3, 5, 6, 8, 9, 11, 12, 14, 16, 17, 19, 20, 22, 23, 25 };
        // Light face clamps to F8FFFF, so the pressed base is F8FFFF - 32.
        QTest::newRow("H 16 pressed, face C8D0D4")
            << BgrColor(0x00C8D0D4) << 16 << true << BgrColor(0x00D8DFDF)
            << QList<int> { 2, 3, 5, 6, 8, 9, 11, 12, 14, 16, 17, 19, 20, 22, 23, 25 };
    }
    void gradient()
    {
        QFETCH(BgrColor, faceColour);
        QFETCH(int, height);
        QFETCH(bool, pressed);
        QFETCH(BgrColor, base);
        QFETCH(QList<int>, deltas);
        useFace(faceColour);
        const int W = 30;
        const QImage b = face(W, height, pressed ? Pressed : Rest);
        for (int i = 1; i <= height; ++i) {
            // The pressed gradient runs upwards. At H 16, i = 2 falls on row 14 when pressed but
            // on row 2 at rest.
            const int row = pressed ? height - i : i;
            // This also keeps at() inside the image: at rest, i = H would be the row below the
            // last one.
            if (row < 1 || row > height - 2)
                continue; // under the frame
            // i counts from 1 and the list from 0. The deltas are stored as positive numbers and
            // darken the base.
            const BgrColor expected = ShiftColor(base, -deltas[i - 1]);
            // Columns 2 and W - 3 are the outermost ones clear of the frame and of the corner
            // pixels at 1 and W - 2.
            for (int x : { 2, W / 2, W - 3 })
                QCOMPARE(at(b, x, row), expected);
        }
        // Frame on all four sides, between the corners.
        for (int x : { 2, W / 2, W - 3 }) {
            // The frame colour is expected to be the same at rest, pressed and for either face
            // colour.
            QCOMPARE(at(b, x, 0), BgrColor(0x00404040));
            QCOMPARE(at(b, x, height - 1), BgrColor(0x00404040));
        }
        // Starts at row 2 because the corners take the first and last two rows of these columns.
        for (int y : { 2, height / 2, height - 3 }) {
            QCOMPARE(at(b, 0, y), BgrColor(0x00404040));
            QCOMPARE(at(b, W - 1, y), BgrColor(0x00404040));
        }
    }

    void pixels_data()
    {
        QTest::addColumn<BgrColor>("faceColour");
        // The enum travels as an int, and pixels() casts it back to State.
        QTest::addColumn<int>("state");
        QTest::addColumn<BgrColor>("pressedColour");
        QTest::addColumn<BgrColor>("hoverColour");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<BgrColor>("expected");
        // Here std is just a colour, the face C8D0D4. In these values blue is the high byte, so
        // 0x00FF0000 is pure blue and 0x000000FF pure red.
        const BgrColor std = 0x00C8D0D4, grey = 0x00C0C0C0;
        const BgrColor blue = 0x00FF8080, red = 0x00C0C0FF, pureBlue = 0x00FF0000, pureRed = 0x000000FF;
        // clang-format off
        // W 30, H 16. Inner highlight of a focused help button in light blue.
        QTest::newRow("focus: frame left")     << std << int(Focus) << blue << red << QPoint(1, 8)   << BgrColor(0x00FF8080);
        QTest::newRow("focus: frame right")    << std << int(Focus) << blue << red << QPoint(28, 8)  << BgrColor(0x00FF8080);
        QTest::newRow("focus: frame bottom")   << std << int(Focus) << blue << red << QPoint(10, 13) << BgrColor(0x00FF8080);
        // A shift moves each channel and clamps it to 00..FF. Here 40 is 28 hex: FF becomes D7 and
        // 80 becomes 58.
        QTest::newRow("focus: shadow -40")     << std << int(Focus) << blue << red << QPoint(10, 14) << BgrColor(0x00D75858);
        // 90 is 5A hex: 80 becomes DA, while FF is already at the limit and stays.
        QTest::newRow("focus: top +90")        << std << int(Focus) << blue << red << QPoint(10, 1)  << BgrColor(0x00FFDADA);
        // This point lies on both the left column and row 2; the shade of the row wins over the
        // plain colour of the column.
        QTest::newRow("focus: frame top +35")  << std << int(Focus) << blue << red << QPoint(1, 2)   << BgrColor(0x00FFA3A3);
        QTest::newRow("focus: left +20")       << std << int(Focus) << blue << red << QPoint(2, 8)   << BgrColor(0x00FF9494);
        QTest::newRow("focus: right +20")      << std << int(Focus) << blue << red << QPoint(27, 8)  << BgrColor(0x00FF9494);
        // The four dots lie diagonally inside the corners of the highlight. The bottom ones take
        // the plain colour of row 13, the top ones the +35 shade of row 2.
        QTest::newRow("focus: dot bottom left")  << std << int(Focus) << blue << red << QPoint(3, 12)  << BgrColor(0x00FF8080);
        QTest::newRow("focus: dot bottom right") << std << int(Focus) << blue << red << QPoint(26, 12) << BgrColor(0x00FF8080);
        QTest::newRow("focus: dot top right")  << std << int(Focus) << blue << red << QPoint(26, 3)  << BgrColor(0x00FFA3A3);
        QTest::newRow("focus: dot top left")   << std << int(Focus) << blue << red << QPoint(3, 3)   << BgrColor(0x00FFA3A3);
        // The highlight leaves the interior alone: row 8 is still the gradient at rest, FF - 25 =
        // E6.
        QTest::newRow("focus: inside gradient") << std << int(Focus) << blue << red << QPoint(10, 8) << BgrColor(0x00E6E6E6);
        // Hover on the letter button: pure red and its shades.
        QTest::newRow("hover red: frame")      << std << int(Hover) << pureBlue << pureRed << QPoint(1, 8)  << BgrColor(0x000000FF);
        // Clamping at the lower end: red drops from FF to D7, and the channels at 00 stay there.
        QTest::newRow("hover red: -40")        << std << int(Hover) << pureBlue << pureRed << QPoint(10, 14) << BgrColor(0x000000D7);
        QTest::newRow("hover red: +90")        << std << int(Hover) << pureBlue << pureRed << QPoint(10, 1) << BgrColor(0x005A5AFF);
        QTest::newRow("hover red: +35")        << std << int(Hover) << pureBlue << pureRed << QPoint(10, 2) << BgrColor(0x002323FF);
        QTest::newRow("hover red: +20")        << std << int(Hover) << pureBlue << pureRed << QPoint(2, 8)  << BgrColor(0x001414FF);
        QTest::newRow("focus blue: frame")     << std << int(Focus) << pureBlue << pureRed << QPoint(1, 8)  << BgrColor(0x00FF0000);
        // Focus and hover at once: the hover colour wins.
        QTest::newRow("focus+hover: hover colour") << std << int(FocusHover) << blue << red << QPoint(1, 8) << BgrColor(0x00C0C0FF);
        // At rest and pressed: no inner frame at all.
        QTest::newRow("rest: no frame")        << std << int(Rest) << blue << red << QPoint(1, 8)  << BgrColor(0x00E6E6E6);
        // The first step of the gradient at rest: FF - 3 = FC.
        QTest::newRow("rest: row 1")           << std << int(Rest) << blue << red << QPoint(10, 1) << BgrColor(0x00FCFCFC);
        // Row 8 is i = 8 in the pressed gradient, delta 12: D8DFDF becomes CCD3D3. The hover flag
        // is set but adds no frame.
        QTest::newRow("pressed+hover: no frame") << std << int(PressedHover) << blue << red << QPoint(1, 8)  << BgrColor(0x00CCD3D3);
        // Row 1 is i = 15, counted from the bottom, with delta 23: D8 becomes C1 and DF becomes
        // C8.
        QTest::newRow("pressed+hover: row 1")    << std << int(PressedHover) << blue << red << QPoint(10, 1) << BgrColor(0x00C1C8C8);
        // The grey face has the pressed base D0D0D0, and 12 less is C4. At rest this point would
        // be E6E6E6.
        QTest::newRow("pressed by mask 2")     << grey << int(PressedRight) << blue << red << QPoint(1, 8) << BgrColor(0x00C4C4C4);
        // Corners: 2 x 2 of face, inner pixel in the frame colour.
        QTest::newRow("corner TL face")        << std << int(Rest) << blue << red << QPoint(0, 0)   << std;
        QTest::newRow("corner TL face right")  << std << int(Rest) << blue << red << QPoint(1, 0)   << std;
        QTest::newRow("corner TL face below")  << std << int(Rest) << blue << red << QPoint(0, 1)   << std;
        // The outer three pixels of the 2 x 2 corner show the face; this fourth one joins the two
        // sides of the frame.
        QTest::newRow("corner TL inner")       << std << int(Rest) << blue << red << QPoint(1, 1)   << BgrColor(0x00404040);
        QTest::newRow("corner BL face")        << std << int(Rest) << blue << red << QPoint(0, 15)  << std;
        QTest::newRow("corner BL inner")       << std << int(Rest) << blue << red << QPoint(1, 14)  << BgrColor(0x00404040);
        QTest::newRow("corner TR face")        << std << int(Rest) << blue << red << QPoint(29, 0)  << std;
        // Painted with the focus highlight on purpose: its top row would cross this pixel, but the
        // corner has to win.
        QTest::newRow("corner TR inner")       << std << int(Focus) << blue << red << QPoint(28, 1) << BgrColor(0x00404040);
        QTest::newRow("corner BR face")        << std << int(Pressed) << blue << red << QPoint(29, 15) << std;
        QTest::newRow("corner BR inner")       << std << int(Pressed) << blue << red << QPoint(28, 14) << BgrColor(0x00404040);
        // The corner patch follows the current face colour and is not a fixed shade.
        QTest::newRow("corner grey face")      << grey << int(Pressed) << blue << red << QPoint(0, 14) << grey;
        // Disabled: flat fill, lighter frame, grey inner corner.
        QTest::newRow("disabled C0 fill")      << grey << int(Disabled) << blue << red << QPoint(10, 8) << BgrColor(0x00D8D8D8);
        // The disabled shades start from the face lightened by 48, here F0F0F0: the fill is 24
        // darker (D8), the frame 84 darker (9C).
        QTest::newRow("disabled C0 frame")     << grey << int(Disabled) << blue << red << QPoint(0, 8)  << BgrColor(0x009C9C9C);
        QTest::newRow("disabled C0 frame top") << grey << int(Disabled) << blue << red << QPoint(10, 0) << BgrColor(0x009C9C9C);
        // 72 below the lightened face: F0 - 48 hex = A8.
        QTest::newRow("disabled C0 corner")    << grey << int(Disabled) << blue << red << QPoint(1, 1)  << BgrColor(0x00A8A8A8);
        QTest::newRow("disabled C0 corner BR") << grey << int(Disabled) << blue << red << QPoint(28, 14) << BgrColor(0x00A8A8A8);
        QTest::newRow("disabled C0 face")      << grey << int(Disabled) << blue << red << QPoint(29, 0) << grey;
        // Lightening C8D0D4 by 48 clamps to F8FFFF, and 24 less is E0E7E7. Adding 24 to the face
        // directly would give E0E8EC instead.
        QTest::newRow("disabled C8 fill")      << std << int(Disabled) << blue << red << QPoint(10, 8) << BgrColor(0x00E0E7E7);
        QTest::newRow("disabled C8 frame")     << std << int(Disabled) << blue << red << QPoint(29, 8) << BgrColor(0x00A4ABAB);
        QTest::newRow("disabled C8 corner")    << std << int(Disabled) << blue << red << QPoint(1, 14) << BgrColor(0x00B0B7B7);
        // clang-format on
    }
    void pixels()
    {
        QFETCH(BgrColor, faceColour);
        QFETCH(int, state);
        QFETCH(BgrColor, pressedColour);
        QFETCH(BgrColor, hoverColour);
        QFETCH(QPoint, point);
        QFETCH(BgrColor, expected);
        useFace(faceColour);
        // The points in the table assume exactly this size: column 28 is the last but one, row 14
        // likewise.
        const QImage b = face(30, 16, State(state), pressedColour, hoverColour);
        QCOMPARE(at(b, point.x(), point.y()), expected);
    }

    // The colours the face answers, which the button keeps: the built-in
    // pair on an enabled face with the default colours, even before the
    // empty surface stops it; its own colours otherwise.
    void resolvedColours_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("defaultColors");
        QTest::addColumn<int>("height");
        QTest::addColumn<BgrColor>("pressedAfter");
        QTest::addColumn<BgrColor>("hoverAfter");
        const BgrColor ownPressed = 0x00FF8080, ownHover = 0x00123456;
        const BgrColor builtInPressed = 0x00E6AA8C, builtInHover = 0x004799E1;
        QTest::newRow("enabled, defaults") << true << true << 16 << builtInPressed << builtInHover;
        // The surface is empty, yet the built-in pair must come back, so the colours have to be
        // resolved before the painter gives up on the size.
        QTest::newRow("enabled, defaults, H 0") << true << true << 0 << builtInPressed << builtInHover;
        QTest::newRow("enabled, own colours") << true << false << 16 << ownPressed << ownHover;
        // Asking for the default colours has no effect on a disabled face: the colours passed in
        // come back unchanged.
        QTest::newRow("disabled, defaults") << false << true << 16 << ownPressed << ownHover;
    }
    void resolvedColours()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, defaultColors);
        QFETCH(int, height);
        QFETCH(BgrColor, pressedAfter);
        QFETCH(BgrColor, hoverAfter);
        useFace(0x00C8D0D4);
        QImage image(30, 16, QImage::Format_RGB32);
        // Opaque black differs from the colours expected here, so any of them painted for height 0
        // would show against the copy below.
        image.fill(0xff000000u);
        const QImage untouched = image;
        // The image stays 30 x 16 whatever height is passed. The 1 is the hover flag, which puts
        // the resolved hover colour at 1,8.
        const XPColors after = DrawXPFace(image,
                                          { 30, height, enabled, 0, 1, 0, defaultColors, 0x00FF8080, 0x00123456 });
        QCOMPARE(after.XPColor_Pressed, pressedAfter);
        QCOMPARE(after.XPColor_Hover, hoverAfter);
        // A disabled face has no hover frame to look at, so for that row the returned colours are
        // the whole check.
        if (height == 0)
            QCOMPARE(image, untouched); // nothing drawn, not even the corners
        else if (enabled)
            QCOMPARE(at(image, 1, 8), hoverAfter); // the hover frame in the resolved colour
    }
};

QTEST_MAIN(TestXpFace)
#include "tst_xp_face.moc"
