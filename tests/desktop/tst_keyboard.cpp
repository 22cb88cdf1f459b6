// The keyboard alone: Tab and Shift+Tab walk the window's controls in its
// focus order, skipping what is hidden or disabled and reaching of each
// option group only its selected option; the focused control looks focused.

#include <QApplication>
#include <QTest>

#include "main_window/main_window.h"
#include "platform/form.h"
#include "platform/message_box.h"

namespace {

// The window's focus order with the option groups in their group order.
const char *const kFocusOrder[] = {
    "Combo1",  "Combo2",  "XpB1",  "XpB2",   "XpB3",    "XpB4",    "XpB5",    "XpB6",
    "XpB7",    "XpB8",    "XpB9",  "Combo3", "Option2", "Option1", "Option4", "Option3",
    "Option6", "Option5", "XpB10", "XpB11",  "XpB14",   "XpB15",   "XpB12",   "XpB13",
};

// The control of the focus order that holds the keyboard focus (a list's
// text field stands for its list).
QString focusedControl(Glavn &window)
{
    for (QWidget *w = QApplication::focusWidget(); w && w != &window; w = w->parentWidget()) {
        for (const char *name : kFocusOrder)
            if (w->objectName() == QLatin1String(name))
                return w->objectName();
    }
    return QStringLiteral("(none)");
}

// What Tab should reach in the window's present state.
QStringList reachable(Glavn &window)
{
    QStringList names;
    for (const char *name : kFocusOrder) {
        QWidget *w = window.findChild<QWidget *>(QLatin1String(name));
        if (!w || !w->isVisible() || !w->isEnabled())
            continue;
        if (auto *option = qobject_cast<platform::OptionButton *>(w)) {
            // Of a group, the selected option; the first enabled one if none is.
            platform::OptionButton *stop = nullptr;
            for (platform::OptionButton *o : option->group())
                if (o->isEnabled() && o->Value())
                    stop = o;
            if (!stop)
                for (platform::OptionButton *o : option->group())
                    if (o->isEnabled() && !stop)
                        stop = o;
            if (stop != option)
                continue;
        }
        names << w->objectName();
    }
    return names;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstFocusIsOnPressList();
    void tabWalksTheFocusOrder_data();
    void tabWalksTheFocusOrder();
    void focusIsVisible();

private:
    std::unique_ptr<Glavn> m_window;
};

void TestKeyboard::initTestCase()
{
    platform::applyApplicationLook();
    // A refused selection would open a modal box.
    platform::setMessageBoxHandler([](const platform::MessageCall &) {});
}

void TestKeyboard::init()
{
    m_window = std::make_unique<Glavn>();
    m_window->Form_Load();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestKeyboard::cleanup()
{
    m_window.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestKeyboard::firstFocusIsOnPressList()
{
    QCOMPARE(focusedControl(*m_window), QStringLiteral("Combo1"));
}

void TestKeyboard::tabWalksTheFocusOrder_data()
{
    // The selection before the walk (format list entry, -1 for start-up) and
    // the stops the walk must make, from Combo1 round to Combo1.
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("start-up") << -1 << QStringList { "Combo1",  "Combo2", "XpB1",  "XpB2",  "XpB3", "XpB4",
                                                     "XpB5",    "XpB6",   "XpB7",  "XpB8",  "XpB9", "Combo3",
                                                     "Option1", "XpB14",  "XpB15", "XpB12", "XpB13" };
    // The magazine groups are shown, "Без графеек" and "На скрепку" selected.
    QTest::newRow("A4 magazine") << 3 << QStringList();
    QTest::newRow("A5") << 4 << QStringList();
}

void TestKeyboard::tabWalksTheFocusOrder()
{
    QFETCH(int, format);
    QFETCH(QStringList, expected);
    if (format >= 0)
        m_window->Combo3->setListIndex(format);
    if (expected.isEmpty())
        expected = reachable(*m_window);
    else
        QCOMPARE(reachable(*m_window), expected);
    if (format == 3) {
        QVERIFY(expected.contains(QStringLiteral("Option3")));
        QVERIFY(expected.contains(QStringLiteral("Option6")));
    }

    m_window->Combo1->setFocus(Qt::TabFocusReason);
    QStringList forward { focusedControl(*m_window) };
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focusedControl(*m_window);
    }
    QCOMPARE(forward, expected + QStringList { expected.first() });

    QStringList backward { focusedControl(*m_window) };
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << focusedControl(*m_window);
    }
    QStringList reversed(expected.rbegin(), expected.rend());
    QCOMPARE(backward, QStringList { expected.first() } + reversed);
}

void TestKeyboard::focusIsVisible()
{
    // Each stop looks different with the focus than without it.
    const QStringList stops = reachable(*m_window);
    for (const QString &name : stops) {
        QWidget *control = m_window->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        m_window->XpB13->setFocus(Qt::TabFocusReason);
        if (name == QLatin1String("XpB13"))
            m_window->Combo1->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QCOMPARE(focusedControl(*m_window), name);
        const QImage with = control->grab().toImage();
        QVERIFY2(with != without, qPrintable(name));
    }
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
