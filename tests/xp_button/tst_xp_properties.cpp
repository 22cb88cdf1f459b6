// Stored set, access keys, surface size, pictures, layout, caption drawing
// and what assistive technology sees.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QPixmap>
#include <QTest>
#include <cstdlib>

#include "probe.h"

using namespace platform;
// Lets the colour type serve as a test data column that QFETCH reads back. The macro has to stay
// outside every namespace and ahead of the first addColumn that names the type.
Q_DECLARE_METATYPE(platform::BgrColor)

namespace {

// The size is set before the stored set is restored, so restore already lays out at the final
// size. Without a parent the button is a top-level widget, and the returned pointer has to destroy
// it before cleanup() counts those.
std::unique_ptr<Probe> button(const PropertyBag &bag, QSize size = QSize(88, 22), QWidget *parent = nullptr)
{
    auto b = std::make_unique<Probe>(parent, QStringLiteral("XpB7"));
    b->setGeometry(QRect(QPoint(0, 0), size));
    b->restore(bag);
    return b;
}

// The pixel at (0, 0) gets its own colour because the button may take its mask colour from there.
// Passing the same colour twice gives a bitmap that such a mask blanks out completely.
QImage bitmap(int w, int h, BgrColor fill, BgrColor topLeft)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(toRgb(fill));
    image.setPixel(0, 0, toRgb(topLeft));
    return image;
}

// The pixels that differ from the face colour.
QSet<QPoint> ink(const QImage &image, BgrColor face)
{
    QSet<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (fromRgb(image.pixel(x, y)) != face)
                points.insert(QPoint(x, y));
    return points;
}

} // namespace

// Qt Test runs each slot once, or once per row where a slot of the same name ending in _data
// supplies rows, with init() before and cleanup() after each run. The tests drive the button
// through its setters or by writing its flags directly, then compare fields, laid-out rectangles
// and single surface pixels with exact values.
class TestXpProperties : public QObject {
    Q_OBJECT
private slots:
    // Many tests compare exact colours, such as the face 0x00C8D0D4, so each run starts from the
    // same palette whatever ran before it.
    void init() { QApplication::setPalette(standardPalette()); }
    // Runs after the locals of a test are gone, so a button or window that outlives its test fails
    // here.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void emptySetGivesDefaults()
    {
        const auto b = button(PropertyBag());
        // With no stored caption the button shows the name it was constructed with.
        QCOMPARE(b->Caption(), QStringLiteral("XpB7"));
        QCOMPARE(b->ButtonStyle(), 2);
        QCOMPARE(b->PicturePosition(), 1);
        QCOMPARE(b->PictureWidth, 32);
        QCOMPARE(b->PictureHeight, 32);
        QVERIFY(b->Picture().isNone());
        QCOMPARE(b->ShowFocusRect(), true);
        QCOMPARE(b->XPColor_Pressed(), BgrColor(0x80000014));
        QCOMPARE(b->XPColor_Hover(), BgrColor(0x80000016));
        QCOMPARE(b->XPDefaultColors(), true);
        QCOMPARE(b->MaskColor(), BgrColor(0));
        QCOMPARE(b->UseMaskColor(), false);
        QCOMPARE(b->EnabledCtrl(), true);

        // Saved again, only the two Booleans compared with the number 1 remain.
        PropertyBag saved;
        b->save(saved);
        // Both Booleans are at their default and are still written, while Enabled, equally true,
        // is left out. The comparison covers the order of the keys as well.
        QCOMPARE(saved.keys(), (QStringList { "ShowFocusRect", "XPDefaultColors" }));
        QCOMPARE(saved.read("ShowFocusRect", {}), QVariant(true));
        QCOMPARE(saved.read("XPDefaultColors", {}), QVariant(true));
    }

    void saveAfterRestoreRoundTrips_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<BgrColor>("pressed");
        QTest::addColumn<BgrColor>("hover");
        QTest::addColumn<bool>("mask");
        QTest::newRow("XpB1") << QStringLiteral("Что это?") << BgrColor(0x00FF8080) << BgrColor(0x00C0C0FF)
                              << false;
        QTest::newRow("XpB4") << QStringLiteral("?") << BgrColor(0x00FF8080) << BgrColor(0x00C0C0FF) << false;
        QTest::newRow("XpB12") << QStringLiteral("Письмо") << BgrColor(0x00FF0000) << BgrColor(0x000000FF) << true;
    }
    // Restores a set, saves it into an empty one and compares the two: first the keys, then type
    // and value of each entry.
    void saveAfterRestoreRoundTrips()
    {
        QFETCH(QString, caption);
        QFETCH(BgrColor, pressed);
        QFETCH(BgrColor, hover);
        QFETCH(bool, mask);
        PropertyBag original = helpButtonBag(caption, pressed, hover);
        // The third argument is the default, here 0. A mask colour that differs from it has to
        // survive the round trip, so this row expects one more key than the others.
        if (mask)
            original.write("MaskColor", BgrColor(0x0080FFFF), BgrColor(0));
        const auto b = button(original);
        PropertyBag saved;
        b->save(saved);
        // Both key lists are sorted in copies, so this step finds missing or extra keys only; the
        // order of saving is checked separately at the end.
        QStringList expectedKeys = original.keys(), savedKeys = saved.keys();
        expectedKeys.sort();
        savedKeys.sort();
        QCOMPARE(savedKeys, expectedKeys);
        for (const QString &key : original.keys()) {
            const QVariant was = original.read(key, {}), now = saved.read(key, {});
            // QVariant compares numbers of different types by value, so a Boolean saved as a
            // number could still compare equal. The type is therefore checked first.
            QCOMPARE(now.metaType(), was.metaType());
            QCOMPARE(now, was);
        }
        // The fallback passed to read() is an invalid QVariant, so a key that was dropped cannot
        // pass for a stored false.
        QCOMPARE(saved.read("ShowFocusRect", {}), QVariant(false));
        QCOMPARE(saved.read("XPDefaultColors", {}), QVariant(false));
        // Saved in the fixed order.
        QCOMPARE(saved.keys().first(), QStringLiteral("Caption"));
        QCOMPARE(saved.keys().indexOf("PicturePosition") < saved.keys().indexOf("ShowFocusRect"), true);
    }

    // Covers stored values that are not plain Booleans: -1 and 5 both restore as true.
    void storedOddValues()
    {
        PropertyBag bag;
        bag.write("UseMaskColor", -1, 0);
        bag.write("Enabled", false, true);
        bag.write("ShowFocusRect", 5, 1); // any number but 0 is True
        const auto b = button(bag);
        QCOMPARE(b->UseMaskColor(), true);
        QCOMPARE(b->EnabledCtrl(), false);
        QCOMPARE(b->ShowFocusRect(), true);
        // Going off and on again makes the saved value come from the setter instead of being the
        // restored number handed back. It still has to be written as -1, not as 1.
        b->setUseMaskColor(false);
        b->setUseMaskColor(true);
        PropertyBag saved;
        b->save(saved);
        // The fallback is the opposite of what is expected, here and for Enabled below, so a key
        // that was not saved fails the comparison.
        QCOMPARE(saved.read("UseMaskColor", 0), QVariant(-1));
        QCOMPARE(saved.read("Enabled", true), QVariant(false));
    }

    // Ampersands are taken in pairs from the left, and a pair stands for a literal one. In A&&&B
    // the first two pair up and the third marks B, giving b; in A&&&&B two pairs leave nothing to
    // mark a key. An ampersand with nothing after it marks nothing either.
    void accessKeys_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("lone ampersand") << "&"
                                        << "";
        QTest::newRow("&x") << "&x"
                            << "x";
        QTest::newRow("&X lowered") << "&X"
                                    << "x";
        QTest::newRow("x&") << "x&"
                            << "";
        QTest::newRow("&&") << "&&"
                            << "";
        QTest::newRow("A&&B") << "A&&B"
                              << "";
        QTest::newRow("A&&B&C") << "A&&B&C"
                                << "c";
        QTest::newRow("A&&&B") << "A&&&B"
                               << "b";
        QTest::newRow("A&&&&B") << "A&&&&B"
                                << "";
        QTest::newRow("Cyrillic") << QStringLiteral("&Письмо") << QStringLiteral("п");
        QTest::newRow("main window caption") << QStringLiteral("Что это?") << "";
    }
    void accessKeys()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        // Starts from a caption without an access key, so whatever key is found afterwards was
        // computed by setCaption().
        const auto b = button(helpButtonBag(QStringLiteral("x")));
        b->setCaption(caption);
        QCOMPARE(b->accessKeys(), key);
        // Restore computes it too.
        const auto restored = button(helpButtonBag(caption.isEmpty() ? QStringLiteral("XpB7") : caption));
        // For the empty row the button's name was stored as the caption instead; it contains no
        // ampersand, so no key is expected.
        QCOMPARE(restored->accessKeys(), caption.isEmpty() ? QString() : key);
    }

    // Sends keys to the window, not to the button, so a click shows that the access key was found
    // without the button being addressed. The expected count is a running total: it rises only for
    // the current key together with Alt while the button is visible and enabled.
    void accessKeyClicksWhileEnabled()
    {
        QWidget window;
        window.resize(200, 100);
        auto b = button(helpButtonBag(QStringLiteral("&Site")), QSize(88, 22), &window);
        QSignalSpy clicks(b.get(), &XpB::Click);
        window.show();
        // Key input is only meaningful once the window is active, so the test stops here if that
        // does not happen.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), 's', Qt::AltModifier);
        QCOMPARE(clicks.size(), 1);
        QTest::keyClick(window.windowHandle(), 's');
        QCOMPARE(clicks.size(), 1); // the key alone is no access key
        b->setCaption(QStringLiteral("&Mail"));
        QTest::keyClick(window.windowHandle(), 's', Qt::AltModifier);
        QCOMPARE(clicks.size(), 1); // the old key is gone
        QTest::keyClick(window.windowHandle(), 'm', Qt::AltModifier);
        QCOMPARE(clicks.size(), 2);
        b->setVisible(false); // a hidden button cannot be clicked
        QTest::keyClick(window.windowHandle(), 'm', Qt::AltModifier);
        QCOMPARE(clicks.size(), 2);
        b->setVisible(true);
        b->setEnabledCtrl(false);
        QTest::keyClick(window.windowHandle(), 'm', Qt::AltModifier);
        QCOMPARE(clicks.size(), 2);
        // The button has two owners, this pointer and its parent window. Deleting it first takes
        // it out of the window's children, so it is not deleted a second time.
        b.reset();
    }

    // A surface under 10 pixels grows to 150 twips; the resize runs nested.
    void minimumSize_data()
    {
        QTest::addColumn<QSize>("start");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("resizes"); // depth:size as each nested run starts
        // Each run corrects one dimension, width first. Growing 8 to 10 wide starts run 1 at 10x8;
        // that run finds the height too small, and growing it starts run 2 at 10x10 before run 1
        // has finished.
        QTest::newRow("8 x 8 hidden") << QSize(8, 8) << false << QStringList { "1:10x8", "2:10x10" };
        // Shown, the host's own resize to 8 x 8 is reported first.
        QTest::newRow("8 x 8 shown") << QSize(8, 8) << true << QStringList { "1:8x8", "2:10x8", "3:10x10" };
        QTest::newRow("8 wide") << QSize(8, 22) << false << QStringList { "1:10x22" };
        QTest::newRow("8 high") << QSize(88, 8) << false << QStringList { "1:88x10" };
        // 10 is already large enough, so no resize at all may be reported.
        QTest::newRow("10 x 10 stays") << QSize(10, 10) << false << QStringList {};
    }
    void minimumSize()
    {
        QFETCH(QSize, start);
        QFETCH(bool, shown);
        QFETCH(QStringList, resizes);
        // Records each resize as it begins, before the base class handles it. The depth counter
        // goes up on entry and down after the base call, so a number above 1 marks a run started
        // from within another.
        struct Logger : Probe {
            using Probe::Probe;
            QStringList log;
            bool logging = false;
            int depth = 0;
            void onResize() override
            {
                ++depth;
                if (logging)
                    log << QStringLiteral("%1:%2x%3").arg(depth).arg(width()).arg(height());
                Probe::onResize();
                --depth;
                // The nested run has repainted at its size before the outer one goes on.
                if (logging)
                    QCOMPARE(surface().size(), QSize(SurfaceWidth, SurfaceHeight));
            }
        };
        QWidget window;
        window.resize(200, 100);
        Logger b(&window, QStringLiteral("XpB7"));
        if (shown) {
            b.restore(helpButtonBag(QStringLiteral("?")));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Logging starts only after the window is on screen, which keeps the resizes caused by
            // restoring and showing out of the list.
            b.logging = true;
            b.setGeometry(QRect(QPoint(0, 0), start));
        } else {
            // In the hidden case the size is set unlogged, and the growth that is recorded comes
            // from restore().
            b.setGeometry(QRect(QPoint(0, 0), start));
            b.logging = true;
            b.restore(helpButtonBag(QStringLiteral("?")));
        }
        b.logging = false;
        QCOMPARE(b.log, resizes);
        // Takes the larger value in each direction, so 8 x 22 becomes 10 x 22 and 88 x 8 becomes
        // 88 x 10.
        const QSize grown = start.expandedTo(QSize(10, 10));
        QCOMPARE(b.size(), grown);
        QCOMPARE(QSize(b.SurfaceWidth, b.SurfaceHeight), grown);
        QCOMPARE(b.surface().size(), grown);
        // The focus rectangle has to follow the final size, not the requested one: at 10 x 10 it
        // is 4, 4, 6, 6, still not inverted.
        QCOMPARE(b.FocusRect, (Rect { 4, 4, grown.width() - 4, grown.height() - 4 }));
    }

    // setPicture() replaces the size fields from the picture, whereas restore() leaves them as
    // stored.
    void pictureSize()
    {
        const auto b = button(helpButtonBag(QString()));
        QCOMPARE(b->PictureWidth, 0);
        b->setPicture(platform::Picture::fromBitmap(bitmap(40, 30, 0x00FF0000, 0x00FF0000)));
        QCOMPARE(b->PictureWidth, 40);
        QCOMPARE(b->PictureHeight, 30);
        // A bitmap's size is taken over pixel for pixel, but a metafile's is converted: 847 x 436
        // comes out as 32 x 16.
        b->setPicture(platform::Picture::other(platform::Picture::Metafile, QSize(847, 436)));
        QCOMPARE(b->PictureWidth, 32);
        QCOMPARE(b->PictureHeight, 16);
        b->setPicture(platform::Picture()); // none keeps the size
        QCOMPARE(b->PictureWidth, 32);
        QCOMPARE(b->PictureHeight, 16);

        // Restore takes the stored size, never the picture's own.
        PropertyBag bag = helpButtonBag(QString());
        bag.write("Picture", QVariant::fromValue(platform::Picture::fromBitmap(bitmap(40, 30, 0, 0))), QVariant());
        // 12 differs from both the bitmap's width of 40 and the default of 32, so the check below
        // shows which of the three was used.
        bag.write("PictureWidth", 12, 32);
        const auto restored = button(bag);
        QCOMPARE(restored->PictureWidth, 12);
        QCOMPARE(restored->Picture().type(), platform::Picture::Bitmap);
        PropertyBag saved;
        restored->save(saved);
        QCOMPARE(saved.read("Picture", {}).value<platform::Picture>(), restored->Picture());
    }

    // Bitmap pixels of the mask colour let the face show through.
    void bitmapMask_data()
    {
        QTest::addColumn<bool>("useMask");
        QTest::addColumn<BgrColor>("maskAfter");
        QTest::addColumn<BgrColor>("cornerPixel"); // the bitmap's top-left, on the face
        QTest::addColumn<BgrColor>("bodyPixel");
        // Without an own mask colour, setting the picture overwrites MaskColor with the bitmap's
        // top-left pixel, 0x00123456. That corner then shows the face, and the body is drawn in
        // its own colour.
        QTest::newRow("mask from the top-left pixel")
            << false << BgrColor(0x00123456) << BgrColor(0x00C8D0D4) << BgrColor(0x000000FF);
        // Here the mask stays 0x000000FF, the fill colour, so the result is reversed: the body
        // shows the face and the odd corner pixel is drawn.
        QTest::newRow("own mask colour")
            << true << BgrColor(0x000000FF) << BgrColor(0x00123456) << BgrColor(0x00C8D0D4);
    }
    void bitmapMask()
    {
        QFETCH(bool, useMask);
        QFETCH(BgrColor, maskAfter);
        QFETCH(BgrColor, cornerPixel);
        QFETCH(BgrColor, bodyPixel);
        PropertyBag bag = helpButtonBag(QString());
        bag.write("ButtonStyle", 2, 2); // flat: the face around the picture is plain
        const auto b = button(bag, QSize(30, 30));
        b->setCaption(QString());
        // Set before the picture, because setPicture() may replace it; the first row depends on
        // seeing this value overwritten.
        b->setMaskColor(0x000000FF);
        b->setUseMaskColor(useMask);
        b->setPicture(platform::Picture::fromBitmap(bitmap(10, 10, 0x000000FF, 0x00123456)));
        QCOMPARE(b->MaskColor(), maskAfter);
        // Empty caption: the picture is centred in the content area, (10, 10).
        QCOMPARE(b->PictureRect, (Rect { 10, 10, 20, 20 }));
        // The picture starts at 10 because the content area runs from 4 to 26 and (22 - 10) / 2 +
        // 4 = 10, so this is the bitmap's pixel (0, 0).
        QCOMPARE(b->at(10, 10), cornerPixel);
        QCOMPARE(b->at(15, 15), bodyPixel);
    }

    void picturePressedOffset_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::newRow("at rest") << 0;
        QTest::newRow("pressed") << 1;
        QTest::newRow("entered with the right button") << 2;
    }
    void picturePressedOffset()
    {
        QFETCH(int, pressed);
        PropertyBag bag = helpButtonBag(QString());
        bag.write("ButtonStyle", 2, 2);
        const auto b = button(bag, QSize(30, 30));
        b->setCaption(QString());
        // The bitmap has a single colour. Were the mask taken from its top-left pixel, the whole
        // picture would vanish and there would be nothing to find.
        b->setUseMaskColor(true);
        b->setPicture(platform::Picture::fromBitmap(bitmap(4, 4, 0x00FF0000, 0x00FF0000)));
        // The flag is written directly, with no mouse event, so nothing is repainted until
        // Refresh() is called.
        b->IsPressed = quint8(pressed);
        b->Refresh();
        // Picture at 13..16, moved by the value of IsPressed.
        QCOMPARE(b->at(13 + pressed, 13 + pressed), BgrColor(0x00FF0000));
        QCOMPARE(b->at(16 + pressed, 16 + pressed), BgrColor(0x00FF0000));
        // The pixel just past the lower right corner must not be picture colour, which tells a
        // shifted picture from a stretched one. With the value 2 the picture covers 15 to 18, and
        // 19 has to be free.
        QCOMPARE(b->at(17 + pressed, 17 + pressed) == BgrColor(0x00FF0000), false);
        QCOMPARE(b->PictureRect, (Rect { 13, 13, 17, 17 })); // restored after drawing
    }

    // Halves go to the even neighbour.
    void centring_data()
    {
        QTest::addColumn<QSize>("surface");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("topLeft");
        // The content is 80 x 14, so 7 pixels are free each way: 7 / 2 + 4 = 7.5, which goes to 8.
        QTest::newRow("7 and 7 free") << QSize(88, 22) << QSize(73, 7) << QPoint(8, 8);
        // Here 5 are free each way: 5 / 2 + 4 = 6.5, which goes to 6. Rounding halves up would
        // give 7.
        QTest::newRow("5 and 5 free") << QSize(88, 22) << QSize(75, 9) << QPoint(6, 6);
        // The content is 8 wide and the picture 13, so the free space is negative: -5 / 2 + 4 =
        // 1.5, which goes to 2. The picture then begins outside the content area.
        QTest::newRow("larger than the content") << QSize(16, 16) << QSize(13, 13) << QPoint(2, 2);
    }
    void centring()
    {
        QFETCH(QSize, surface);
        QFETCH(QSize, picture);
        QFETCH(QPoint, topLeft);
        PropertyBag bag = helpButtonBag(QString());
        // Layout works from the stored numbers, so no bitmap of that size has to be made.
        bag.write("PictureWidth", picture.width(), 32);
        bag.write("PictureHeight", picture.height(), 32);
        const auto b = button(bag, surface);
        b->setCaption(QString());
        QCOMPARE(b->ContentRect, (Rect { 4, 4, surface.width() - 4, surface.height() - 4 }));
        QCOMPARE(
            b->PictureRect,
            (Rect { topLeft.x(), topLeft.y(), topLeft.x() + picture.width(), topLeft.y() + picture.height() }));
    }

    // Caption and picture stacked with a 4-pixel gap, the stack centred.
    void picturePositions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("stackedDown"); // one above the other, or side by side
        QTest::addColumn<bool>("pictureFirst"); // the picture above or left of the caption
        QTest::newRow("above") << 0 << true << true;
        QTest::newRow("left") << 1 << false << true;
        QTest::newRow("right") << 2 << false << false;
        QTest::newRow("below") << 3 << true << false;
    }
    void picturePositions()
    {
        QFETCH(int, position);
        QFETCH(bool, stackedDown);
        QFETCH(bool, pictureFirst);
        auto b = std::make_unique<Probe>(nullptr, QStringLiteral("XpB1"));
        // The font is set before restore(), since the caption is measured with it.
        b->setFont(msSansSerif());
        b->setGeometry(0, 0, 88, 60);
        PropertyBag bag = helpButtonBag(QStringLiteral("Сайт"));
        bag.write("PicturePosition", position, 1);
        b->restore(bag);
        b->setPicture(platform::Picture::fromBitmap(bitmap(16, 16, 0x00FF0000, 0x00123456)));
        // These are copies; p is needed again below, after the position has changed.
        const Rect p = b->PictureRect, c = b->CaptionRect;
        QCOMPARE(p.width(), 16);
        QCOMPARE(p.height(), 16);
        // Twice the centre of a span, against twice the content centre (4 + 80 / 2, 4 + 52 / 2).
        auto centredX = [](int left, int right) { return std::abs(left + right - 88) <= 1; };
        // The slack of one allows for rounding. A caption 13 high in the 52 pixels of content
        // starts at 23.5, goes to 24 and ends at 37; the sum is 61, one more than 60.
        auto centredY = [](int top, int bottom) { return std::abs(top + bottom - 60) <= 1; };
        // The two stacked with a 4-pixel gap: each centred across the stack,
        // the stack centred along it.
        const Rect &first = pictureFirst ? p : c, &second = pictureFirst ? c : p;
        if (stackedDown) {
            QCOMPARE(second.top, first.bottom + 4);
            QVERIFY(centredX(p.left, p.right) && centredX(c.left, c.right) && centredY(first.top, second.bottom));
        } else {
            QCOMPARE(second.left, first.right + 4);
            QVERIFY(centredY(p.top, p.bottom) && centredY(c.top, c.bottom) && centredX(first.left, second.right));
        }
        // Drawn where laid out (the top-left pixel is the mask colour).
        QCOMPARE(b->at(p.left + 1, p.top), BgrColor(0x00FF0000));
        // Right and bottom lie one past the last pixel, hence the - 1.
        QCOMPARE(b->at(p.right - 1, p.bottom - 1), BgrColor(0x00FF0000));

        // An unknown position keeps the previous picture place; the caption is as measured.
        b->setPicturePosition(9);
        QCOMPARE(b->PictureRect, p);
        // With no valid position there is no stack, so the caption is centred in the content area
        // by itself.
        QVERIFY(centredX(b->CaptionRect.left, b->CaptionRect.right));
        QVERIFY(centredY(b->CaptionRect.top, b->CaptionRect.bottom));
    }

    void iconPicture_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<BgrColor>("topLeft");
        QTest::addColumn<BgrColor>("belowRight"); // one pixel past the icon's corner
        // The icon covers 11 to 18, so (19, 19) is bare face when it is drawn normally.
        QTest::newRow("enabled: drawn as it is") << true << BgrColor(0x000000FF) << BgrColor(0x00C8D0D4);
        // Embossing draws a shadow copy in place and a highlight copy one pixel right and down.
        // The highlight covers 12 to 19, so it shows at (19, 19), where the shadow does not reach.
        QTest::newRow("disabled: embossed") << false << BgrColor(0x00808080) << BgrColor(0x00FFFFFF);
    }
    void iconPicture()
    {
        QFETCH(bool, enabled);
        QFETCH(BgrColor, topLeft);
        QFETCH(BgrColor, belowRight);
        QPixmap pixmap(8, 8);
        pixmap.fill(QColor(Qt::red));
        PropertyBag bag = helpButtonBag(QString());
        bag.write("ButtonStyle", 2, 2);
        bag.write("Enabled", enabled, true);
        const auto b = button(bag, QSize(30, 30));
        b->setCaption(QString());
        b->setPicture(platform::Picture::fromIcon(QIcon(pixmap), QSize(8, 8)));
        QCOMPARE(b->PictureWidth, 8);
        QCOMPARE(b->PictureRect, (Rect { 11, 11, 19, 19 }));
        QCOMPARE(b->at(11, 11), topLeft);
        QCOMPARE(b->at(19, 19), belowRight);
    }

    void questionMarkButton()
    {
        auto b = std::make_unique<Probe>(nullptr, QStringLiteral("XpB4"));
        b->setFont(msSansSerif());
        b->setGeometry(0, 0, 16, 16); // 240 x 240 twips
        b->restore(helpButtonBag(QStringLiteral("?")));
        QCOMPARE(b->ContentRect, (Rect { 4, 4, 12, 12 }));
        // The 13 depends on the font set above; another font would change both this height and the
        // top derived from it.
        QCOMPARE(b->CaptionRect.height(), 13);
        // A caption higher than the 8 pixels of content starts above it, and the half goes to the
        // even neighbour, 2.
        QCOMPARE(b->CaptionRect.top, 2); // r((8 - 13) * 0.5 + 4) = r(1.5)
    }

    // Enabled ink in button text; disabled: highlight copy one pixel right and
    // down, shadow copy on top; pressed: the whole caption one pixel right and down.
    void captionLooks()
    {
        PropertyBag bag = helpButtonBag(QStringLiteral("Что это?"));
        bag.write("ButtonStyle", 2, 2);
        auto b = std::make_unique<Probe>(nullptr, QStringLiteral("XpB1"));
        b->setFont(msSansSerif());
        b->setGeometry(0, 0, 88, 22);
        b->restore(bag);
        const BgrColor face = 0x00C8D0D4;
        // The flat style leaves the face plain, so whatever differs from it is caption. This set
        // is the reference for the pressed and disabled looks below.
        const QSet<QPoint> enabled = ink(b->surface(), face);
        // Guards the later comparisons, which would hold trivially if no caption had been drawn.
        QVERIFY(enabled.size() > 40);
        for (const QPoint &p : enabled)
            QCOMPARE(b->at(p.x(), p.y()), BgrColor(0)); // no antialiasing: pure button text

        b->IsPressed = 1;
        b->Refresh();
        // Pressing also draws a frame along the outermost pixels. These have to go before the sets
        // can be compared, as they have no counterpart in the look at rest.
        QSet<QPoint> pressedInk = ink(b->surface(), face);
        for (int x = 0; x < 88; ++x) // drop the sunken frame
            pressedInk.remove(QPoint(x, 0)), pressedInk.remove(QPoint(x, 21));
        for (int y = 0; y < 22; ++y)
            pressedInk.remove(QPoint(0, y)), pressedInk.remove(QPoint(87, y));
        QSet<QPoint> moved;
        for (const QPoint &p : enabled)
            moved.insert(p + QPoint(1, 1));
        QCOMPARE(pressedInk, moved);

        // Disabling also clears IsPressed, so the caption is back in its unshifted place and the
        // frame is gone. The loop over the whole surface relies on both.
        b->setEnabledCtrl(false);
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 88; ++x) {
                const QPoint p(x, y);
                // Shadow is tested before highlight because the shadow copy lies on top: a pixel
                // belonging to both copies has to be shadow.
                const BgrColor expected = enabled.contains(p) ? BgrColor(0x00808080)
                    : enabled.contains(p - QPoint(1, 1))      ? BgrColor(0x00FFFFFF)
                                                              : face;
                QCOMPARE(b->at(x, y), expected);
            }
        }
    }

    // Setting an XP colour stores only; the next repaint may overwrite it.
    void xpDefaultColors_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<BgrColor>("hoverAfter");
        QTest::addColumn<BgrColor>("pressedAfter");
        // Only the XP style on an enabled button replaces both colours when it repaints; the other
        // two rows keep what was set.
        QTest::newRow("XP, enabled") << 3 << true << BgrColor(0x004799E1) << BgrColor(0x00E6AA8C);
        QTest::newRow("XP, disabled") << 3 << false << BgrColor(0x00123456) << BgrColor(0x00FF8080);
        QTest::newRow("flat") << 2 << true << BgrColor(0x00123456) << BgrColor(0x00FF8080);
    }
    void xpDefaultColors()
    {
        QFETCH(int, style);
        QFETCH(bool, enabled);
        QFETCH(BgrColor, hoverAfter);
        QFETCH(BgrColor, pressedAfter);
        PropertyBag bag = helpButtonBag(QString());
        bag.write("ButtonStyle", style, 2);
        bag.write("Enabled", enabled, true);
        const auto b = button(bag);
        b->setXPDefaultColors(true);
        b->setXPColor_Hover(0x00123456);
        QCOMPARE(b->XPColor_Hover(), BgrColor(0x00123456)); // no repaint yet
        // Set directly, so the button counts as hovered but is not yet repainted; the surface
        // taken next still shows the old look.
        b->IsHover = 1;
        const QImage before = b->surface();
        b->setXPColor_Pressed(0x00FF8080);
        QCOMPARE(b->surface(), before);
        b->Refresh();
        QCOMPARE(b->XPColor_Hover(), hoverAfter);
        QCOMPARE(b->XPColor_Pressed(), pressedAfter);
        // The drawn frame must use the replaced colour as well, not the 0x00123456 that was set.
        if (style == 3 && enabled)
            QCOMPARE(b->at(1, 11), BgrColor(0x004799E1));
    }

    void enabledCtrlClearsFlags()
    {
        const auto b = button(helpButtonBag(QString()));
        // All three flags are set by hand, as if focus, press and hover were in progress when the
        // button is disabled.
        b->HasFocus = 1;
        b->IsPressed = 1;
        b->IsHover = 1;
        b->setEnabledCtrl(false);
        QCOMPARE(b->HasFocus + b->IsPressed + b->IsHover, 0);
        QCOMPARE(b->at(10, 10), BgrColor(0x00E0E7E7)); // disabled face
        b->setEnabledCtrl(true);
        QCOMPARE(b->EnabledCtrl(), true);
        // Enabling again does not bring the flags back, so the button is drawn at rest and not as
        // hovered or pressed.
        QCOMPARE(b->at(1, 11), BgrColor(0x00E6E6E6)); // rest gradient again
    }

    void accessibility()
    {
        QWidget window;
        window.resize(200, 100);
        auto b = button(helpButtonBag(QStringLiteral("&Письмо")), QSize(70, 22), &window);
        b->setAccessibleDescription(QStringLiteral("Заявка"));
        QSignalSpy clicks(b.get(), &XpB::Click);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b.get());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        // The accessible name is the caption without the ampersand that marks the access key.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Письмо"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Заявка"));
        QVERIFY(iface->state().focusable);
        QVERIFY(!iface->state().invisible);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
        // The press only schedules the click, so the count is still 0 when the call returns; the
        // event loop then delivers it, and QTRY_COMPARE keeps that loop running.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.size(), 0); // the caller is answered first
        QTRY_COMPARE(clicks.size(), 1);
        b->setEnabledCtrl(false);
        QVERIFY(actions->actionNames().isEmpty());
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Gives a scheduled click time to arrive. Checked at once, the count would be unchanged
        // even if the disabled button had accepted the press.
        QTest::qWait(20);
        QCOMPARE(clicks.size(), 1);
        b->setVisible(false);
        QVERIFY(iface->state().invisible);
        b.reset();
    }
};

// Supplies main() with a QApplication, which the widgets need. The generated moc source is
// included below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestXpProperties)
#include "tst_xp_properties.moc"
