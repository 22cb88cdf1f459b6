// A left press on a help button of the real window, dragged off it in one
// pointer jump and released elsewhere: no Click, and the face the press
// left is the resting one with the focus frame the press gave. Input goes
// through the X server, as a hand gives it.

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "../random_walk/server_input.h"
#include "../support/window_fixture.h"
#include "xp_button/xp_button.h"

namespace {

// The face's look, read at the left column of the inner highlight.
QString look(const XpB *button)
{
    const QRgb c = button->surface().pixel(1, 11) & 0xFFFFFF;
    // clang-format off
    return c == 0xE6E6E6 ? QStringLiteral("rest")
         : c == 0x8080FF ? QStringLiteral("focus")   // XPColor_Pressed 0x00FF8080
         : c == 0xFFC0C0 ? QStringLiteral("hover")   // XPColor_Hover 0x00C0C0FF
         : c == 0xD3D3CC ? QStringLiteral("pressed")
                         : QStringLiteral("%1").arg(c, 6, 16, QChar('0'));
    // clang-format on
}

// One step of the hand through the X server: a jump of the pointer, or the
// left button pressed or released where it is.
void fake(std::uint8_t type, QPoint global = {})
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, type, type == XCB_MOTION_NOTIFY ? 0 : 1, XCB_CURRENT_TIME,
                        type == XCB_MOTION_NOTIFY ? root : XCB_NONE, std::int16_t(global.x()),
                        std::int16_t(global.y()), 0);
    xcb_flush(c);
}

} // namespace

class TestXpDrag : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fixture::initApplication(); }
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void pressDraggedAway_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("releasedOver");
        QTest::addColumn<bool>("atRest"); // Qt has handled each step before the next
        // clang-format off
        QTest::newRow("XpB1 to the window's corner")  << "XpB1"  << "corner"  << false;
        QTest::newRow("XpB1 to another help button")  << "XpB1"  << "XpB8"    << false;
        QTest::newRow("XpB8 off the window")          << "XpB8"  << "outside" << false;
        QTest::newRow("XpB2 to the window's corner")  << "XpB2"  << "corner"  << false;
        QTest::newRow("XpB1 to the corner, at rest")  << "XpB1"  << "corner"  << true;
        QTest::newRow("XpB8 off the window, at rest") << "XpB8"  << "outside" << true;
        QTest::newRow("XpB1 to XpB8, at rest")        << "XpB1"  << "XpB8"    << true;
        // clang-format on
    }
    void pressDraggedAway()
    {
        QFETCH(QString, button);
        QFETCH(QString, releasedOver);
        QFETCH(bool, atRest);
        Glavn window;
        window.Form_Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const std::unique_ptr<ServerInput> server = ServerInput::create();
        QVERIFY2(server, "the X server offers no XTEST");
        auto *pressed = window.findChild<XpB *>(button);
        QVERIFY(pressed && pressed->isVisible());
        const auto *other = window.findChild<XpB *>(releasedOver);
        const QPoint to = other         ? other->mapToGlobal(other->rect().center())
            : releasedOver == "outside" ? window.mapToGlobal(QPoint(window.width() + 40, window.height() / 2))
                                        : window.mapToGlobal(QPoint(3, 3));
        QSignalSpy clicks(pressed, &XpB::Click);
        const QPoint from = pressed->mapToGlobal(pressed->rect().center());
        if (atRest) {
            for (const auto &[type, place] : { std::pair<std::uint8_t, QPoint> { XCB_MOTION_NOTIFY, from },
                                               { XCB_BUTTON_PRESS, from },
                                               { XCB_MOTION_NOTIFY, to },
                                               { XCB_BUTTON_RELEASE, to } }) {
                fake(type, place);
                QVERIFY(server->settle());
            }
        } else {
            server->drag(from, to);
            QVERIFY(server->settle());
        }
        QCOMPARE(clicks.size(), 0);
        QVERIFY(pressed->hasFocus());
        QCOMPARE(look(pressed), QStringLiteral("focus"));
        // And so it stays when the pointer moves on, away from it.
        window.cursor().setPos(to + QPoint(1, 1));
        QVERIFY(server->settle());
        QCOMPARE(look(pressed), QStringLiteral("focus"));
    }
};

QTEST_MAIN(TestXpDrag)
#include "tst_xp_drag.moc"
