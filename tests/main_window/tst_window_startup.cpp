// The window as first shown, the start-up cascade, the handler order of each
// user action, drawing and focus order, centring, and that every caption
// fits its control in the chosen fonts.

#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>

#include "../support/window_fixture.h"
#include "main_window/module1.h"
#include "platform/fonts.h"
#include "platform/line.h"

// Drives the real main window, Glavn, through Qt Test and checks what a user would see, press or
// hear read out. The window tests each build their own Glavn on the stack, and most call
// Form_Load() by hand, because the constructor alone does not run the start-up cascade. They then
// read controls directly, or through a fixture::Trace that lists the handlers in the order they
// ran. Slots ending in _data supply the rows for the slot of the same name. Tests that count
// pixels of the bitmap strike skip or stop early when fixture::fontsAreSound() says no.
class TestWindowStartup : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this slot once, before the first test function, so the set-up in it is in force
    // for every window built below.
    void initTestCase() { fixture::initApplication(); }
    // Runs after every test function and every data row. A window or message box still alive at
    // that point fails the test that left it, instead of disturbing focus or activation in the
    // next one.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void startUpTrace()
    {
        // The trace must exist before Form_Load() runs or the first calls would be missed.
        // Declared after the window, it is also destroyed before it.
        Glavn w;
        fixture::Trace trace(w);
        fixture::Messages messages;
        w.Form_Load();
        // The order is the contract: handlers read what earlier ones have set. From Option1_Click
        // on, the list is the same seven calls that a click on Option1 gives in
        // handlerOrder_data().
        const QStringList expected = {
            "Form_Load",     "Combo3_Click", "FormatIzd", // no press yet: nothing applies
            "Option1_Click", "Combo1_Click", "Combo2_Click", "FormatIzd",
            "VisibleMarka",  "FormatIzd",    "VisibleMarka",
        };
        QCOMPARE(trace.calls, expected);
        QVERIFY(messages.calls.isEmpty());
    }

    void startUpLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("Combo1") << "Combo1" << QStringList { "UniSet-70", "RondoSet-170" } << 0 << "UniSet-70";
        QTest::newRow("Combo2") << "Combo2" << QStringList { "840", "800", "700" } << 0 << "840";
        QTest::newRow("Combo3") << "Combo3"
                                << QStringList { "\u04101", "\u04102", "\u04103", "\u04104", "\u04105", "\u04106" }
                                << 2 << "\u04103";
    }
    void startUpLists()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, entries);
        QFETCH(int, index);
        QFETCH(QString, text);
        Glavn w;
        w.Form_Load();
        auto *combo = w.findChild<platform::ComboBox *>(list);
        QVERIFY(combo);
        QStringList actual;
        // The entries are read back one by one through the control's own zero-based List(), so a
        // missing, extra or reordered entry shows up in a single comparison.
        for (int i = 0; i < combo->ListCount(); ++i)
            actual << combo->List(i);
        QCOMPARE(actual, entries);
        QCOMPARE(combo->ListIndex(), index);
        QCOMPARE(combo->Text(), text);
    }

    void startUpState()
    {
        Glavn w;
        w.Form_Load();
        // Entry i belongs to Label(11 + i), so the list covers Label11 to Label20. The 269 at
        // index 2 is Label13, the same figure accessibility() expects to hear.
        const QStringList figures = { "10", "10", "269", "10", "10", "10", "10", "420", "10", "10" };
        for (int i = 0; i < 10; ++i) {
            const auto *label = fixture::control<platform::Label>(w, QString("Label%1").arg(11 + i));
            QVERIFY(label);
            QCOMPARE(label->Caption(), figures[i]);
        }
        QCOMPARE(w.Label8->BackColor(), 0x00C0FFC0u);
        QVERIFY(w.Option1->Value());
        QVERIFY(!w.Option2->Value());
        // The sheet option is disabled as well as off. handlerOrder() and focusOrder() depend on
        // this: clicks on it run nothing and Tab passes it by.
        QVERIFY(!w.Option2->isEnabled());
        // Nothing is chosen in the magazine groups at start-up. Option3 and Option6 become
        // selected only when the A4 format is picked.
        for (auto *option : { w.Option3, w.Option4, w.Option5, w.Option6 })
            QVERIFY(!option->Value());
        // Positions are compared in twips. At 15 twips a pixel, the scale used in centring(), 6615
        // and 7560 are pixel 441 and 504.
        QCOMPARE(Glavn::leftTwips(w.XpB9), 6615);
        QCOMPARE(Glavn::topTwips(w.XpB9), 7560);

        const QStringList shown = { "Label9",  "Label2",  "Line5",   "Line6",   "Line18", "Line20", "Label12",
                                    "Label14", "Label17", "Label19", "XpB1",    "XpB2",   "XpB3",   "XpB4",
                                    "XpB5",    "XpB6",    "XpB7",    "XpB8",    "XpB9",   "XpB12",  "XpB13",
                                    "XpB14",   "XpB15",   "Label7",  "Label10", "Label8", "Frame1" };
        const QStringList hidden = { "Label26", "Label27", "Label28", "Label29", "Label30",
                                     "Line23",  "Line24",  "Line25",  "Line26",  "Line27",
                                     "Line28",  "XpB10",   "XpB11",   "Frame2",  "Frame3" };
        // Both lists go through one loop: a name in the hidden list must be hidden, any other must
        // not. A control that is added to the window is not checked until its name is put in one
        // of the lists.
        for (const QString &name : shown + hidden) {
            const QWidget *control = fixture::control(w, name);
            QVERIFY(control);
            // The window is never shown here, so isVisible() would be false for every control.
            // isHidden() tells whether the control itself was hidden, whatever the state of its
            // parent.
            QVERIFY2(control->isHidden() == hidden.contains(name), qPrintable(name));
        }
    }

    void focusOnCombo1WhenShown()
    {
        Glavn w;
        w.Form_Load();
        w.show();
        // QApplication::focusWidget() is null until a window of the application is active, so
        // waiting for exposure alone would not be enough here.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Combo1));
    }

    void handlerOrder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        // An action is a verb and an object name separated by one space. The prefix "A4 then "
        // asks handlerOrder() to select the A4 format before it starts recording.
        QTest::newRow("selects the roll option")
            << "click Option1" << QStringList { "Option1_Click", "Combo1_Click", "Combo2_Click", "FormatIzd",
                                                "VisibleMarka",  "FormatIzd",    "VisibleMarka" };
        QTest::newRow("picks a press") << "down Combo1"
                                       << QStringList { "Combo1_Click", "Combo2_Click", "FormatIzd", "FormatIzd" };
        QTest::newRow("picks a width") << "down Combo2"
                                       << QStringList { "Combo2_Click", "FormatIzd", "VisibleMarka" };
        // One key press sets off the whole chain: the format handler selects Option3 and then
        // Option6, and each of these runs A4Print again, so it appears three times.
        QTest::newRow("picks a format (A4 magazine)")
            << "down Combo3" << QStringList { "Combo3_Click",  "FormatIzd", "A4Print",       "VisibleMarka",
                                              "Option3_Click", "A4Print",   "Option6_Click", "A4Print" };
        QTest::newRow("picks a magazine type")
            << "A4 then click Option4" << QStringList { "Option4_Click", "A4Print" };
        QTest::newRow("picks a binding") << "A4 then click Option5" << QStringList { "Option5_Click", "A4Print" };
        // An empty list is a real expectation: typing a letter into a list must neither change the
        // selection nor run a handler.
        QTest::newRow("types into a list") << "type Combo3" << QStringList {};
        QTest::newRow("clicks the sheet option") << "click Option2" << QStringList {};
        QTest::newRow("clicks the sheet option's text") << "click Label3" << QStringList {};
    }
    void handlerOrder()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        Glavn w;
        fixture::Messages messages;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (action.startsWith("A4 then")) {
            // Done before the trace is created, so the cascade of this preparation stays out of
            // the recorded calls.
            w.Combo3->setListIndex(3);
            // Drops the eight characters of "A4 then ", so "A4 then click Option4" becomes "click
            // Option4" and is parsed like the other actions.
            action = action.mid(8);
        }
        fixture::Trace trace(w);
        const QString verb = action.section(' ', 0, 0);
        // The target is looked up by object name at any depth, which also finds options that sit
        // inside a frame.
        QWidget *target = w.findChild<QWidget *>(action.section(' ', 1, 1));
        QVERIFY(target);
        // A verb that matches no branch does nothing, and a row that expects no calls would then
        // pass without testing anything. Check the spelling when adding one.
        if (verb == "click")
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() / 2, target->height() / 2));
        else if (verb == "down")
            QTest::keyClick(target, Qt::Key_Down);
        else if (verb == "type")
            QTest::keyClicks(target, "x");
        QCOMPARE(trace.calls, expected);
        QVERIFY(messages.calls.isEmpty());
    }

    void centring_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        // At 15 twips a pixel the screen is 15360 by 10590 twips. Left is (15360 - 10530) / 2 =
        // 2415; top is (10590 - 9105) / 2 = 742.5, which goes to the even 742.
        QTest::newRow("1024x706, half to even down") << QSize(1024, 706) << QSize(10530, 9105) << 2415 << 742;
        // Only the height differs: (10590 - 9075) / 2 = 757.5 goes up to the even 758. Together
        // with the row above, this rules out both plain truncation and always rounding halves up.
        QTest::newRow("half to even up") << QSize(1024, 706) << QSize(10530, 9075) << 2415 << 758;
        // A window larger than the screen gets a negative place and is not clamped to 0: (9600 -
        // 10530) / 2 = -465, and (7200 - 9105) / 2 = -952.5 goes to the even -952.
        QTest::newRow("larger than the screen") << QSize(640, 480) << QSize(10530, 9105) << -465 << -952;
    }
    void centring()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(int, left);
        QFETCH(int, top);
        // The calculation takes plain numbers, so the rows do not depend on the screen the tests
        // run on. The screen is in pixels, the window in twips, and the last two arguments are the
        // twips per pixel.
        const auto place = Module1::centredPlace(screen.width(), screen.height(), window.width(), window.height(),
                                                 15.0, 15.0);
        QCOMPARE(place.left, left);
        QCOMPARE(place.top, top);
    }

    void drawingOrder()
    {
        Glavn w;
        // This list is the order in which the constructor must create the controls. Form_Load() is
        // not called, so nothing but construction can have shaped it.
        QStringList expected = { "Label7",  "Label11", "Label12", "Label13", "Label14", "Label15",
                                 "Label10", "Label4",  "Label5",  "Label6",  "Label8",  "Label9" };
        for (int i = 1; i <= 22; ++i)
            expected << QString("Line%1").arg(i);
        expected << "Label16"
                 << "Label17"
                 << "Label18"
                 << "Label19"
                 << "Label20"
                 << "Label21"
                 << "Label2"
                 << "Label26"
                 << "Label27"
                 << "Label28";
        for (int i = 23; i <= 28; ++i)
            expected << QString("Line%1").arg(i);
        expected << "Label29"
                 << "Label30"
                 << "Label44"
                 << "Label31"
                 << "Label32";

        // Siblings stack in creation order: drawn elements first, bottom up,
        // then every child window above them.
        QStringList children;
        for (QObject *child : w.children())
            if (child->isWidgetType())
                children << child->objectName();
        // The front of the child list must match exactly; the loop after it then makes sure that
        // no label or line was created late, among the child windows that lie above.
        QCOMPARE(children.mid(0, expected.size()), expected);
        for (const QString &name : children.mid(expected.size()))
            QVERIFY2(!name.startsWith("Label") && !name.startsWith("Line"), qPrintable(name));
    }

    void focusOrder()
    {
        Glavn w;
        w.Form_Load();
        // Without this step Option3 and Option6 would be neither shown nor selected, and the walk
        // would miss both magazine groups.
        w.Combo3->setListIndex(3); // shows the magazine groups
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QStringList order = { "Combo1",  "Combo2",  "XpB1",    "XpB2",    "XpB3",    "XpB4",
                                    "XpB5",    "XpB6",    "XpB7",    "XpB8",    "XpB9",    "Combo3",
                                    "Option2", "Option1", "Option4", "Option3", "Option6", "Option5",
                                    "XpB10",   "XpB11",   "XpB14",   "XpB15",   "XpB12",   "XpB13" };
        // Of each group the keyboard reaches only the selected option; the
        // disabled sheet option never.
        const QStringList unreachable = { "Option2", "Option4", "Option5" };
        QStringList expected;
        for (const QString &name : order) {
            const QWidget *control = fixture::control(w, name);
            QVERIFY(control);
            // The full order is cut down to what Tab can reach in the window's present state, so
            // hidden buttons drop out without a second list to maintain.
            if (!unreachable.contains(name) && control->isVisible() && (control->focusPolicy() & Qt::TabFocus))
                expected << name;
        }
        // The expected list is built from the window itself, so a group that wrongly stayed hidden
        // would vanish from both sides of the comparison. This check prevents that.
        QVERIFY(expected.contains("Option1") && expected.contains("Option3") && expected.contains("Option6"));
        QStringList forward;
        for (int i = 0; i < expected.size(); ++i) {
            // The name is noted before Tab is pressed, so the first entry is the control that had
            // focus when the window opened. After as many presses as there are entries, the focus
            // must be back at the start.
            forward << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(forward, expected);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Combo1)); // wraps round
        // One step back from the first control must reach the last, which shows that the chain is
        // closed in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected.last());
        for (auto *control : { static_cast<QWidget *>(w.Label4), static_cast<QWidget *>(w.Line7),
                               static_cast<QWidget *>(w.Frame1) })
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }

    // The strips wrap as drawn, each advance one pixel wider than the regular
    // strike (4 pixels a character): the vertical strip is a column of all
    // eleven stops; the horizontal one shows a row of the first nine inside
    // its 307 pixels, the last two go to a line below its height.
    void pinHoleTexts_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<int>>("runs");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("stopsPerRow");
        QTest::newRow("Label26 column") << "Label26" << QList<int> { 5, 8, 8, 9, 10, 4, 8, 8, 11, 4 } << 11 << 1;
        // The first nine stops and the eight runs between them make 9 + 64 = 73 characters, or 292
        // pixels at 4 each, which fits in 307. The next run of 13 and its stop would need 56 more,
        // 348 in all, so the row breaks there.
        QTest::newRow("Label2 row") << "Label2" << QList<int> { 6, 8, 8, 9, 11, 4, 9, 9, 13, 4 } << 1 << 9;
    }
    void pinHoleTexts()
    {
        if (!fixture::fontsAreSound())
            QSKIP("The stops are counted in the bitmap strike");
        QFETCH(QString, label);
        QFETCH(QList<int>, runs);
        QFETCH(int, rows);
        QFETCH(int, stopsPerRow);
        Glavn w;
        const auto *strip = fixture::control<platform::Label>(w, label);
        QVERIFY(strip);
        // The caption is rebuilt from the run lengths: a stop, then for each run that many spaces
        // and another stop, and one trailing space. Ten runs thus give eleven stops.
        QString expected = ".";
        for (int run : runs)
            expected += QString(run, ' ') + '.';
        expected += ' ';
        QCOMPARE(strip->Caption(), expected);
        const QFontMetrics m(platform::drawnFont(strip->font()));
        const QStringList lines = strip->shownLines();
        // Counts only the lines that fit completely within the control's height. Lines that wrap
        // below it are part of shownLines() but are not seen.
        const int inside = std::min<int>(int(lines.size()), strip->height() / m.height());
        QCOMPARE(inside, rows);
        for (int i = 0; i < inside; ++i) {
            QCOMPARE(lines[i].count('.'), stopsPerRow);
            // Spaces at a line break must not be carried to either end of a line; a leading one
            // would shift the stops out of their places.
            QVERIFY(lines[i].startsWith('.') && lines[i].endsWith('.'));
            QVERIFY(m.horizontalAdvance(lines[i]) <= strip->width());
        }
        // Counted over all lines, including those below the visible height, so wrapping may move a
        // stop out of sight but may not lose one.
        QCOMPARE(lines.join(QString()).count('.'), 11);
    }

    // The horizontal strip as painted: one row of nine overstruck stops,
    // nothing below the row.
    void pinHoleRowPainted()
    {
        if (!fixture::fontsAreSound())
            QSKIP("The stops are counted in the bitmap strike");
        Glavn w;
        w.Form_Load();
        // The label is rendered off screen, so the window need not be shown. The fixed 32-bit
        // format makes pixel values directly comparable.
        const QImage image = w.Label2->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The top right pixel stands for the background, so the test needs the caption to leave
        // that corner unpainted.
        const QRgb back = image.pixel(image.width() - 1, 0);
        QList<int> inkRows;
        QList<int> runWidths;
        // Rows are scanned from the top and each is noted once, so the first and last entries are
        // the upper and lower edge of the ink.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != back && !inkRows.contains(y))
                    inkRows << y;
        QVERIFY(!inkRows.isEmpty());
        const int row = inkRows.first();
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, row) == back)
                continue;
            // A pixel whose left neighbour is also ink widens the current run; otherwise a new run
            // begins. The list cannot be empty when last() is called, because that neighbour has
            // already opened a run.
            if (x > 0 && image.pixel(x - 1, row) != back)
                ++runWidths.last();
            else
                runWidths << 1;
        }
        QCOMPARE(runWidths.size(), 9);
        for (int width : runWidths)
            QCOMPARE(width, 2); // the one-pixel stop and its overstrike
        // All ink lies within three neighbouring pixel rows. A second line of stops would start a
        // full line height lower and break this.
        QVERIFY(inkRows.last() - inkRows.first() < 3);
    }

    // Nothing that fits in "MS Sans Serif" 8.25 pt may wrap or clip, nor in
    // the faces that replace it when its file, or Tahoma's, is not sound.
    void captionsFit()
    {
        Glavn w;
        w.Form_Load();
        // Labels allowed more than one line: Label31 has exactly two, as checked after the loop,
        // while Label26 is the column of eleven stops. Both must still fit their height.
        const QStringList twoLines = { "Label31", "Label26" };
        for (auto *label : w.findChildren<platform::Label *>()) {
            if (label->Caption().isEmpty())
                continue;
            const QFontMetrics m(platform::drawnFont(label->font()));
            const QStringList lines = label->shownLines();
            // The horizontal strip's last stops fall below its one line.
            const bool clipped = label == w.Label2;
            if (!clipped)
                QVERIFY2(lines.size() * m.height() <= label->height(), qPrintable(label->objectName()));
            // The width is checked for Label2 too; it is excused only from the height and
            // single-line checks.
            for (const QString &line : lines)
                QVERIFY2(m.horizontalAdvance(line) <= label->width(), qPrintable(label->objectName()));
            if (!twoLines.contains(label->objectName()) && !clipped)
                QVERIFY2(lines.size() == 1, qPrintable(label->objectName()));
        }
        QCOMPARE(w.Label31->shownLines().size(), 2);
        for (auto *frame : w.findChildren<platform::Frame *>()) {
            const QFontMetrics m(platform::drawnFont(frame->font()));
            // The title starts 8 pixels in and needs as much room after it.
            QVERIFY2(8 + m.horizontalAdvance(frame->Caption()) + 8 <= frame->width(),
                     qPrintable(frame->objectName()));
        }
        for (auto *option : w.findChildren<platform::OptionButton *>()) {
            QStyleOptionButton opt;
            opt.initFrom(option);
            // The mark and the gap are asked of the current style, since styles draw them in
            // different sizes. An option with an empty caption needs room for the mark alone.
            const int mark = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, option);
            const int gap = option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, option);
            const QFontMetrics m(option->font());
            const int text = option->Caption().isEmpty() ? 0 : gap + m.horizontalAdvance(option->Caption());
            QVERIFY2(mark + text <= option->width(), qPrintable(option->objectName()));
            QVERIFY2(option->Caption().isEmpty() || m.height() <= option->height(),
                     qPrintable(option->objectName()));
        }
        for (auto *button : w.findChildren<XpB *>()) {
            // Buttons are measured in the regular face, with 4 pixels to spare across the width.
            const QFontMetrics m(platform::font(platform::FontKind::Regular));
            QVERIFY2(m.horizontalAdvance(button->Caption()) + 4 <= button->width(),
                     qPrintable(button->objectName()));
        }
        QVERIFY(!platform::isOverstruck(w.Label21->font()));
        QVERIFY(!platform::isOverstruck(w.Label28->font()));
        // QFontInfo describes the font that was actually matched, not the one requested, so this
        // fails if no bold face could be found.
        QVERIFY(QFontInfo(w.Label28->font()).bold());
        // Returns instead of skipping: the checks above hold for the replacement faces too and
        // should count as passed. Those below are true only of the bitmap strike.
        if (!fixture::fontsAreSound())
            return;
        // The regular face is the bitmap strike the window was laid out for.
        QCOMPARE(QFontMetrics(w.Label21->font()).horizontalAdvance(w.Label21->Caption()), 90);
        // Bold window text is the strike overstruck; the big "M" a bold face.
        for (QWidget *bold :
             std::initializer_list<QWidget *> { w.Label5, w.Label6, w.Label32, w.Label31, w.Label44, w.Label26,
                                                w.Label2, w.Frame1, w.Frame2, w.Frame3 })
            QVERIFY2(platform::isOverstruck(bold->font()), qPrintable(bold->objectName()));
    }

    void accessibility()
    {
        Glavn w;
        w.Form_Load();
        w.show();
        // The invisible state read below depends on the window being on screen, so it has to be
        // exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAccessibleInterface *figure = QAccessible::queryAccessibleInterface(w.Label13);
        QCOMPARE(figure->role(), QAccessible::StaticText);
        // A figure is read with its role, then its current value.
        QCOMPARE(figure->text(QAccessible::Name), QString("Ширина: 269"));
        QVERIFY(!figure->state().invisible);
        QVERIFY(QAccessible::queryAccessibleInterface(w.Label26)->state().invisible);

        QAccessibleInterface *press = QAccessible::queryAccessibleInterface(w.Combo1);
        QCOMPARE(press->role(), QAccessible::ComboBox);
        QCOMPARE(press->text(QAccessible::Value), QString("UniSet-70"));

        // The width and format lists are labelled by the captions above them.
        for (auto [list, caption] : { std::pair { w.Combo2, w.Label4 }, std::pair { w.Combo3, w.Label21 } }) {
            // Asks for the objects that act as label of the list. Exactly one is allowed, so a
            // second caption tied to the same list would fail as well.
            const auto labels = QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->object(), static_cast<QObject *>(caption));
        }

        QAccessibleInterface *roll = QAccessible::queryAccessibleInterface(w.Option1);
        QCOMPARE(roll->role(), QAccessible::RadioButton);
        QCOMPARE(roll->text(QAccessible::Name), QString("Ролевые"));
        QVERIFY(roll->state().checked);
        QVERIFY(QAccessible::queryAccessibleInterface(w.Option2)->state().disabled);
        QCOMPARE(QAccessible::queryAccessibleInterface(w.Frame1)->text(QAccessible::Name),
                 QString("Виды печатных машин:"));
        QVERIFY(QAccessible::queryAccessibleInterface(w.Frame2)->state().invisible);
        // From here on the A4 state is checked: the cascade selects Option6 but not Option5,
        // brings the option into view and changes the width figure from 269 to 203.
        w.Combo3->setListIndex(3);
        QAccessibleInterface *stapled = QAccessible::queryAccessibleInterface(w.Option6);
        QCOMPARE(stapled->role(), QAccessible::RadioButton);
        QCOMPARE(stapled->text(QAccessible::Name), QString("На скрепку"));
        QVERIFY(stapled->state().checked && !stapled->state().invisible);
        QVERIFY(!QAccessible::queryAccessibleInterface(w.Option5)->state().checked);
        QVERIFY(QAccessible::queryAccessibleInterface(w.Label13)->text(QAccessible::Name).endsWith("203"));
    }

    // Drawn lines are not reported to screen readers; every other control
    // of the window is, once, at an index that leads back to it.
    void linesNotReported()
    {
        Glavn w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w);
        QSet<QObject *> reported;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface *child = window->child(i);
            QVERIFY(child);
            QVERIFY2(!qobject_cast<platform::Line *>(child->object()), qPrintable(child->object()->objectName()));
            // Index and child must lead to each other. A child listed twice would fail here at its
            // second index, since indexOfChild() can return only one.
            QCOMPARE(window->indexOfChild(child), i);
            QCOMPARE(child->parent()->object(), static_cast<QObject *>(&w));
            reported << child->object();
        }
        // Only direct children are compared, because controls inside a frame belong to that
        // frame's own interface and not to the window's.
        const QList<QWidget *> children = w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        int lines = 0;
        for (QWidget *child : children) {
            if (qobject_cast<platform::Line *>(child))
                ++lines;
            else
                QVERIFY2(reported.contains(child), qPrintable(child->objectName()));
        }
        QCOMPARE(lines, 28);
        // Every control that is not a line was found above; with the count equal as well, the
        // window cannot report anything beyond them.
        QCOMPARE(window->childCount(), int(children.size()) - 28);
        QAccessibleInterface *line = QAccessible::queryAccessibleInterface(w.Line7);
        // A line asked for directly still has an interface with a fitting role; it is only left
        // out of the window's list, hence the index -1.
        QCOMPARE(line->role(), QAccessible::Separator);
        QCOMPARE(window->indexOfChild(line), -1);
        // childAt() works in screen coordinates, while geometry() is relative to the window. A
        // null answer is accepted, as nothing else need lie at that point.
        const QPoint onLine = w.mapToGlobal(w.Line7->geometry().center());
        QAccessibleInterface *hit = window->childAt(onLine.x(), onLine.y());
        QVERIFY(!hit || hit->object() != w.Line7);
    }
};

// Supplies main(), which creates the application object and runs the slots. The .moc include after
// it is needed because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWindowStartup)
#include "tst_window_startup.moc"
