// The window's help, letter and site buttons: each Click, raised as the
// button raises it, shows its element's message (the pin-hole text for the
// press selected at that moment) or hands its text to the desktop, and leaves
// every figure, colour, visibility, place and selection of the window as it was.

#include <QLineEdit>
#include <QtTest>

#include "main_window/main_window.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "settings.h"
#include "../support/expected_texts.h"

using ButtonMember = XpB *Glavn::*;
// Lets a pointer to member be a test data column. Rows name a member and not a button because a
// _data slot runs before init() has built the window. The macro specialises a Qt template, so it
// has to stay outside the unnamed namespace and ahead of the first use of the type.
Q_DECLARE_METATYPE(ButtonMember)

namespace {

const QString siteSetting = QString::fromUtf8(settings::siteAddress);

// clang-format off
constexpr std::pair<const char *, ButtonMember> buttons[] = {
    { "XpB1",  &Glavn::XpB1 },  { "XpB2",  &Glavn::XpB2 },  { "XpB3",  &Glavn::XpB3 },
    { "XpB4",  &Glavn::XpB4 },  { "XpB5",  &Glavn::XpB5 },  { "XpB6",  &Glavn::XpB6 },
    { "XpB7",  &Glavn::XpB7 },  { "XpB8",  &Glavn::XpB8 },  { "XpB9",  &Glavn::XpB9 },
    { "XpB10", &Glavn::XpB10 }, { "XpB11", &Glavn::XpB11 }, { "XpB12", &Glavn::XpB12 },
    { "XpB13", &Glavn::XpB13 },
};
// clang-format on

// Everything a rule or handler could write, one line per control.
QStringList snapshot(const Glavn &window)
{
    // The first entry is the window itself and its descendants follow in the order findChildren
    // gives, so a control added or removed between two snapshots shows up as a difference too.
    QStringList state {
        QStringLiteral("window %1 %2").arg(window.windowTitle()).arg(QVariant(window.geometry()).toString())
    };
    const QList<QWidget *> children = window.findChildren<QWidget *>();
    for (const QWidget *child : children) {
        // isHidden() reads the control's own state. isVisible() would be false for every control
        // while the window is not shown, and a control hidden by a click would go unnoticed.
        QString line = QStringLiteral("%1 %2 hidden=%3 enabled=%4 %5,%6 %7x%8")
                           .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName())
                           .arg(child->isHidden())
                           .arg(child->isEnabled())
                           .arg(child->x())
                           .arg(child->y())
                           .arg(child->width())
                           .arg(child->height());
        // The casts are separate tests, not a chain: a control that matches none of them still
        // contributes the common part above. Colours are written in base 16.
        if (const auto *label = qobject_cast<const platform::Label *>(child))
            line += QStringLiteral(" caption=%1 back=%2 fore=%3")
                        .arg(label->Caption())
                        .arg(label->BackColor(), 0, 16)
                        .arg(label->ForeColor(), 0, 16);
        if (const auto *line_ = qobject_cast<const platform::Line *>(child))
            line += QStringLiteral(" line=%1,%2,%3,%4")
                        .arg(line_->X1())
                        .arg(line_->Y1())
                        .arg(line_->X2())
                        .arg(line_->Y2());
        // Index and text are both recorded, because typed text leaves the index at -1 and a change
        // from one typed text to another would not show in the index.
        if (const auto *combo = qobject_cast<const platform::ComboBox *>(child)) {
            line += QStringLiteral(" index=%1 text=%2 items=").arg(combo->ListIndex()).arg(combo->Text());
            for (int i = 0; i < combo->ListCount(); ++i)
                line += combo->List(i) + QLatin1Char('|');
        }
        if (const auto *option = qobject_cast<const platform::OptionButton *>(child))
            line += QStringLiteral(" value=%1 caption=%2").arg(option->Value()).arg(option->Caption());
        if (const auto *frame = qobject_cast<const platform::Frame *>(child))
            line += QStringLiteral(" caption=%1").arg(frame->Caption());
        if (const auto *button = qobject_cast<const XpB *>(child))
            line += QStringLiteral(" caption=%1").arg(button->Caption());
        state.append(line);
    }
    return state;
}

} // namespace

// Every row gets a fresh window, with the message box and the desktop opener replaced by
// recorders. Clicks are made by emitting the button's Click signal, and the records are read
// straight afterwards, so a handler has to finish its work within the emit.
class TestHelpButtons : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyHelpButtonExplainsItsElement_data();
    void everyHelpButtonExplainsItsElement();
    void pinHoleFollowsThePressAtTheClick_data();
    void pinHoleFollowsThePressAtTheClick();
    void footerButtonsOpenTheirTargets_data();
    void footerButtonsOpenTheirTargets();
    void clicksChangeNothingInTheWindow_data();
    void clicksChangeNothingInTheWindow();

private:
    // Set only while a row runs: init() builds it and cleanup() destroys it.
    std::unique_ptr<Glavn> m_window;
    QList<platform::MessageCall> m_messages;
    // Of each open request only the target is kept, as UTF-8 bytes.
    QList<QByteArray> m_opened;
};

// The recorders are installed before the window is built, so that a message raised during
// construction or Form_Load is recorded instead of shown.
void TestHelpButtons::init()
{
    m_messages.clear();
    m_opened.clear();
    platform::setMessageBoxHandler([this](const platform::MessageCall &call) { m_messages.append(call); });
    platform::setShellOpener([this](const platform::ShellOpenCall &call) { m_opened.append(call.target); });
    m_window = std::make_unique<Glavn>();
    m_window->Form_Load();
    // Messages raised while loading do not count towards a click. m_opened is not cleared again,
    // so an open request made while loading fails the tests that check that list.
    m_messages.clear();
}

// The window goes first, while the recorders still stand in for the real operations. It is a
// top-level widget itself, so it must be gone before the check at the end can expect none.
void TestHelpButtons::cleanup()
{
    m_window.reset();
    platform::setMessageBoxHandler({});
    platform::setShellOpener({});
    // Nothing a click does may leave a window behind.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestHelpButtons::everyHelpButtonExplainsItsElement_data()
{
    QTest::addColumn<ButtonMember>("button");
    QTest::addColumn<expected::Message>("message");

    // The four crop-mark buttons share one message.
    QTest::newRow("XpB1 PDF size") << &Glavn::XpB1 << expected::pdfSize();
    QTest::newRow("XpB2 trim format") << &Glavn::XpB2 << expected::trimFormat();
    QTest::newRow("XpB3 printable field") << &Glavn::XpB3 << expected::printableField();
    QTest::newRow("XpB4 crop marks") << &Glavn::XpB4 << expected::cropMarks(siteSetting);
    QTest::newRow("XpB5 crop marks") << &Glavn::XpB5 << expected::cropMarks(siteSetting);
    QTest::newRow("XpB6 crop marks") << &Glavn::XpB6 << expected::cropMarks(siteSetting);
    QTest::newRow("XpB7 crop marks") << &Glavn::XpB7 << expected::cropMarks(siteSetting);
    QTest::newRow("XpB8 unprintable field") << &Glavn::XpB8 << expected::unprintableField();
    // No press is selected before this click, so the one active at start-up, entry 0, decides the
    // text.
    QTest::newRow("XpB9 pin-hole field") << &Glavn::XpB9 << expected::pinHole(0);
    QTest::newRow("XpB10 significant text") << &Glavn::XpB10 << expected::significantText();
    QTest::newRow("XpB11 bleed") << &Glavn::XpB11 << expected::bleed();
}

void TestHelpButtons::everyHelpButtonExplainsItsElement()
{
    QFETCH(ButtonMember, button);
    QFETCH(expected::Message, message);

    // unique_ptr has no ->* operator, hence the dereference followed by .*; the outer parentheses
    // are needed because -> binds tighter than .* does.
    emit((*m_window).*button)->Click();

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].prompt, message.prompt);
    QCOMPARE(m_messages[0].title, message.title);
    QCOMPARE(m_messages[0].style, 64);
    QVERIFY(m_opened.isEmpty());
}

void TestHelpButtons::pinHoleFollowsThePressAtTheClick_data()
{
    QTest::addColumn<QList<int>>("pressEntries"); // selected in turn before the click
    QTest::addColumn<bool>("typeIntoPressList");
    QTest::addColumn<int>("shownFor"); // -1: no message

    QTest::newRow("start-up") << QList<int> {} << false << 0;
    QTest::newRow("RondoSet-170") << QList<int> { 1 } << false << 1;
    QTest::newRow("RondoSet-170 then UniSet-70") << QList<int> { 1, 0 } << false << 0;
    // Nothing needs selecting first, because UniSet-70 is already the press at start-up.
    QTest::newRow("typed after UniSet-70") << QList<int> {} << true << -1;
    QTest::newRow("typed after RondoSet-170") << QList<int> { 1 } << true << -1;
}

void TestHelpButtons::pinHoleFollowsThePressAtTheClick()
{
    QFETCH(QList<int>, pressEntries);
    QFETCH(bool, typeIntoPressList);
    QFETCH(int, shownFor);

    // Selecting one after another shows whether the text follows the current press: with 1 then 0,
    // a text kept from the first selection would be that of entry 1, while entry 0 is expected.
    for (int entry : pressEntries)
        m_window->Combo1->setListIndex(entry);
    if (typeIntoPressList) {
        QTest::keyClicks(m_window->Combo1->lineEdit(), QStringLiteral("Roland"));
        // Guards the row itself: if the list still reported an entry, the press would not count as
        // typed and the missing message would prove nothing.
        QCOMPARE(m_window->Combo1->ListIndex(), -1);
    }
    m_messages.clear(); // a refusal of the selected format is not ours

    // Taken after the selecting and typing, which change the window themselves, so that only the
    // click lies between the two snapshots.
    const QStringList before = snapshot(*m_window);
    emit m_window->XpB9->Click();

    if (shownFor < 0) {
        QVERIFY(m_messages.isEmpty());
    } else {
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].prompt, expected::pinHole(shownFor).prompt);
        QCOMPARE(m_messages[0].title, expected::pinHole(shownFor).title);
        QCOMPARE(m_messages[0].style, 64);
    }
    QCOMPARE(snapshot(*m_window), before);
}

void TestHelpButtons::footerButtonsOpenTheirTargets_data()
{
    QTest::addColumn<ButtonMember>("button");
    QTest::addColumn<QString>("target");
    QTest::newRow("XpB12 letter") << &Glavn::XpB12 << expected::letter(QString::fromUtf8(settings::salesEmail));
    QTest::newRow("XpB13 site") << &Glavn::XpB13 << siteSetting;
}

void TestHelpButtons::footerButtonsOpenTheirTargets()
{
    QFETCH(ButtonMember, button);
    QFETCH(QString, target);

    // Two clicks, two independent requests.
    emit((*m_window).*button)->Click();
    // Follows the first click at once, so merging or dropping a repeated request would leave one
    // target instead of two.
    emit((*m_window).*button)->Click();
    QCOMPARE(m_opened, (QList<QByteArray> { target.toUtf8(), target.toUtf8() }));
    QVERIFY(m_messages.isEmpty());
}

void TestHelpButtons::clicksChangeNothingInTheWindow_data()
{
    QTest::addColumn<int>("format"); // entry of the format list, -1: as at start-up
    QTest::addColumn<int>("magazineOption"); // 3..6: that option selected after the format
    QTest::addColumn<ButtonMember>("button");

    // clang-format off
    const struct { const char *name; int format; int option; } selections[] = {
        { "start-up",              -1, 0 },
        { "A4 with pin-holes",      3, 4 },
        { "A4 glued",               3, 5 },
        { "A6",                     5, 0 },
    };
    // clang-format on
    for (const auto &selection : selections) {
        // Crosses the 4 selections with the 13 buttons into 52 rows, named like "A6 XpB9". addRow
        // formats its name as printf does, which is why both tables hold plain char pointers.
        for (const auto &[name, member] : buttons)
            QTest::addRow("%s %s", selection.name, name) << selection.format << selection.option << member;
    }
}

void TestHelpButtons::clicksChangeNothingInTheWindow()
{
    QFETCH(int, format);
    QFETCH(int, magazineOption);
    QFETCH(ButtonMember, button);

    // Entry 0 is a valid format, so only a negative value leaves the list as it was at start-up.
    if (format >= 0)
        m_window->Combo3->setListIndex(format);
    platform::OptionButton *const options[] = { m_window->Option3, m_window->Option4, m_window->Option5,
                                                m_window->Option6 };
    // The array starts at Option3, so the number is shifted by 3: option 4 picks options[1], which
    // is Option4. The value 0 selects nothing and must not reach the index.
    if (magazineOption >= 3)
        options[magazineOption - 3]->setValue(true);
    // Choosing the format or option may itself raise a message, which would spoil the count at the
    // end.
    m_messages.clear();

    const QStringList before = snapshot(*m_window);
    emit((*m_window).*button)->Click();
    QCOMPARE(snapshot(*m_window), before);
    // One sum serves both kinds of button: a help button gives one message and no request, a
    // footer button the reverse. XpB9 fits too, since no row here types into the press list.
    QVERIFY(m_messages.size() + m_opened.size() == 1);
}

// Glavn is a widget, so this test needs the full QApplication.
QTEST_MAIN(TestHelpButtons)
#include "test_help_buttons.moc"
