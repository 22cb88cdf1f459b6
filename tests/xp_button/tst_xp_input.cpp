// Input gestures delivered through the window, as the window system does,
// so that capture, enter and leave take part. Each event is logged with the
// face it found ([look]) and whether the button held the capture.

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include "probe.h"

using namespace platform;

namespace {

// The button sits at 50, 40 in its window; (90, 51) is over it, (20, 20) is not.
constexpr QPoint ButtonPlace(50, 40);
// (190, 101) is over the second button.
constexpr QPoint OtherPlace(150, 90);

struct Fixture {
    QWidget window;
    QWidget neighbour { &window }; // holds the focus until a step gives it to the button
    QWidget elsewhere; // another window, active while the button's is not
    std::unique_ptr<Probe> button;
    std::unique_ptr<Probe> other; // a second button, below and to the right
    QStringList log;

    Fixture()
    {
        // Away from the real pointer of the X server, which stays at the screen's centre.
        window.setGeometry(40, 40, 300, 150);
        elsewhere.setGeometry(400, 300, 60, 40);
        neighbour.setGeometry(250, 100, 20, 20);
        neighbour.setFocusPolicy(Qt::StrongFocus);
        button = std::make_unique<Probe>(&window, QStringLiteral("XpB1"));
        button->setGeometry(QRect(ButtonPlace, QSize(88, 22)));
        button->restore(helpButtonBag(QString()));
        button->setCaption(QString());
        other = std::make_unique<Probe>(&window, QStringLiteral("XpB2"));
        other->setGeometry(QRect(OtherPlace, QSize(88, 22)));
        other->restore(helpButtonBag(QString()));
        auto note = [this](const QString &what) { log << what + QStringLiteral("[%1]").arg(state()); };
        QObject::connect(button.get(), &XpB::Click, [=] { note("Click"); });
        QObject::connect(button.get(), &XpB::MouseIn,
                         [=](qint16 &s) { note(QStringLiteral("MouseIn(%1)").arg(s)); });
        QObject::connect(button.get(), &XpB::MouseOut,
                         [=](qint16 &s) { note(QStringLiteral("MouseOut(%1)").arg(s)); });
        auto mouse = [=](const char *name) {
            return [=](qint16 &b, qint16 &s, float &x, float &y) {
                note(QStringLiteral("%1(%2,%3,%4,%5)").arg(name).arg(b).arg(s).arg(x).arg(y));
            };
        };
        QObject::connect(button.get(), &XpB::MouseDown, mouse("MouseDown"));
        QObject::connect(button.get(), &XpB::MouseMove, mouse("MouseMove"));
        QObject::connect(button.get(), &XpB::MouseUp, mouse("MouseUp"));
        auto key = [=](const char *name) {
            return [=](qint16 &k, qint16 &s) { note(QStringLiteral("%1(%2,%3)").arg(name).arg(k).arg(s)); };
        };
        QObject::connect(button.get(), &XpB::KeyDown, key("KeyDown"));
        QObject::connect(button.get(), &XpB::KeyUp, key("KeyUp"));
    }
    // No window manager runs under the test server: ask for activation.
    bool showActive()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        neighbour.setFocus();
        // Qt drops a move to where the pointer already is; start from outside.
        QTest::mouseMove(window.windowHandle(), QPoint(20, 20));
        log.clear();
        return true;
    }

    ~Fixture()
    {
        other.reset();
        button.reset();
    }

    // The look of the face, read at the left column of the inner highlight.
    QString state() const
    {
        const BgrColor c = button->at(1, 11);
        // clang-format off
        const QString look = c == 0x00E6E6E6 ? "rest"    // gradient row 11
                           : c == 0x00FF8080 ? "focus"   // XPColor_Pressed
                           : c == 0x00C0C0FF ? "hover"   // XPColor_Hover
                           : c == 0x00CCD3D3 ? "pressed" // pressed gradient row 11
                           : c == 0x00E0E7E7 ? "disabled"
                           : QStringLiteral("%1").arg(c, 6, 16, QChar('0'));
        // clang-format on
        return look + (QWidget::mouseGrabber() == button.get() ? ",grab" : ",free");
    }
};

Qt::MouseButton mouseButton(const QString &name)
{
    return name == "L" ? Qt::LeftButton : name == "R" ? Qt::RightButton : Qt::MiddleButton;
}

Qt::KeyboardModifiers modifiers(const QStringList &words)
{
    Qt::KeyboardModifiers m;
    for (const QString &w : words) {
        if (w == "shift")
            m |= Qt::ShiftModifier;
        else if (w == "ctrl")
            m |= Qt::ControlModifier;
    }
    return m;
}

QPoint point(const QString &text)
{
    const QStringList xy = text.split(',');
    return QPoint(xy[0].toInt(), xy[1].toInt());
}

// Plays a gesture through the window, as the window system delivers it.
void play(Fixture &f, const QStringList &steps)
{
    QWindow *w = f.window.windowHandle();
    for (const QString &step : steps) {
        const QStringList words = step.split(' ');
        if (words[0] == "move") {
            QTest::mouseMove(w, point(words[1]));
        } else if (words[0] == "press") {
            QTest::mousePress(w, mouseButton(words[1]), modifiers(words.mid(3)), point(words[2]));
        } else if (words[0] == "release") {
            QTest::mouseRelease(w, mouseButton(words[1]), modifiers(words.mid(3)), point(words[2]));
        } else if (words[0] == "key+" || words[0] == "key-") {
            const Qt::Key key = words[1] == "space" ? Qt::Key_Space : Qt::Key_Return;
            if (words[0] == "key+")
                QTest::keyPress(w, key);
            else
                QTest::keyRelease(w, key);
        } else if (words[0] == "dclick") {
            QTest::mouseDClick(w, Qt::LeftButton, {}, point(words[1]));
        } else if (words[0] == "repeat+" || words[0] == "repeat-") {
            QTest::simulateEvent(f.button.get(), words[0] == "repeat+", Qt::Key_Space, {}, " ", true);
        } else if (words[0] == "focus") {
            f.button->setFocus(Qt::OtherFocusReason);
            QVERIFY(f.button->hasFocus());
        } else if (words[0] == "disable") {
            f.button->setEnabledCtrl(false);
        } else if (words[0] == "deactivate") {
            // Another window takes the activation, as a click on it would.
            f.elsewhere.show();
            f.elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f.elsewhere));
        } else if (words[0] == "activate") {
            // Without a window manager the press itself asks for this, and the
            // server's answer comes after the press.
            f.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f.window));
        } else if (words[0] == "leave") {
            // What the window system sends when the pointer leaves the window.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&f.window, &leave);
        } else if (words[0] == "look") {
            f.log << QStringLiteral("look[%1]").arg(f.state());
        } else if (words[0] == "mark") {
            f.log.clear();
        }
    }
}

} // namespace

class TestXpInput : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setPalette(standardPalette()); }
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void gestures_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("clicks");
        const QString in = "90,51", in2 = "91,52", out = "20,20";
        // clang-format off
        QTest::newRow("pointer enters") << QStringList {"move " + in}
            << QStringList {"MouseIn(0)[rest,free]", "MouseMove(0,0,40,11)[hover,grab]"} << 0;
        QTest::newRow("pointer moves over it") << QStringList {"move " + in, "mark", "move " + in2}
            << QStringList {"MouseMove(0,0,41,12)[hover,grab]"} << 0;
        QTest::newRow("pointer leaves") << QStringList {"move " + in, "mark", "move " + out}
            << QStringList {"MouseOut(0)[hover,grab]", "MouseMove(0,0,-30,-20)[rest,free]"} << 0;
        QTest::newRow("after leaving nothing arrives") << QStringList {"move " + in, "move " + out, "mark", "move 21,21"}
            << QStringList {} << 0;
        QTest::newRow("left click") << QStringList {"move " + in, "mark", "press L " + in, "release L " + in}
            << QStringList {"MouseDown(1,0,40,11)[pressed,free]", "Click[focus,free]", "MouseUp(1,0,40,11)[focus,free]"} << 1;
        QTest::newRow("move after a click enters again") << QStringList {"move " + in, "press L " + in, "release L " + in, "mark", "move " + in2}
            << QStringList {"MouseIn(0)[focus,free]", "MouseMove(0,0,41,12)[hover,grab]"} << 1;
        QTest::newRow("shift and ctrl held") << QStringList {"move " + in, "mark", "press L " + in + " shift ctrl", "release L " + in + " shift ctrl"}
            << QStringList {"MouseDown(1,3,40,11)[pressed,free]", "Click[focus,free]", "MouseUp(1,3,40,11)[focus,free]"} << 1;
        // Gaining the focus clears IsHover, so the gestures of a drag start focused.
        QTest::newRow("press, drag out, release outside") << QStringList {"focus", "move " + in, "mark", "press L " + in, "move " + out, "release L " + out, "move 21,21", "look"}
            << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]", "look[focus,free]"} << 0;
        QTest::newRow("press, drag out, back in, out, release outside") << QStringList {"focus", "move " + in, "mark", "press L " + in, "move " + out, "move " + in2, "move " + out, "release L " + out, "look"}
            << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]",
                            "MouseIn(0)[focus,free]", "MouseMove(1,0,41,12)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]", "look[focus,free]"} << 0;
        QTest::newRow("press, drag out and back in") << QStringList {"focus", "move " + in, "mark", "press L " + in, "move " + out, "move " + in2, "release L " + in2}
            << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]",
                            "MouseIn(0)[focus,free]", "MouseMove(1,0,41,12)[pressed,grab]", "Click[focus,free]", "MouseUp(1,0,41,12)[focus,free]"} << 1;
        // A right or middle click elsewhere ends that button's hover and gives
        // the capture back; the press here takes the focus, which ends this
        // one's hover, and the first step of the drag, already outside, must
        // be seen as the pointer leaving.
        QTest::newRow("drag out after a right click elsewhere") << QStringList {"move 190,101", "press R 190,101", "release R 190,101", "move " + out,
                                                                              "move 90,58", "mark", "press L 90,58", "move 90,66", "move 90,74",
                                                                              "release L 90,74", "move " + out, "look"}
            << QStringList {"MouseDown(1,0,40,18)[pressed,free]", "MouseMove(1,0,40,26)[focus,free]", "look[focus,free]"} << 0;
        QTest::newRow("drag out after a middle click elsewhere") << QStringList {"move 190,101", "press M 190,101", "release M 190,101", "move " + out,
                                                                              "move 90,58", "mark", "press L 90,58", "move 90,66", "move 90,74",
                                                                              "release L 90,74", "move " + out, "look"}
            << QStringList {"MouseDown(1,0,40,18)[pressed,free]", "MouseMove(1,0,40,26)[focus,free]", "look[focus,free]"} << 0;
        // The release ends the hover, so the second press finds the capture given back.
        QTest::newRow("double click clicks twice") << QStringList {"focus", "move " + in, "mark", "dclick " + in}
            << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "Click[focus,free]", "MouseUp(1,0,40,11)[focus,free]",
                            "MouseDown(1,0,40,11)[pressed,free]", "Click[focus,free]", "MouseUp(1,0,40,11)[focus,free]"} << 2;
        // Unfocused, the press takes the focus, which ends the hover and gives
        // the capture back: the first move out is seen as the pointer leaving,
        // in the released look, and nothing arrives after it.
        QTest::newRow("unfocused press, drag out") << QStringList {"move " + in, "mark", "press L " + in, "move " + out, "move 21,21", "release L 21,21", "look"}
            << QStringList {"MouseDown(1,0,40,11)[pressed,free]", "MouseMove(1,0,-30,-20)[focus,free]", "look[focus,free]"} << 0;
        QTest::newRow("unfocused press, drag out, back in, out, release outside") << QStringList {"move " + in, "mark", "press L " + in, "move " + out, "move " + in2, "move " + out, "release L " + out, "look"}
            << QStringList {"MouseDown(1,0,40,11)[pressed,free]", "MouseMove(1,0,-30,-20)[focus,free]",
                            "MouseIn(0)[focus,free]", "MouseMove(1,0,41,12)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]", "look[focus,free]"} << 0;
        QTest::newRow("unfocused press, drag out and back in") << QStringList {"move " + in, "mark", "press L " + in, "move " + out, "move " + in2, "release L " + in2, "look"}
            << QStringList {"MouseDown(1,0,40,11)[pressed,free]", "MouseMove(1,0,-30,-20)[focus,free]",
                            "MouseIn(0)[focus,free]", "MouseMove(1,0,41,12)[pressed,grab]", "Click[focus,free]", "MouseUp(1,0,41,12)[focus,free]", "look[focus,free]"} << 1;
        // In a window that is not the active one the press gives no focus: the
        // hover's capture carries the drag, and the face rests without a frame.
        for (const bool focused : {false, true}) {
            const QStringList start = QStringList(focused ? 1 : 0, "focus") + QStringList {"deactivate", "move " + in, "mark", "press L " + in, "move " + out};
            const QString name = focused ? "inactive window, focused" : "inactive window";
            QTest::newRow(qPrintable(name + ": press, drag out, release outside")) << start + QStringList {"release L " + out, "look"}
                << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[rest,free]", "look[rest,free]"} << 0;
            QTest::newRow(qPrintable(name + ": press, drag out, back in, out, release outside")) << start + QStringList {"move " + in2, "move " + out, "release L " + out, "look"}
                << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[rest,free]",
                                "MouseIn(0)[rest,free]", "MouseMove(1,0,41,12)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[rest,free]", "look[rest,free]"} << 0;
            QTest::newRow(qPrintable(name + ": press, drag out and back in")) << start + QStringList {"move " + in2, "release L " + in2, "look"}
                << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[rest,free]",
                                "MouseIn(0)[rest,free]", "MouseMove(1,0,41,12)[pressed,grab]", "Click[rest,free]", "MouseUp(1,0,41,12)[rest,free]", "look[rest,free]"} << 1;
        }
        // The window activated after the press brings the focus in the middle
        // of it; the drag away and the release outside must still end it.
        for (const bool focused : {false, true}) {
            const QStringList start = QStringList(focused ? 1 : 0, "focus") + QStringList {"deactivate", "move " + in, "mark", "press L " + in, "activate", "move " + out};
            const QString name = focused ? "window activated by the press, focused" : "window activated by the press";
            QTest::newRow(qPrintable(name + ": drag out, release outside")) << start + QStringList {"release L " + out, "look"}
                << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]", "look[focus,free]"} << 0;
            QTest::newRow(qPrintable(name + ": drag out, back in, out, release outside")) << start + QStringList {"move " + in2, "move " + out, "release L " + out, "look"}
                << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]",
                                "MouseIn(0)[focus,free]", "MouseMove(1,0,41,12)[pressed,grab]", "MouseOut(0)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]", "look[focus,free]"} << 0;
            QTest::newRow(qPrintable(name + ": drag out and back in")) << start + QStringList {"move " + in2, "release L " + in2, "look"}
                << QStringList {"MouseDown(1,0,40,11)[pressed,grab]", "MouseMove(1,0,-30,-20)[focus,free]",
                                "MouseIn(0)[focus,free]", "MouseMove(1,0,41,12)[pressed,grab]", "Click[focus,free]", "MouseUp(1,0,41,12)[focus,free]", "look[focus,free]"} << 1;
        }
        // Right and middle buttons: no pressed look, flags cleared without a repaint.
        QTest::newRow("right click") << QStringList {"focus", "move " + in, "mark", "press R " + in, "release R " + in}
            << QStringList {"MouseDown(2,0,40,11)[hover,grab]", "MouseUp(2,0,40,11)[hover,free]"} << 0;
        QTest::newRow("middle click") << QStringList {"focus", "move " + in, "mark", "press M " + in, "release M " + in}
            << QStringList {"MouseDown(4,0,40,11)[hover,grab]", "MouseUp(4,0,40,11)[hover,free]"} << 0;
        QTest::newRow("space, pointer over") << QStringList {"focus", "move " + in, "mark", "key+ space", "key- space"}
            << QStringList {"KeyDown(32,0)[pressed,grab]", "Click[focus,free]", "MouseUp(1,0,0,0)[focus,free]", "KeyUp(32,0)[focus,free]"} << 1;
        QTest::newRow("space, pointer elsewhere") << QStringList {"focus", "move " + out, "mark", "key+ space", "key- space"}
            << QStringList {"KeyDown(32,0)[pressed,free]", "MouseUp(1,0,0,0)[focus,free]", "KeyUp(32,0)[focus,free]"} << 0;
        // Leaving the window reports no position: the pointer is no longer over it.
        QTest::newRow("space, pointer left the window") << QStringList {"focus", "move " + in, "leave", "mark", "key+ space", "key- space"}
            << QStringList {"KeyDown(32,0)[pressed,grab]", "MouseUp(1,0,0,0)[focus,free]", "KeyUp(32,0)[focus,free]"} << 0;
        QTest::newRow("space, pointer back in after leaving") << QStringList {"focus", "move " + in, "leave", "move " + in2, "mark", "key+ space", "key- space"}
            << QStringList {"KeyDown(32,0)[pressed,grab]", "Click[focus,free]", "MouseUp(1,0,0,0)[focus,free]", "KeyUp(32,0)[focus,free]"} << 1;
        QTest::newRow("space held") << QStringList {"focus", "mark", "key+ space", "key+ space"}
            << QStringList {"KeyDown(32,0)[pressed,free]", "KeyDown(32,0)[pressed,free]"} << 0;
        // X11 repeats a held key as release and press pairs; only the presses count.
        QTest::newRow("space auto-repeat") << QStringList {"focus", "move " + in, "mark", "key+ space", "repeat- space", "repeat+ space", "key- space"}
            << QStringList {"KeyDown(32,0)[pressed,grab]", "KeyDown(32,0)[pressed,grab]", "Click[focus,free]", "MouseUp(1,0,0,0)[focus,free]", "KeyUp(32,0)[focus,free]"} << 1;
        QTest::newRow("space released without a press") << QStringList {"focus", "move " + in, "mark", "key- space"}
            << QStringList {"Click[focus,free]", "MouseUp(1,0,0,0)[focus,free]", "KeyUp(32,0)[focus,free]"} << 1;
        QTest::newRow("enter does nothing") << QStringList {"focus", "move " + in, "mark", "key+ enter", "key- enter"}
            << QStringList {"KeyDown(13,0)[hover,grab]", "KeyUp(13,0)[hover,grab]"} << 0;
        QTest::newRow("focus while hovered enters again") << QStringList {"move " + in, "focus", "mark", "move " + in2}
            << QStringList {"MouseIn(0)[focus,free]", "MouseMove(0,0,41,12)[hover,grab]"} << 0;
        QTest::newRow("disabled gets nothing") << QStringList {"disable", "mark", "move " + in, "press L " + in, "release L " + in, "key+ space", "key- space"}
            << QStringList {} << 0;
        // clang-format on
    }
    void gestures()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(int, clicks);
        Fixture f;
        QSignalSpy clickSpy(f.button.get(), &XpB::Click);
        QVERIFY(f.showActive());
        play(f, steps);
        QCOMPARE(f.log, expected);
        QCOMPARE(clickSpy.size(), clicks);
    }

    // One move and at once a press and release: the click reaches the control
    // under the pointer, exactly once, whatever the step before left behind.
    void clickAfterOneMove_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("otherClicks");
        QTest::addColumn<QString>("focused");
        const QString in = "90,51", other = "190,101", neighbour = "260,110", out = "20,20";
        const QStringList click = { "press L " + in, "release L " + in };
        const QStringList clickOther = { "move " + other, "press L " + other, "release L " + other };
        // clang-format off
        QTest::newRow("clicked button to button") << QStringList {"move " + in} + click + clickOther << 1 << 1 << "other";
        QTest::newRow("hovered button to button") << QStringList {"move " + in} + clickOther << 0 << 1 << "other";
        QTest::newRow("right-clicked button to button") << QStringList {"move " + in, "press R " + in, "release R " + in} + clickOther << 0 << 1 << "other";
        QTest::newRow("space-clicked button to button") << QStringList {"focus", "move " + in, "key+ space", "key- space"} + clickOther << 1 << 1 << "other";
        QTest::newRow("hovered button that gained the focus to button") << QStringList {"move " + in, "focus"} + clickOther << 0 << 1 << "other";
        QTest::newRow("clicked button to another control") << QStringList {"move " + in} + click + QStringList {"move " + neighbour, "press L " + neighbour, "release L " + neighbour} << 1 << 0 << "neighbour";
        QTest::newRow("another control to button") << QStringList {"move " + neighbour, "press L " + neighbour, "release L " + neighbour} + clickOther << 0 << 1 << "other";
        QTest::newRow("outside to button") << QStringList {"move " + in} + click + QStringList {"move " + out} + clickOther << 1 << 1 << "other";
        QTest::newRow("clicked button, no move") << QStringList {"move " + in} + click + click << 2 << 0 << "button";
        // clang-format on
    }
    void clickAfterOneMove()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, clicks);
        QFETCH(int, otherClicks);
        QFETCH(QString, focused);
        Fixture f;
        QSignalSpy clickSpy(f.button.get(), &XpB::Click);
        QSignalSpy otherSpy(f.other.get(), &XpB::Click);
        QVERIFY(f.showActive());
        play(f, steps);
        QCOMPARE(clickSpy.size(), clicks);
        QCOMPARE(otherSpy.size(), otherClicks);
        const QWidget *focus = QApplication::focusWidget();
        QCOMPARE(focus == f.button.get()      ? "button"
                     : focus == f.other.get() ? "other"
                     : focus == &f.neighbour  ? "neighbour"
                                              : "none",
                 focused);
    }

    void tabGivesTheFocusLook()
    {
        Fixture f;
        QVERIFY(f.showActive());
        QTest::keyClick(f.window.windowHandle(), Qt::Key_Tab);
        QVERIFY(f.button->hasFocus());
        QCOMPARE(f.state(), QStringLiteral("focus,free"));
        QTest::keyClick(f.window.windowHandle(), Qt::Key_Tab);
        QVERIFY(!f.button->hasFocus());
        QCOMPARE(f.state(), QStringLiteral("rest,free"));
    }

    // A Click handler that opens a modal loop sees the released face, and
    // MouseUp follows only after it returns.
    void clickHandlerRunsBeforeMouseUp()
    {
        Fixture f;
        QVERIFY(f.showActive());
        QWindow *w = f.window.windowHandle();
        QObject::connect(f.button.get(), &XpB::Click, [&] {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
            f.log << "handler done";
        });
        QTest::mouseMove(w, QPoint(90, 51));
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(90, 51));
        f.log.clear();
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(90, 51));
        QCOMPARE(f.log, (QStringList { "Click[focus,free]", "handler done", "MouseUp(1,0,40,11)[focus,free]" }));
    }

    // Disabling or hiding a hovered button gives the pointer back to the window.
    void captureIsNotKeptByAnUnusableButton_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("disabled") << false;
        QTest::newRow("hidden") << true;
    }
    void captureIsNotKeptByAnUnusableButton()
    {
        QFETCH(bool, hide);
        Fixture f;
        QVERIFY(f.showActive());
        QTest::mouseMove(f.window.windowHandle(), QPoint(90, 51));
        QCOMPARE(QWidget::mouseGrabber(), f.button.get());
        if (hide)
            f.button->setVisible(false);
        else
            f.button->setEnabledCtrl(false);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        if (hide)
            f.button->setVisible(true);
        else
            f.button->setEnabledCtrl(true);
        QCOMPARE(f.state(), QStringLiteral("rest,free"));
        f.log.clear();
        QTest::mouseMove(f.window.windowHandle(), QPoint(91, 52));
        QCOMPARE(f.log, (QStringList { "MouseIn(0)[rest,free]", "MouseMove(0,0,41,12)[hover,grab]" }));
    }
};

QTEST_MAIN(TestXpInput)
#include "tst_xp_input.moc"
