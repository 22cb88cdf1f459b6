// The window toolkit layer against the behaviour the window relies on:
// word wrap, list selection semantics and option groups.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "../support/window_fixture.h"
#include "platform/combo_box.h"
#include "platform/fonts.h"
#include "platform/frame.h"
#include "platform/label.h"
#include "platform/option_button.h"
#include "platform/text_layout.h"
#include "platform/text_wrap.h"

namespace {
// A window with the list under test and a second one that takes the focus from it. The window is
// the parent of both and deletes them, so the pointers here own nothing.
struct Host {
    QWidget window;
    platform::ComboBox *combo;
    // Target of the "leave" step; it stays empty and its clicks are not counted.
    platform::ComboBox *other;
    int clicks = 0;
    Host()
    {
        window.resize(300, 100);
        combo = new platform::ComboBox(&window, "combo", { 0, 0, 1500, 315 },
                                       platform::font(platform::FontKind::Regular));
        other = new platform::ComboBox(&window, "other", { 0, 600, 1500, 315 },
                                       platform::font(platform::FontKind::Regular));
        // Connected before the entries are added, so a Click raised by AddItem would be counted;
        // the first row of listSelection expects 0.
        QObject::connect(combo, &platform::ComboBox::Click, [this] { ++clicks; });
        // Positions 0, 1 and 2, which the steps set0 to set2 and pick0 to pick2 refer to.
        for (const char *entry : { "840", "800", "700" })
            combo->AddItem(entry);
    }
};
} // namespace

class TestWindowControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }
    // Windows here live on the stack of each test, so one still present after a row has leaked.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    // One rule for labels and button captions: the same cases through the
    // wrapping itself, a label and a button's text layout.
    void wordWrap_data()
    {
        QTest::addColumn<QString>("text");
        // The tests multiply this by the 3 pixels of a space: ". . ." is five characters, 15
        // pixels, and fits exactly in a width of 5.
        QTest::addColumn<int>("widthInSpaces");
        QTest::addColumn<QStringList>("lines");
        // The regular face: every space and stop is 3 pixels wide, a letter a at most 6.
        QTest::newRow("fits") << ". . ." << 5 << QStringList { ". . ." };
        // The text needs 15 pixels and gets 12, so it breaks, and all three spaces go with the
        // break instead of starting the next line.
        QTest::newRow("breaks at a space, swallowing it") << ".   ." << 4 << QStringList { ".", "." };
        QTest::newRow("a run of spaces at a break swallowed whole")
            << "aa   bb" << 4 << QStringList { "aa", "bb" };
        // A width of 9 pixels holds ". ." exactly; the spaces after it neither count towards the
        // width nor open a new line.
        QTest::newRow("trailing spaces swallowed") << ". .   " << 3 << QStringList { ". ." };
        QTest::newRow("leading spaces kept") << "  . ." << 10 << QStringList { "  . ." };
        // The middle word is 12 pixels in a width of 9. It is not split but put on a line of its
        // own, running over the edge.
        QTest::newRow("a long word stands alone") << ". .... ." << 3 << QStringList { ".", "....", "." };
        QTest::newRow("line feed breaks") << ".\n." << 10 << QStringList { ".", "." };
        QTest::newRow("an empty line stays") << ".\n\n." << 10 << QStringList { ".", "", "." };
        // Even a width of 0 has to make progress: each line takes at least one word.
        QTest::newRow("narrower than one stop") << ".  ." << 0 << QStringList { ".", "." };
        // Together with the next row this fixes an edge case: no text gives no line at all, while
        // spaces alone give one line with nothing on it.
        QTest::newRow("empty text: no line") << "" << 10 << QStringList {};
        QTest::newRow("only spaces: one empty line") << "   " << 10 << QStringList { "" };
    }
    void wordWrap()
    {
        QFETCH(QString, text);
        QFETCH(int, widthInSpaces);
        QFETCH(QStringList, lines);
        const QFontMetrics m(platform::font(platform::FontKind::Regular));
        // The rows count on this width. With another font the break points would shift, and this
        // check fails first and shows the cause.
        QCOMPARE(m.horizontalAdvance(u' '), 3);
        QCOMPARE(platform::wrapText(text, m, widthInSpaces * 3), lines);
    }
    void labelWrap_data() { wordWrap_data(); }
    void labelWrap()
    {
        QFETCH(QString, text);
        QFETCH(int, widthInSpaces);
        QFETCH(QStringList, lines);
        QWidget form;
        platform::Label label(&form, "label", { 0, 0, 1500, 1500 }, text, 0x00FFFFFF, 0,
                              platform::font(platform::FontKind::Regular), false);
        // The label is built wide and then narrowed, so the lines must follow the current width
        // and not the one given at construction.
        label.resize(widthInSpaces * 3, label.height());
        QCOMPARE(label.shownLines(), lines);
    }
    void captionWrap_data() { wordWrap_data(); }
    void captionWrap()
    {
        QFETCH(QString, text);
        QFETCH(int, widthInSpaces);
        QFETCH(QStringList, lines);
        // Only a surface to measure text on; nothing of it is compared.
        const QImage surface(100, 40, QImage::Format_RGB32);
        // No parameters are passed, so no margin narrows the text and the width is the same one
        // that wrapText gets. Centring places the lines and must not alter where they break.
        const platform::TextLayout &layout = platform::textLayout(
            surface, platform::font(platform::FontKind::Regular), text, widthInSpaces * 3,
            platform::DT_WORDBREAK | platform::DT_CENTER, nullptr);
        QCOMPARE(layout.lines, lines);
    }

    // No caption of the window is empty or holds a run of spaces, so every
    // break of its lines takes one space: the captions wrap as words always
    // did and the buttons look as they always have.
    void windowCaptionsWrapAtSingleSpaces()
    {
        Glavn w;
        const QList<XpB *> buttons = w.findChildren<XpB *>();
        // Without a fixed count, a search that found fewer buttons would let the loop pass with
        // captions unchecked.
        QCOMPARE(buttons.size(), 15);
        for (const XpB *button : buttons) {
            const QString caption = button->Caption();
            // simplified() trims the ends and turns each run of white space, line feeds included,
            // into one space, so equality rules all of these out.
            QVERIFY2(!caption.isEmpty() && caption.simplified() == caption, qPrintable(button->objectName()));
            // As the button measures it: inside its 4-pixel margin, one average character in.
            platform::DrawTextParams params;
            // Subtracts the margin on both sides, 2 * 4 = 8.
            const platform::TextLayout &layout = platform::textLayout(
                button->surface(), button->font(), caption, button->width() - 8,
                platform::DT_WORDBREAK | platform::DT_CENTER, &params);
            // An access key's "&" is drawn as the underline of its letter.
            QString drawn = caption;
            // The doubled sign stands for a real "&" and is set aside as \x01 before single ones
            // are removed, then put back: "A && &B" becomes "A & B". Removing first would lose
            // both.
            drawn.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
            // Joining with one space gives the caption back only if each break swallowed exactly
            // one.
            QCOMPARE(layout.lines.join(u' '), drawn);
        }
    }

    // Steps run from left to right on a new list of 840, 800 and 700. The clicks column counts
    // every step, including the set that prepares the row.
    void listSelection_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clicks");
        QTest::newRow("adding to an empty list selects nothing") << "" << -1 << "" << 0;
        QTest::newRow("code sets the entry: one Click") << "set1" << 1 << "800" << 1;
        QTest::newRow("code sets the same entry again: Click again") << "set1 set1" << 1 << "800" << 2;
        // The one Click comes from set1; clear adds none.
        QTest::newRow("clearing raises nothing") << "set1 clear" << -1 << "" << 1;
        QTest::newRow("adding keeps the selection") << "set1 add" << 1 << "800" << 1;
        // The typed 5 goes behind the entry's text, 840 to 8405, and the one Click belongs to
        // set0.
        QTest::newRow("typing: -1, no Click, text kept") << "set0 type:5" << -1 << "8405" << 1;
        // Text equal to an entry is still typed text: Enter does not turn it into a pick, and the
        // position stays -1.
        QTest::newRow("typing an entry's text then Enter") << "set0 selectall type:700 enter" << -1 << "700" << 1;
        QTest::newRow("typing an entry's text then leaving")
            << "set0 selectall type:700 leave" << -1 << "700" << 1;
        QTest::newRow("typing never inserts") << "type:9 enter leave" << -1 << "9" << 0;
        // One Click from set0 and one for each arrow make 3.
        QTest::newRow("arrow down: one Click per entry") << "set0 down down" << 2 << "700" << 3;
        // At the end of the list the arrow moves nothing and raises nothing, so the count stays at
        // the 1 from set2.
        QTest::newRow("arrow down at the last entry") << "set2 down" << 2 << "700" << 1;
        QTest::newRow("arrow up at the first entry") << "set0 up" << 0 << "840" << 1;
        // From -1 the arrow moves to position 0, not past it.
        QTest::newRow("arrow after typing selects the first") << "type:x down" << 0 << "840" << 1;
        QTest::newRow("mouse pick") << "pick2" << 2 << "700" << 1;
        QTest::newRow("mouse pick after typing") << "type:x pick0" << 0 << "840" << 1;
        QTest::newRow("Alt+letter types nothing") << "set1 alt:п alt:c" << 1 << "800" << 1;
    }
    void listSelection()
    {
        QFETCH(QString, steps);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, clicks);
        Host host;
        host.window.show();
        // Key and focus steps need an active window; without the wait they could be sent before it
        // takes input.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.combo->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return host.combo->hasFocus(); }));
        for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
            // The order of these tests is harmless to "selectall", which begins with "sel" and not
            // "set". The rest of the step is the position, so set2 gives 2.
            if (step.startsWith("set"))
                host.combo->setListIndex(step.mid(3).toInt());
            else if (step == "clear")
                host.combo->Clear();
            else if (step == "add")
                host.combo->AddItem("600");
            else if (step == "selectall")
                host.combo->lineEdit()->selectAll();
            else if (step.startsWith("type:"))
                QTest::keyClicks(host.combo, step.mid(5));
            else if (step.startsWith("alt:")) {
                // Built by hand so that it carries the letter as text together with Alt and no key
                // code, which also works for a Cyrillic letter; the list must not take that text
                // as typing.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::AltModifier, step.mid(4));
                QApplication::sendEvent(host.combo, &press);
            } else if (step == "enter")
                QTest::keyClick(host.combo, Qt::Key_Return);
            else if (step == "leave") {
                // Waiting for the other list to have the focus makes sure that whatever leaving
                // triggers has happened before the checks.
                host.other->setFocus();
                QVERIFY(QTest::qWaitFor([&] { return host.other->hasFocus(); }));
            } else if (step == "down")
                QTest::keyClick(host.combo, Qt::Key_Down);
            else if (step == "up")
                QTest::keyClick(host.combo, Qt::Key_Up);
            else if (step.startsWith("pick"))
                emit host.combo->activated(step.mid(4).toInt()); // as the drop-down list does
        }
        QCOMPARE(host.combo->ListIndex(), index);
        QCOMPARE(host.combo->Text(), text);
        QCOMPARE(host.clicks, clicks);
        // Derived from the steps: nothing left after clear, one more than the three after add. In
        // the other rows a count of 3 shows that typing, Enter and leaving insert no entry.
        const int entries = steps.contains("clear") ? 0 : steps.contains("add") ? 4 : 3;
        QCOMPARE(host.combo->ListCount(), entries);
    }

    // A step is a verb and the option it is sent to. In "set:a down:a" the key goes to a, although
    // b is the one selected afterwards.
    void optionGroup_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("selected"); // "a", "b" or "" for none
        QTest::addColumn<QString>("clicks"); // the options' Click events, in order
        QTest::newRow("code selects: Click") << "set:a"
                                             << "a"
                                             << "a";
        QTest::newRow("selecting one clears the other, which raises nothing") << "set:a set:b"
                                                                              << "b"
                                                                              << "ab";
        // As with the lists, setting what is already set raises Click again, so code that assigns
        // a value can run the handlers twice.
        QTest::newRow("selecting the selected one raises Click again") << "set:a set:a"
                                                                       << "a"
                                                                       << "aa";
        QTest::newRow("code clears: nothing raised") << "set:a clear:a"
                                                     << ""
                                                     << "a";
        QTest::newRow("user click selects") << "click:b"
                                            << "b"
                                            << "b";
        QTest::newRow("user click never clears") << "set:b click:b"
                                                 << "b"
                                                 << "bb";
        QTest::newRow("space selects") << "space:a"
                                       << "a"
                                       << "a";
        QTest::newRow("arrow moves within the group") << "set:a down:a"
                                                      << "b"
                                                      << "ab";
        QTest::newRow("disabled: click does nothing") << "disable:b click:b"
                                                      << ""
                                                      << "";
        // With b disabled the arrow finds no other option to move to, so a stays selected and no
        // second Click follows.
        QTest::newRow("disabled: arrow skips it") << "disable:b set:a down:a"
                                                  << "a"
                                                  << "a";
    }
    void optionGroup()
    {
        QFETCH(QString, steps);
        QFETCH(QString, selected);
        QFETCH(QString, clicks);
        QWidget window;
        window.resize(300, 200);
        // The common frame is what makes a and b one group; selecting one clears the other.
        auto *frame = new platform::Frame(&window, "frame", { 0, 0, 3000, 1500 }, "Group",
                                          platform::font(platform::FontKind::Bold));
        auto *a = new platform::OptionButton(frame, "a", { 200, 300, 1500, 195 }, "A",
                                             platform::font(platform::FontKind::Regular));
        auto *b = new platform::OptionButton(frame, "b", { 200, 600, 1500, 195 }, "B",
                                             platform::font(platform::FontKind::Regular));
        QString raised;
        // Each option adds its letter, so one string records both the number and the order of the
        // events: "ab" is a Click of a, then one of b.
        QObject::connect(a, &platform::OptionButton::Click, [&] { raised += 'a'; });
        QObject::connect(b, &platform::OptionButton::Click, [&] { raised += 'b'; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
            // The last character names the option; the part before the colon is the verb.
            auto *option = step.endsWith('a') ? a : b;
            const QString verb = step.section(':', 0, 0);
            if (verb == "set")
                option->setValue(true);
            else if (verb == "clear")
                option->setValue(false);
            else if (verb == "click")
                QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            else if (verb == "space")
                QTest::keyClick(option, Qt::Key_Space);
            else if (verb == "down")
                QTest::keyClick(option, Qt::Key_Down);
            else if (verb == "disable")
                option->setEnabled(false);
        }
        // An empty expected name makes both comparisons require false, which covers the rows where
        // nothing is selected.
        QCOMPARE(a->Value(), selected == "a");
        QCOMPARE(b->Value(), selected == "b");
        QCOMPARE(raised, clicks);
        // Tab reaches only the selected (or, with none, the first enabled) option.
        platform::OptionButton *stop = selected == "b" ? b : (selected == "a" || a->isEnabled()) ? a : b;
        // Checks both options, so a second one that Tab could reach fails as well. After
        // "disable:b click:b" nothing is selected and a, still enabled, is the stop.
        for (auto *option : { a, b })
            QCOMPARE(bool(option->focusPolicy() & Qt::TabFocus), option == stop);
    }
};

QTEST_MAIN(TestWindowControls)
#include "tst_window_controls.moc"
