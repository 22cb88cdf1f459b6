// A seeded random walk of user actions over the real main window, compared
// after every action with the independent model of window_model.h. On a real
// X server the input goes through the server (server_input.h); elsewhere
// QTest hands it to Qt.
// RANDOM_WALK_SEED=<n> replays one walk; RANDOM_WALK_STEPS=<n> changes its
// length.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyleHints>
#include <QWindow>
#include <QtTest>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "main_window/main_window.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "server_input.h"
#include "window_model.h"

namespace {

// What the rules leave open, as the window settles it: a pick or click on
// what is already selected runs its handler again; an arrow key in a list
// with typed text selects the first entry.
constexpr ModelChoices windowChoices { .listRerunsOnSamePick = true,
                                       .optionRerunsOnReclick = true,
                                       .arrowFromNoneSelectsFirst = true };

constexpr int defaultSteps = 5000;

// splitmix64: the same numbers on every platform and library version.
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
};

template<typename T> bool ownVisible(const T *control)
{
    if constexpr (requires { control->Visible(); })
        return control->Visible();
    else
        return !control->isHidden();
}

struct Element {
    const char *name;
    std::function<bool(const Glavn &)> visible;
};

#define PR_ELEMENT(n)                                                                                             \
    Element                                                                                                       \
    {                                                                                                             \
#n, [](const Glavn &w) { return ownVisible(w.n); }                                                        \
    }
// clang-format off
const Element elements[] = {
    PR_ELEMENT(Label1),  PR_ELEMENT(Label2),  PR_ELEMENT(Label3),  PR_ELEMENT(Label4),
    PR_ELEMENT(Label5),  PR_ELEMENT(Label6),  PR_ELEMENT(Label7),  PR_ELEMENT(Label8),
    PR_ELEMENT(Label9),  PR_ELEMENT(Label10), PR_ELEMENT(Label11), PR_ELEMENT(Label12),
    PR_ELEMENT(Label13), PR_ELEMENT(Label14), PR_ELEMENT(Label15), PR_ELEMENT(Label16),
    PR_ELEMENT(Label17), PR_ELEMENT(Label18), PR_ELEMENT(Label19), PR_ELEMENT(Label20),
    PR_ELEMENT(Label21), PR_ELEMENT(Label26), PR_ELEMENT(Label27), PR_ELEMENT(Label28),
    PR_ELEMENT(Label29), PR_ELEMENT(Label30), PR_ELEMENT(Label31), PR_ELEMENT(Label32),
    PR_ELEMENT(Label44),
    PR_ELEMENT(Line1),  PR_ELEMENT(Line2),  PR_ELEMENT(Line3),  PR_ELEMENT(Line4),
    PR_ELEMENT(Line5),  PR_ELEMENT(Line6),  PR_ELEMENT(Line7),  PR_ELEMENT(Line8),
    PR_ELEMENT(Line9),  PR_ELEMENT(Line10), PR_ELEMENT(Line11), PR_ELEMENT(Line12),
    PR_ELEMENT(Line13), PR_ELEMENT(Line14), PR_ELEMENT(Line15), PR_ELEMENT(Line16),
    PR_ELEMENT(Line17), PR_ELEMENT(Line18), PR_ELEMENT(Line19), PR_ELEMENT(Line20),
    PR_ELEMENT(Line21), PR_ELEMENT(Line22), PR_ELEMENT(Line23), PR_ELEMENT(Line24),
    PR_ELEMENT(Line25), PR_ELEMENT(Line26), PR_ELEMENT(Line27), PR_ELEMENT(Line28),
    PR_ELEMENT(XpB1),  PR_ELEMENT(XpB2),  PR_ELEMENT(XpB3),  PR_ELEMENT(XpB4),
    PR_ELEMENT(XpB5),  PR_ELEMENT(XpB6),  PR_ELEMENT(XpB7),  PR_ELEMENT(XpB8),
    PR_ELEMENT(XpB9),  PR_ELEMENT(XpB10), PR_ELEMENT(XpB11), PR_ELEMENT(XpB12),
    PR_ELEMENT(XpB13),
    PR_ELEMENT(Frame1), PR_ELEMENT(Frame2), PR_ELEMENT(Frame3),
    PR_ELEMENT(Combo1), PR_ELEMENT(Combo2), PR_ELEMENT(Combo3),
    PR_ELEMENT(Option1), PR_ELEMENT(Option2), PR_ELEMENT(Option3),
    PR_ELEMENT(Option4), PR_ELEMENT(Option5), PR_ELEMENT(Option6),
};
// clang-format on
#undef PR_ELEMENT

platform::ComboBox *list(Glavn &w, int n)
{
    return n == 1 ? w.Combo1 : n == 2 ? w.Combo2 : w.Combo3;
}

platform::OptionButton *option(Glavn &w, int n)
{
    platform::OptionButton *options[]
        = { nullptr, w.Option1, w.Option2, w.Option3, w.Option4, w.Option5, w.Option6 };
    return options[n];
}

XpB *helpButton(Glavn &w, int n)
{
    XpB *buttons[] = { nullptr, w.XpB1, w.XpB2, w.XpB3, w.XpB4,  w.XpB5,
                       w.XpB6,  w.XpB7, w.XpB8, w.XpB9, w.XpB10, w.XpB11 };
    return buttons[n];
}

// Texts a user might type, among them entry texts of every list: typing one
// still selects nothing.
const QStringList typedTexts = { "840", "800", "700", "А4", "А2", "UniSet-70", "RondoSet-170",
                                 "x",   "12",  "абв", "А",  " ",  "9999" };

class Walk {
public:
    Walk(Glavn &window, WindowModel &model, std::vector<ModelMessage> &recorded, ServerInput *server)
        : w(window), m(model), messages(recorded), server(server)
    {
    }

    QString step(Random &random);
    QStringList differences();

private:
    QWindow *topWindow() { return w.windowHandle(); }
    void clickAt(QWidget *widget, QPoint local);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeChar(QChar c);
    void settle();
    void focus(QWidget *widget);
    // Through the server the input has been delivered when it settled, so a
    // condition that does not hold then fails the step; elsewhere a wait
    // that times out does.
    template<typename Predicate> void waitFor(Predicate settled, const QString &what);

    QString pickWithMouse(int listNumber, int entry);
    QString arrowKey(int listNumber, int stepBy);
    QString typeInto(int listNumber, const QString &text, bool enter);
    QString clickOption(int n);
    QString spaceOnOption(int n);
    QString arrowOnOption(int n, bool down);
    QString clickHelp(int n);
    QString clickLabel(int pick);

    Glavn &w;
    WindowModel &m;
    std::vector<ModelMessage> &messages;
    ServerInput *server;
    QStringList timeouts;
};

void Walk::clickAt(QWidget *widget, QPoint local)
{
    if (server) {
        server->click(widget->mapToGlobal(local));
        settle();
        return;
    }
    QWidget *top = widget->window();
    const QPoint inTop = widget->mapTo(top, local);
    QTest::mouseMove(top->windowHandle(), inTop);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, inTop);
}

void Walk::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (server) {
        server->key(key, modifiers);
        settle();
        return;
    }
    QTest::keyClick(topWindow(), key, modifiers);
}

void Walk::typeChar(QChar c)
{
    if (server) {
        server->type(c);
        settle();
        return;
    }
    QTest::sendKeyEvent(QTest::Click, topWindow(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

void Walk::settle()
{
    if (!server->settle())
        timeouts << QStringLiteral("the X server's input did not come to rest");
}

template<typename Predicate> void Walk::waitFor(Predicate settled, const QString &what)
{
    if (server) {
        if (!settled())
            timeouts << QStringLiteral("not so once the input was delivered: %1").arg(what);
    } else if (!QTest::qWaitFor(settled, 1000)) {
        timeouts << QStringLiteral("waited a second in vain for %1").arg(what);
    }
}

void Walk::focus(QWidget *widget)
{
    // A key sent while a list popup is open, or before the window has its
    // activation back, would reach the popup or nobody.
    waitFor([&] { return !QApplication::activePopupWidget() && QApplication::activeWindow() == widget->window(); },
            QStringLiteral("the window to be active again before focusing %1").arg(widget->objectName()));
    widget->setFocus(Qt::TabFocusReason);
}

QString Walk::pickWithMouse(int listNumber, int entry)
{
    platform::ComboBox *combo = list(w, listNumber);
    focus(combo);
    pressKey(Qt::Key_F4); // opens the list
    QAbstractItemView *view = combo->view();
    const QRect item = view->visualRect(view->model()->index(entry, 0));
    QWidget *popup = view->window();
    clickAt(view->viewport(), item.center());
    QCoreApplication::processEvents();
    waitFor([&] { return !popup->isVisible(); }, QStringLiteral("the list of Combo%1 to close").arg(listNumber));
    m.pickEntry(listNumber, entry);
    return QStringLiteral("pick entry %1 of Combo%2 with the mouse").arg(entry).arg(listNumber);
}

QString Walk::arrowKey(int listNumber, int stepBy)
{
    focus(list(w, listNumber));
    pressKey(stepBy < 0 ? Qt::Key_Up : Qt::Key_Down);
    m.arrow(listNumber, stepBy);
    return QStringLiteral("%1 arrow in Combo%2").arg(stepBy < 0 ? "up" : "down").arg(listNumber);
}

QString Walk::typeInto(int listNumber, const QString &text, bool enter)
{
    focus(list(w, listNumber));
    pressKey(Qt::Key_A, Qt::ControlModifier); // replace what is there
    for (QChar c : text)
        typeChar(c);
    if (enter)
        pressKey(Qt::Key_Return);
    m.typeText(listNumber, text);
    return QStringLiteral("type \"%1\"%2 into Combo%3")
        .arg(text, enter ? QStringLiteral(" and Enter") : QString())
        .arg(listNumber);
}

QString Walk::clickOption(int n)
{
    QWidget *o = option(w, n);
    // The option mark, at the left of the control.
    const QPoint local(qMin(6, o->width() / 2), o->height() / 2);
    clickAt(o, local);
    m.selectOption(n);
    return QStringLiteral("click Option%1").arg(n);
}

QString Walk::spaceOnOption(int n)
{
    QWidget *o = option(w, n);
    if (o->isEnabled()) {
        focus(o);
        pressKey(Qt::Key_Space);
    } else {
        // It cannot take the focus, so no keyboard reaches it; handed to it
        // directly, the key must do nothing.
        QTest::keyClick(o, Qt::Key_Space);
    }
    m.selectOption(n);
    return QStringLiteral("space on Option%1").arg(n);
}

QString Walk::arrowOnOption(int n, bool down)
{
    QWidget *o = option(w, n);
    if (!o->isEnabled())
        return spaceOnOption(n);
    focus(o);
    pressKey(down ? Qt::Key_Down : Qt::Key_Up);
    m.arrowOnOption(n);
    return QStringLiteral("%1 arrow on Option%2").arg(down ? "down" : "up").arg(n);
}

QString Walk::clickHelp(int n)
{
    QWidget *b = helpButton(w, n);
    const QPoint local = b->rect().center();
    // A hidden button's place is clicked as well: what lies beneath answers.
    clickAt(b, local);
    m.clickHelp(n);
    return QStringLiteral("click %1XpB%2").arg(b->isHidden() ? "the place of hidden " : "").arg(n);
}

QString Walk::clickLabel(int pick)
{
    // Captions beside options and lists, and a figure: clicking one does nothing.
    platform::Label *labels[] = { w.Label1, w.Label3, w.Label4, w.Label21, w.Label13 };
    platform::Label *label = labels[pick % std::size(labels)];
    const QPoint local = label->rect().center();
    clickAt(label, local);
    return QStringLiteral("click %1").arg(label->objectName());
}

QString Walk::step(Random &random)
{
    int kind = random.below(100);
    // The magazine layout is left by any list action; stay a while to reach
    // every pair of its options.
    if (m.optionReachable(3) && random.below(3) == 0)
        kind = 58 + random.below(20);
    const int listNumber = 1 + random.below(3);
    if (kind < 30) {
        const int count = m.lists[listNumber].entries.size();
        if (count == 0)
            return typeInto(listNumber, typedTexts[random.below(typedTexts.size())], false);
        return pickWithMouse(listNumber, random.below(count));
    }
    if (kind < 50)
        return arrowKey(listNumber, random.below(2) ? 1 : -1);
    if (kind < 58)
        return typeInto(listNumber, typedTexts[random.below(typedTexts.size())], random.below(3) == 0);
    if (kind < 78) {
        // Mostly the magazine options while they show.
        const int first = m.optionReachable(3) && random.below(5) != 0 ? 3 : 1;
        std::vector<int> reachable;
        for (int n = first; n <= 6; ++n)
            if (m.optionReachable(n))
                reachable.push_back(n);
        const int n = reachable[random.below(int(reachable.size()))];
        if (kind < 68)
            return clickOption(n);
        if (kind < 74)
            return spaceOnOption(n);
        return arrowOnOption(n, random.below(2));
    }
    std::vector<int> shown, hidden;
    for (int n = 1; n <= 11; ++n) {
        const QString name = QStringLiteral("XpB%1").arg(n);
        (m.visible.value(name, true) ? shown : hidden).push_back(n);
    }
    if (kind < 93)
        return clickHelp(shown[random.below(int(shown.size()))]);
    if (kind < 97 && !hidden.empty())
        return clickHelp(hidden[random.below(int(hidden.size()))]);
    return clickLabel(random.below(5));
}

QStringList Walk::differences()
{
    QStringList out = std::exchange(timeouts, {});
    auto expect = [&out](const QString &what, const auto &actual, const auto &expected) {
        if (!(actual == expected))
            out << QStringLiteral("%1: window %2, model %3")
                       .arg(what, QVariant::fromValue(actual).toString(),
                            QVariant::fromValue(expected).toString());
    };
    for (const Element &e : elements)
        expect(QStringLiteral("%1 visible").arg(e.name), e.visible(w),
               m.visible.value(QString::fromLatin1(e.name), true));
    const platform::Label *figures[] = { w.Label11, w.Label12, w.Label13, w.Label14, w.Label15,
                                         w.Label16, w.Label17, w.Label18, w.Label19, w.Label20 };
    for (int i = 0; i < 10; ++i)
        expect(QStringLiteral("Label%1 caption").arg(11 + i), figures[i]->Caption(),
               m.caption.value(QStringLiteral("Label%1").arg(11 + i)));
    expect(QStringLiteral("Label8 back colour"), quint32(w.Label8->BackColor()), quint32(m.trimColor));
    expect(QStringLiteral("XpB9 left"), w.leftTwips(w.XpB9), m.xpb9Left);
    expect(QStringLiteral("XpB9 top"), w.topTwips(w.XpB9), m.xpb9Top);
    for (int n = 1; n <= 6; ++n) {
        expect(QStringLiteral("Option%1 value").arg(n), option(w, n)->Value(), m.option[n]);
        expect(QStringLiteral("Option%1 enabled").arg(n), option(w, n)->isEnabled(), m.optionEnabled[n]);
    }
    for (int n = 1; n <= 3; ++n) {
        platform::ComboBox *combo = list(w, n);
        QStringList entries;
        for (int i = 0; i < combo->ListCount(); ++i)
            entries << combo->List(i);
        expect(QStringLiteral("Combo%1 entries").arg(n), entries.join('|'), m.lists[n].entries.join('|'));
        expect(QStringLiteral("Combo%1 selected entry").arg(n), combo->ListIndex(), m.lists[n].index);
        expect(QStringLiteral("Combo%1 text").arg(n), combo->Text(), m.lists[n].text);
    }
    const std::vector<ModelMessage> expected = m.takeMessages();
    const std::vector<ModelMessage> actual = std::exchange(messages, {});
    if (actual != expected) {
        auto describe = [](const std::vector<ModelMessage> &list) {
            QStringList parts;
            for (const ModelMessage &msg : list)
                parts << QStringLiteral("[%1 | %2 | %3]")
                             .arg(msg.title)
                             .arg(msg.style)
                             .arg(QString(msg.prompt).replace(QChar(10), "\\n"));
            return QStringLiteral("%1 box(es) %2").arg(list.size()).arg(parts.join(' '));
        };
        out << QStringLiteral("message boxes: window %1; model %2").arg(describe(actual), describe(expected));
    }
    return out;
}

} // namespace

class RandomWalkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void walk_data();
    void walk();

private:
    std::vector<ModelMessage> m_recorded;
};

void RandomWalkTest::initTestCase()
{
    // The offscreen platform says so for every list popup; that is no fault.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text.startsWith(QLatin1String("This plugin does not support")))
                return;
            previous(type, context, text);
        });
    platform::applyApplicationLook();
    platform::setMessageBoxHandler([this](const platform::MessageCall &call) {
        m_recorded.push_back({ call.prompt, call.title, call.style });
    });
}

void RandomWalkTest::cleanupTestCase()
{
    platform::setMessageBoxHandler({});
    QVERIFY2(
        QApplication::topLevelWidgets().isEmpty() ||
            [] {
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->isVisible())
                        return false;
                return true;
            }(),
        "a window was left open");
}

void RandomWalkTest::walk_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("steps");
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("RANDOM_WALK_STEPS", &ok);
    const int length = ok && steps > 0 ? steps : defaultSteps;
    const QByteArray seed = qgetenv("RANDOM_WALK_SEED");
    if (!seed.isEmpty()) {
        QTest::newRow("replay") << seed.toULongLong(nullptr, 0) << length;
        return;
    }
    QTest::newRow("seed 1") << quint64(0x20261222) << length;
    QTest::newRow("seed 2") << quint64(0x5eed0002) << length;
}

void RandomWalkTest::walk()
{
    QFETCH(quint64, seed);
    QFETCH(int, steps);
    m_recorded.clear();

    Glavn window;
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const std::unique_ptr<ServerInput> server = ServerInput::create();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QVERIFY2(server, "the X server offers no XTEST");
    // The walk's clicks are single ones, as QTest's are; the server stamps
    // them with its own clock, and at the walk's pace two on one place would
    // pair into a double click.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int doubleClickInterval = hints->mouseDoubleClickInterval();
    if (server)
        hints->setMouseDoubleClickInterval(0);
    const auto restoreInterval = qScopeGuard([&] { hints->setMouseDoubleClickInterval(doubleClickInterval); });

    WindowModel model(windowChoices);
    model.formLoad();
    Walk walk(window, model, m_recorded, server.get());

    Random random { seed };
    std::deque<QString> recent;
    QSet<QString> selections; // what the walk reached, reported below
    int refusals = 0, explanations = 0;
    QStringList diff = walk.differences();
    for (int i = 0; diff.isEmpty() && i < steps; ++i) {
        recent.push_back(QStringLiteral("%1: %2").arg(i + 1).arg(walk.step(random)));
        if (recent.size() > 40)
            recent.pop_front();
        for (const ModelMessage &msg : model.messages)
            ++(msg.style == 16 ? refusals : explanations);
        selections.insert(QStringLiteral("%1/%2/%3/%4%5")
                              .arg(model.lists[1].index)
                              .arg(model.lists[2].index)
                              .arg(model.lists[3].index)
                              .arg(model.option[3]       ? 3
                                       : model.option[4] ? 4
                                                         : 0)
                              .arg(model.option[5]       ? 5
                                       : model.option[6] ? 6
                                                         : 0));
        diff = walk.differences();
    }
    QStringList magazine;
    for (const QString &pair : { "36", "35", "46", "45" })
        if (selections.contains(QStringLiteral("0/0/3/") + pair))
            magazine << pair;
    qInfo("%d actions: %lld distinct selections, magazine option pairs %s, %d refusals, "
          "%d explanations",
          steps, qlonglong(selections.size()), qPrintable(magazine.join(' ')), refusals, explanations);
    if (!diff.isEmpty()) {
        QStringList log(recent.begin(), recent.end());
        QFAIL(qPrintable(
            QStringLiteral("seed 0x%1 (replay: RANDOM_WALK_SEED=0x%1), after:\n  %2\n"
                           "differences:\n  %3")
                .arg(seed, 0, 16)
                .arg(log.isEmpty() ? QStringLiteral("start-up") : log.join("\n  "), diff.join("\n  "))));
    }
}

QTEST_MAIN(RandomWalkTest)
#include "random_walk.moc"
