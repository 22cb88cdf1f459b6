// A left press on a help button of the real window, dragged off it in one
// pointer jump and released elsewhere: no Click, and the face the press
// left is the resting one with the focus frame the press gave. Dragged back
// over the button and released there, it clicks. Input goes through the X
// server, as a hand gives it; no window manager runs, so a window that is
// not active is activated by the press itself, after it.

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
        QTest::addColumn<QStringList>("path"); // the jumps after the press; the release is at the last
        QTest::addColumn<bool>("atRest"); // Qt has handled each step before the next
        QTest::addColumn<bool>("active"); // the window was active before the press
        QTest::addColumn<bool>("focused"); // the button was its focus before the press
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("movedOn"); // the look once the pointer moves on by a pixel
        const QStringList back = { "corner", "XpB1" }, backOut = { "corner", "XpB1", "corner" };
        // clang-format off
        QTest::newRow("XpB1 to the window's corner")                      << "XpB1" << QStringList {"corner"}  << false << true  << false << 0 << "focus";
        QTest::newRow("XpB1 to another help button")                      << "XpB1" << QStringList {"XpB8"}    << false << true  << false << 0 << "focus";
        QTest::newRow("XpB8 off the window")                              << "XpB8" << QStringList {"outside"} << false << true  << false << 0 << "focus";
        QTest::newRow("XpB2 to the window's corner")                      << "XpB2" << QStringList {"corner"}  << false << true  << false << 0 << "focus";
        QTest::newRow("XpB1 to the corner, at rest")                      << "XpB1" << QStringList {"corner"}  << true  << true  << false << 0 << "focus";
        QTest::newRow("XpB8 off the window, at rest")                     << "XpB8" << QStringList {"outside"} << true  << true  << false << 0 << "focus";
        QTest::newRow("XpB1 to XpB8, at rest")                            << "XpB1" << QStringList {"XpB8"}    << true  << true  << false << 0 << "focus";
        QTest::newRow("focused XpB1 to the corner, at rest")              << "XpB1" << QStringList {"corner"}  << true  << true  << true  << 0 << "focus";
        QTest::newRow("XpB1 to the corner and back, at rest")             << "XpB1" << back                    << true  << true  << false << 1 << "hover";
        QTest::newRow("XpB1 to the corner, back, out, at rest")           << "XpB1" << backOut                 << true  << true  << false << 0 << "focus";
        QTest::newRow("inactive: XpB1 to the window's corner")            << "XpB1" << QStringList {"corner"}  << false << false << false << 0 << "focus";
        QTest::newRow("inactive: XpB1 to the corner, at rest")            << "XpB1" << QStringList {"corner"}  << true  << false << false << 0 << "focus";
        QTest::newRow("inactive: XpB8 off the window, at rest")           << "XpB8" << QStringList {"outside"} << true  << false << false << 0 << "focus";
        QTest::newRow("inactive: XpB1 to XpB8, at rest")                  << "XpB1" << QStringList {"XpB8"}    << true  << false << false << 0 << "focus";
        QTest::newRow("inactive: focused XpB1 to the corner, at rest")    << "XpB1" << QStringList {"corner"}  << true  << false << true  << 0 << "focus";
        QTest::newRow("inactive: XpB1 to the corner and back, at rest")   << "XpB1" << back                    << true  << false << false << 1 << "hover";
        QTest::newRow("inactive: XpB1 to the corner, back, out, at rest") << "XpB1" << backOut                 << true  << false << false << 0 << "focus";
        // clang-format on
    }
    void pressDraggedAway()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, path);
        QFETCH(bool, atRest);
        QFETCH(bool, active);
        QFETCH(bool, focused);
        QFETCH(int, clicks);
        QFETCH(QString, movedOn);
        Glavn window;
        window.Form_Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (active) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        const std::unique_ptr<ServerInput> server = ServerInput::create();
        QVERIFY2(server, "the X server offers no XTEST");
        auto *pressed = window.findChild<XpB *>(button);
        QVERIFY(pressed && pressed->isVisible());
        if (focused)
            pressed->setFocus(Qt::OtherFocusReason);
        QVERIFY(window.isActiveWindow() == active);
        QVERIFY(pressed->hasFocus() == (active && focused));
        auto place = [&](const QString &name) {
            const auto *over = window.findChild<XpB *>(name);
            return over             ? over->mapToGlobal(over->rect().center())
                : name == "outside" ? window.mapToGlobal(QPoint(window.width() + 40, window.height() / 2))
                                    : window.mapToGlobal(QPoint(3, 3));
        };
        QSignalSpy clickSpy(pressed, &XpB::Click);
        const fixture::Messages messages; // a click's explanation, recorded instead of shown
        const QPoint from = place(button);
        std::vector<std::pair<std::uint8_t, QPoint>> steps = { { XCB_MOTION_NOTIFY, from },
                                                               { XCB_BUTTON_PRESS, from } };
        for (const QString &name : path)
            steps.push_back({ XCB_MOTION_NOTIFY, place(name) });
        const QPoint to = steps.back().second;
        steps.push_back({ XCB_BUTTON_RELEASE, to });
        for (const auto &[type, at] : steps) {
            fake(type, at);
            if (atRest)
                QVERIFY(server->settle());
        }
        QVERIFY(server->settle());
        QCOMPARE(clickSpy.size(), clicks);
        QCOMPARE(messages.calls.size(), clicks);
        QVERIFY(window.isActiveWindow());
        QVERIFY(pressed->hasFocus());
        QCOMPARE(look(pressed), QStringLiteral("focus"));
        // And so it stays when the pointer moves on, unless that is over it.
        window.cursor().setPos(to + QPoint(1, 1));
        QVERIFY(server->settle());
        QCOMPARE(look(pressed), movedOn);
    }
};

QTEST_MAIN(TestXpDrag)
#include "tst_xp_drag.moc"
