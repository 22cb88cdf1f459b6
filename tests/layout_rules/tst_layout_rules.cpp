// The layout rules through the window's own handlers: every press, roll
// width, format and magazine choice against the figure and visibility tables
// of the rules, the refusals, and typing into the lists.

#include <QApplication>

#include "../support/window_fixture.h"

namespace {

// What the schematic shows; the values are the rules' tables.
struct Layout {
    // Compared with Label12, Label14, Label17 and Label19 in this order.
    QList<int> bands; // left, right, top, bottom
    int width;
    int height;
    // Background of Label8: green for newspapers and for magazines with pin holes, pink for
    // magazines without.
    uint trim;
    bool printable, vertical, horizontal, bandGroup, samples, pinButton, xpb8, xpb2, frames;
    // Position of XpB9 in twips, compared even while the button is hidden.
    int pinLeft, pinTop;
    QString options; // selected magazine options, e.g. "36"
};

constexpr uint green = 0x00C0FFC0, pink = 0x00C0C0FF;

// A2 shows the vertical pin-hole strip with XpB9 on it, A3 the horizontal one.
// clang-format off
Layout newspaperA2(QList<int> bands, int width, int height, QString options = "")
{
    // The options argument is needed because newspaper rules leave the magazine options as they
    // were: after a visit to A4 they still hold their values behind the hidden frames.
    return { .bands = bands, .width = width, .height = height, .trim = green, .printable = true,
             .vertical = true, .horizontal = false, .bandGroup = true, .samples = false, .pinButton = true,
             .xpb8 = true, .xpb2 = true, .frames = false, .pinLeft = 8640, .pinTop = 4320, .options = options };
}
// Differs from A2 in the strip shown and in the place of XpB9, which moves from 8640, 4320 to
// 6615, 7560 along with it.
Layout newspaperA3(QList<int> bands, int width, int height, QString options = "")
{
    return { .bands = bands, .width = width, .height = height, .trim = green, .printable = true,
             .vertical = false, .horizontal = true, .bandGroup = true, .samples = false, .pinButton = true,
             .xpb8 = true, .xpb2 = true, .frames = false, .pinLeft = 6615, .pinTop = 7560, .options = options };
}
Layout magazine(int width, int height, bool pinHoles, int pinLeft, int pinTop, QString options)
{
    // Pin holes switch most of the groups together, and the samples show exactly when they are
    // absent. The button position is an argument because entering A4 does not move XpB9: it stays
    // where the format before left it.
    return { .bands = { 10, 10, 10, 10 }, .width = width, .height = height, .trim = pinHoles ? green : pink,
             .printable = pinHoles, .vertical = false, .horizontal = pinHoles, .bandGroup = pinHoles,
             .samples = !pinHoles, .pinButton = pinHoles, .xpb8 = pinHoles, .xpb2 = pinHoles, .frames = true,
             .pinLeft = pinLeft, .pinTop = pinTop, .options = options };
}
// clang-format on

// The window's control of that name; a misspelt name fails the test.
template<typename T = QWidget> T *control(const Glavn &w, const char *kind, int n)
{
    // Joins kind and number, so "Combo" and 3 find Combo3. Callers still test the pointer, since a
    // failure recorded in a helper does not stop the function that called it.
    return fixture::control<T>(w, QString::fromLatin1(kind) + QString::number(n));
}

// Runs a script: pN press, wN width, fN format (through the list's Click,
// as a pick does), oN selects OptionN, tN types into ComboN.
void run(Glavn &w, const QString &script)
{
    // Two more steps exist: dN and uN press the Down or Up arrow in ComboN. The first letter is
    // the verb and the rest the number, an empty script does nothing, and an unknown letter is
    // passed over in silence.
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        const int n = step.mid(1).toInt();
        switch (step.at(0).toLatin1()) {
        case 'p':
            // Setting the position a list already holds raises Click again, so p0 on the start-up
            // press still runs the press rules.
            w.Combo1->setListIndex(n);
            break;
        case 'w':
            w.Combo2->setListIndex(n);
            break;
        case 'f':
            w.Combo3->setListIndex(n);
            break;
        case 'o':
            // Selecting an option clears the other one of its group, so after f3 the step o5 turns
            // options "36" into "35".
            if (auto *option = control<platform::OptionButton>(w, "Option", n))
                option->setValue(true);
            break;
        case 't':
            // No entry reads "x", and typed text leaves the list at -1 in any case, which is how a
            // script reaches the state without an entry.
            if (auto *list = control<platform::ComboBox>(w, "Combo", n))
                QTest::keyClicks(list, "x");
            break;
        case 'd':
        case 'u':
            // Real key presses let the list move by itself, with one Click for each entry it
            // passes.
            if (auto *list = control<platform::ComboBox>(w, "Combo", n))
                QTest::keyClick(list, step.at(0) == 'd' ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
    }
}

// A control that is not found counts as not shown, on top of the failure that the lookup records.
bool shown(const Glavn &w, const char *name)
{
    const QWidget *found = fixture::control(w, QString::fromLatin1(name));
    return found && !found->isHidden();
}

} // namespace

// Lets the rows carry a Layout through QVariant; the type is the one from the unnamed namespace
// above.
Q_DECLARE_METATYPE(Layout)

class TestLayoutRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    // Scripts start from the state Form_Load leaves, UniSet-70, 840 and A3, and name only what
    // differs: the empty script already has a full layout to match.
    void rulesTable_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<Layout>("layout");
        const QList<int> ten = { 10, 10, 10, 10 };
        // clang-format off
        QTest::newRow("start-up UniSet-70 840 A3")   << ""          << newspaperA3(ten, 269, 420);
        QTest::newRow("UniSet-70 840 A2")            << "f1"        << newspaperA2(ten, 420, 578);
        QTest::newRow("UniSet-70 800 A2")            << "w1 f1"     << newspaperA2(ten, 400, 578);
        QTest::newRow("UniSet-70 700 A2")            << "w2 f1"     << newspaperA2(ten, 350, 578);
        QTest::newRow("UniSet-70 800 A3")            << "w1 f2"     << newspaperA3(ten, 269, 400);
        QTest::newRow("UniSet-70 700 A3")            << "w2 f2"     << newspaperA3(ten, 269, 350);
        // The format is picked first, so this row also shows that a press change applies the rules
        // to the format already chosen.
        QTest::newRow("RondoSet-170 840 A2")         << "f1 p1"     << newspaperA2({ 13, 13, 18, 18 }, 420, 594);
        QTest::newRow("RondoSet-170 840 A3")         << "p1"        << newspaperA3({ 10, 10, 13, 13 }, 269, 420);
        // Entering A4 selects Option3 and Option6, hence "36" without any option step.
        QTest::newRow("A4 first entry: rule 1")      << "f3"        << magazine(203, 272, false, 6615, 7560, "36");
        QTest::newRow("A4 glued: rule 2")            << "f3 o5"     << magazine(200, 272, false, 6615, 7560, "35");
        QTest::newRow("A4 pin holes stapled: rule 3") << "f3 o4"    << magazine(203, 280, true, 6615, 7560, "46");
        QTest::newRow("A4 pin holes glued: rule 4")  << "f3 o4 o5"  << magazine(200, 280, true, 6615, 7560, "45");
        QTest::newRow("A4 from A2 keeps XpB9 on the vertical strip") << "f1 f3" << magazine(203, 272, false, 8640, 4320, "36");
        QTest::newRow("A4 re-entered resets to rule 1") << "f3 o4 o5 f2 f3" << magazine(203, 272, false, 6615, 7560, "36");
        // The press does not change here; picking it again is enough to run the rules and undo o4.
        QTest::newRow("A4 by press pick resets to rule 1") << "f3 o4 p0" << magazine(203, 272, false, 6615, 7560, "36");
        // The frames are hidden again, but the glued choice made under A4 remains, so "35" is
        // still read back.
        QTest::newRow("A4 then A3: newspaper back") << "f3 o5 f2" << newspaperA3(ten, 269, 420, "35");
        QTest::newRow("A4 then RondoSet-170 A2")     << "f3 f1 p1"  << newspaperA2({ 13, 13, 18, 18 }, 420, 594, "36");
        // After w1 the A3 figures are 269 by 400. Typing sets the roll list to -1, so picking A2
        // switches the strip and moves XpB9 but has no roll to take figures from, and 269 and 400
        // stay.
        QTest::newRow("no roll width: figures stay") << "w1 t2 f1"  << newspaperA2(ten, 269, 400);
        // clang-format on
    }
    void rulesTable()
    {
        QFETCH(QString, script);
        QFETCH(Layout, layout);
        Glavn w;
        fixture::Messages messages;
        w.Form_Load();
        run(w, script);
        // A refusal leaves the schematic as it was, so a box here would mean the checks below look
        // at an earlier layout.
        QVERIFY(messages.calls.isEmpty());

        // The PDF margins are 10 in every layout, which is why the rows do not carry them.
        const QList<platform::Label *> margins = { w.Label11, w.Label15, w.Label16, w.Label20 };
        for (auto *label : margins)
            QCOMPARE(label->Caption(), QString("10"));
        const QList<platform::Label *> bands = { w.Label12, w.Label14, w.Label17, w.Label19 };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(bands[i]->Caption(), QString::number(layout.bands[i]));
        QCOMPARE(w.Label13->Caption(), QString::number(layout.width));
        QCOMPARE(w.Label18->Caption(), QString::number(layout.height));
        QCOMPARE(w.Label8->BackColor(), layout.trim);

        QCOMPARE(shown(w, "Label9"), layout.printable);
        QCOMPARE(shown(w, "Label26"), layout.vertical);
        QCOMPARE(shown(w, "Label2"), layout.horizontal);
        // Passing the name as the message tells which control of the group is out of step.
        for (const char *name :
             { "Line5", "Line6", "Line18", "Line20", "Label12", "Label14", "Label17", "Label19" })
            QVERIFY2(shown(w, name) == layout.bandGroup, name);
        for (const char *name : { "Label27", "XpB11", "Label28", "Label29", "Label30", "Line23", "Line24",
                                  "Line25", "Line26", "Line27", "Line28", "XpB10" })
            QVERIFY2(shown(w, name) == layout.samples, name);
        QCOMPARE(shown(w, "XpB9"), layout.pinButton);
        QCOMPARE(shown(w, "XpB8"), layout.xpb8);
        QCOMPARE(shown(w, "XpB2"), layout.xpb2);
        QCOMPARE(Glavn::leftTwips(w.XpB9), layout.pinLeft);
        QCOMPARE(Glavn::topTwips(w.XpB9), layout.pinTop);
        QCOMPARE(shown(w, "Frame2"), layout.frames);
        QCOMPARE(shown(w, "Frame3"), layout.frames);
        // Collects the numbers of the selected options in rising order, so one string checks both
        // groups at once. Options below 3 do not belong to the magazine choice and are not read.
        QString options;
        for (int n = 3; n <= 6; ++n)
            if (const auto *option = control<platform::OptionButton>(w, "Option", n); option && option->Value())
                options += QString::number(n);
        QCOMPARE(options, layout.options);
        // Never touched by any rule.
        for (const char *name : { "Label10", "Line1", "Line2", "Line3", "Line4", "Line7", "Line8", "Line15",
                                  "Line22", "XpB1", "XpB3", "XpB7" })
            QVERIFY2(shown(w, name), name);
    }

    // The messages column counts only the boxes raised by the action; a before script such as f0
    // is refused itself, and its box is not included.
    void refusals_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("messages");
        // clang-format off
        QTest::newRow("press change to RondoSet-170 with A1") << "f0"     << "p1" << 2;
        // A press change is expected to raise two boxes, while one pick of a roll or format raises
        // one.
        QTest::newRow("press change to RondoSet-170 with A4") << "f3 o4"  << "p1" << 2;
        QTest::newRow("press change to RondoSet-170 with A5") << "f4"     << "p1" << 2;
        QTest::newRow("press change to RondoSet-170 with A6") << "f5"     << "p1" << 2;
        // A refused format stays picked in the list, so each further arrow goes on from it: A3 to
        // A4, A5 and A6, with three boxes.
        QTest::newRow("RondoSet-170: arrows pass A4, A5, A6") << "p1"     << "d3 d3 d3" << 3;
        QTest::newRow("RondoSet-170: arrow to A1")            << "p1 f1"  << "u3" << 1;
        // A format list at -1 is refused with the same message as a format the press does not
        // print.
        QTest::newRow("RondoSet-170: no format entry")        << "p1 t3"  << "w0" << 1;
        QTest::newRow("UniSet-70 840: arrows pass A5, A6")    << "f3"     << "d3 d3" << 2;
        QTest::newRow("UniSet-70 840: A1")                    << "f1"     << "f0" << 1;
        QTest::newRow("UniSet-70: A4 on 800")                 << "w1"     << "f3" << 1;
        // The glued choice has to survive the refusal, since nothing but the two frames may
        // change.
        QTest::newRow("UniSet-70: A4 on 700, groups hidden")  << "f3 o5"  << "w2" << 1;
        QTest::newRow("UniSet-70: no format entry")           << "t3"     << "w1" << 1;
        // clang-format on
    }
    void refusals()
    {
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(int, messages);
        Glavn w;
        fixture::Messages recorder;
        w.Form_Load();
        run(w, before);
        const int earlier = int(recorder.calls.size());
        // A refusal may hide the magazine frames and must leave the rest of the schematic alone,
        // so the expected state is the one before the action with just these two values forced to
        // false. Where the frames were hidden already, this changes nothing.
        QVariantMap expected = fixture::snapshot(w);
        expected["Frame2.Visible"] = false;
        expected["Frame3.Visible"] = false;
        run(w, action);
        QCOMPARE(recorder.calls.size() - earlier, messages);
        // Skips the boxes of the before script, then holds each remaining one to the same text,
        // title and style.
        for (const auto &call : recorder.calls.mid(earlier)) {
            QCOMPARE(call.prompt, QString("Этот формат на печатной машине не печатается"));
            QCOMPARE(call.title, QString("Вы не правы"));
            QCOMPARE(call.style, 16);
        }
        QCOMPARE(fixture::differences(expected, fixture::snapshot(w)), QStringList());
    }

    // The refusal box never stands over magazine groups that no longer apply.
    void refusalHidesGroupsFirst()
    {
        Glavn w;
        fixture::Messages recorder;
        w.Form_Load();
        run(w, "f3");
        // Without this the test would pass on groups that had never been shown.
        QVERIFY(w.Frame2->Visible() && w.Frame3->Visible());
        QList<bool> groupsShownAtBox;
        // The frames must be read inside the handler: once run() has returned they are hidden
        // whichever came first, the box or the hiding.
        platform::setMessageBoxHandler([&](const platform::MessageCall &) {
            groupsShownAtBox << (w.Frame2->Visible() || w.Frame3->Visible());
        });
        run(w, "w1");
        // Comparing the whole list also requires exactly one box.
        QCOMPARE(groupsShownAtBox, QList<bool>({ false }));
    }

    // Typing leaves the list at -1 and runs nothing; rules applied later by
    // another list read that -1.
    void typingThenPicking_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("press typed, width picked") << "t1"
                                                   << "w1" << 0 << QStringList {};
        QTest::newRow("press typed, format picked") << "t1"
                                                    << "f1" << 0 << QStringList {};
        // The typed roll is -1, so A2 changes the strip and the button position and no figure. The
        // four keys are the full list of allowed changes.
        QTest::newRow("width typed, format A2 picked")
            << "t2"
            << "f1" << 0 << QStringList { "Label2.Visible", "Label26.Visible", "XpB9.Left", "XpB9.Top" };
        // The one box changes nothing in the snapshot, because the frames are already hidden at
        // start-up.
        QTest::newRow("format typed, width picked") << "t3"
                                                    << "w1" << 1 << QStringList {};
        QTest::newRow("press typed, roll option") << "t1"
                                                  << "o1" << 0 << QStringList {};
    }
    void typingThenPicking()
    {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(int, messages);
        QFETCH(QStringList, changed);
        Glavn w;
        fixture::Messages recorder;
        w.Form_Load();
        const QVariantMap start = fixture::snapshot(w);
        {
            // The trace lives only in this block: typing has to run no handler, while the pick
            // that follows is meant to run them.
            fixture::Trace trace(w);
            run(w, typed);
            QVERIFY(trace.calls.isEmpty());
        }
        // The digit of the typed step names the list, so "t2" checks Combo2.
        const auto *list = control<platform::ComboBox>(w, "Combo", typed.mid(1).toInt());
        QVERIFY(list);
        QCOMPARE(list->ListIndex(), -1);
        QCOMPARE(fixture::snapshot(w), start);
        run(w, then);
        QCOMPARE(int(recorder.calls.size()), messages);
        // List comparison is ordered, so a row names its keys in the order differences() returns
        // them.
        QCOMPARE(fixture::differences(start, fixture::snapshot(w)), changed);
    }
};

QTEST_MAIN(TestLayoutRules)
#include "tst_layout_rules.moc"
