// Whole repaints of a button through Refresh: the classic frames, the dotted
// focus rectangle and that nothing of an earlier face survives.

#include <QTest>

#include "probe.h"
#include "xp_button/xp_face.h"

using namespace platform;
Q_DECLARE_METATYPE(platform::BgrColor)

namespace {

enum State { Rest, Focus, Hover, Pressed, PressedHover, PressedRight };

// A button of w x h without a caption, repainted in one state.
std::unique_ptr<Probe> face(int w, int h, State state, BgrColor pressedColour = 0x00FF8080,
                            BgrColor hoverColour = 0x00C0C0FF, qint32 style = 3)
{
    auto b = std::make_unique<Probe>(nullptr, QStringLiteral("XpB1"));
    b->setGeometry(0, 0, w, h);
    PropertyBag bag = helpButtonBag(QString(), pressedColour, hoverColour);
    bag.write(QStringLiteral("ButtonStyle"), style, 2);
    b->restore(bag);
    b->setCaption(QString());
    b->HasFocus = state == Focus ? 1 : 0;
    b->IsHover = (state == Hover || state == PressedHover) ? 1 : 0;
    b->IsPressed = state == PressedRight ? 2 : (state == Pressed || state == PressedHover) ? 1 : 0;
    b->Refresh();
    return b;
}

} // namespace

class TestXpRefresh : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    // Classic styles: two frames, the second reaching past the surface.
    void classicFrames_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("state");
        QTest::addColumn<BgrColor>("topLeft");
        QTest::addColumn<BgrColor>("bottomRight");
        const BgrColor face = 0x00C8D0D4, white = 0x00FFFFFF, black = 0;
        QTest::newRow("standard at rest: raised") << 0 << int(Rest) << white << black;
        QTest::newRow("flat at rest: none") << 2 << int(Rest) << face << face;
        QTest::newRow("flat hovered: raised") << 2 << int(Hover) << white << black;
        QTest::newRow("flat pressed: sunken") << 2 << int(Pressed) << black << white;
        QTest::newRow("standard pressed: sunken") << 0 << int(Pressed) << black << white;
        QTest::newRow("flat pressed by mask 2: none") << 1 << int(PressedRight) << face << face;
        QTest::newRow("odd style 7 hovered: raised") << 7 << int(Hover) << white << black;
    }
    void classicFrames()
    {
        QFETCH(int, style);
        QFETCH(int, state);
        QFETCH(BgrColor, topLeft);
        QFETCH(BgrColor, bottomRight);
        useFace(0x00C8D0D4);
        const auto b = face(30, 16, State(state), 0x00FF8080, 0x00C0C0FF, style);
        QCOMPARE(b->at(0, 0), topLeft);
        QCOMPARE(b->at(10, 0), topLeft);
        QCOMPARE(b->at(0, 10), topLeft);
        QCOMPARE(b->at(29, 15), bottomRight);
        QCOMPARE(b->at(29, 5), bottomRight);
        QCOMPARE(b->at(10, 15), bottomRight);
    }

    // The dotted rectangle runs 4 pixels inside, by inversion; never on the XP look.
    void focusRectangle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("dotted");
        QTest::newRow("flat, shown") << 2 << true << true;
        QTest::newRow("standard, shown") << 0 << true << true;
        QTest::newRow("flat, switched off") << 2 << false << false;
        QTest::newRow("XP, shown") << 3 << true << false;
    }
    void focusRectangle()
    {
        QFETCH(int, style);
        QFETCH(bool, show);
        QFETCH(bool, dotted);
        useFace(0x00C8D0D4);
        const auto b = face(30, 16, Focus, 0x00FF8080, 0x00C0C0FF, style);
        b->setShowFocusRect(show);
        // Without a rectangle: the plain face of a classic button, the focused
        // XP face as its painter draws it alone.
        QImage alone(30, 16, QImage::Format_RGB32);
        alone.fill(toRgb(0x00C8D0D4));
        if (style == 3)
            DrawXPFace(alone, { 30, 16, true, 0, 0, 1, false, 0x00FF8080, 0x00C0C0FF });
        auto plain = [&](int x, int y) { return fromRgb(alone.pixel(x, y)); };
        auto inverted = [&](int x, int y) { return BgrColor(~plain(x, y) & 0x00FFFFFF); };
        QCOMPARE(b->at(4, 4), dotted ? inverted(4, 4) : plain(4, 4));
        QCOMPARE(b->at(5, 4), plain(5, 4)); // every second pixel
        QCOMPARE(b->at(25, 11), dotted ? inverted(25, 11) : plain(25, 11));
        QCOMPARE(b->at(5, 5), plain(5, 5)); // inside the rectangle
    }

    // Nothing of an earlier face survives a repaint.
    void repaintIsWhole()
    {
        useFace(0x00C8D0D4);
        const auto rest = face(30, 16, Rest);
        const QImage expected = rest->surface();
        const auto b = face(30, 16, PressedHover);
        QVERIFY(b->surface() != expected);
        b->IsPressed = 0;
        b->IsHover = 1;
        b->HasFocus = 1;
        b->Refresh();
        b->IsHover = 0;
        b->HasFocus = 0;
        b->Refresh();
        QCOMPARE(b->surface(), expected);
    }
};

QTEST_MAIN(TestXpRefresh)
#include "tst_xp_refresh.moc"
