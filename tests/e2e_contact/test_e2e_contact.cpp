// The real program on a real X server: the letter and site buttons, clicked
// with the mouse, hand their texts to a recording xdg-open first on PATH, and
// a missing or failing xdg-open leaves the program running as it was. The
// pointer moves as a touch screen, a tablet or an automation tool moves it: in
// single jumps, each click following its jump at once.

#include <QtTest>

#include "platform/metrics.h"
#include "settings.h"
#include "../support/expected_texts.h"
#include "../support/xdg_open_stand_in.h"

using testsupport::XdgOpenStandIn;

namespace {

constexpr int waitMs = 20000;
const QString windowTitle = QStringLiteral("Технические условия допечатной подготовки файлов");

struct Place {
    const char *name;
    int left, top, width, height; // twips, in the window's client area
    int fromRight = 0; // pixels left of the right edge to aim at; 0 aims at the middle
};
// clang-format off
constexpr Place letterButton   = { "XpB12",        90, 8100, 1050, 330 };
constexpr Place siteButton     = { "XpB13",      1260, 8100, 1050, 330 };
constexpr Place helpButtons[]  = {
    { "XpB1", 5895, 1305, 1320, 240 }, { "XpB2", 5895, 1710, 1320, 240 },
    { "XpB3", 5940, 4365, 1320, 240 }, { "XpB4", 9045, 1305,  240, 240 },
    { "XpB5", 3870, 1305,  240, 240 }, { "XpB6", 3870, 7965,  240, 240 },
    { "XpB7", 9045, 7965,  240, 240 }, { "XpB8", 4275, 4005,  240, 240 },
    { "XpB9", 6615, 7560,  240, 240 }, // place at start-up
};
constexpr Place pdfSizeButton  = helpButtons[0];
constexpr Place cropMarkButton = helpButtons[4];
constexpr Place pinHoleButton  = helpButtons[8];
constexpr Place pressListText  = { "Combo1 text",  225,  855, 2355, 315 };
constexpr Place widthListArrow = { "Combo2 arrow", 225, 1575, 1230, 315, 8 };
constexpr Place background     = { "background",  1350, 5850,  300, 300 };
// clang-format on

QString letterText()
{
    return expected::letter(QString::fromUtf8(settings::salesEmail));
}

QString siteText()
{
    return QString::fromUtf8(settings::siteAddress);
}

// The title of the box that help button n (1 to 9) opens, press entry 0 selected.
QString helpTitle(int n)
{
    switch (n) {
    case 1:
        return expected::pdfSize().title;
    case 2:
        return expected::trimFormat().title;
    case 3:
        return expected::printableField().title;
    case 8:
        return expected::unprintableField().title;
    case 9:
        return expected::pinHole(0).title;
    default:
        return expected::cropMarks(siteText()).title;
    }
}

// Runs xdotool to its end (it is ended by pid if it hangs) and returns its output.
QByteArray xdotool(const QStringList &arguments, bool *ok = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool finished = tool.waitForStarted() && tool.waitForFinished(waitMs);
    if (!finished) {
        tool.kill();
        tool.waitForFinished();
    }
    if (ok)
        *ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return tool.readAllStandardOutput().trimmed();
}

// An xdotool name pattern (POSIX extended) matching exactly text.
QString exactName(const QString &text)
{
    QString pattern = QStringLiteral("^");
    for (QChar c : text) {
        if (QStringLiteral("\\^$.|?*+()[]{}").contains(c))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QLatin1Char('$');
}

// The program's windows that are shown, by X window id.
QList<QByteArray> visibleWindows(qint64 pid)
{
    const QByteArray out = xdotool({ QStringLiteral("search"), QStringLiteral("--all"),
                                     QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                     QString::number(pid), QStringLiteral("--name"), QStringLiteral(".*") });
    return out.isEmpty() ? QList<QByteArray>() : out.split('\n');
}

// One step of a jump table: what the user does, and what the program must do
// in answer.
struct Step {
    enum Action { JumpAndClick, ClickWithoutMove, JumpOutside, Type, Key, CloseBox };
    enum Answer { Nothing, Opens, Box, Popup, OnlyTheWindow };
    Action action;
    Place place {};
    Answer answer = Nothing;
    QString text {}; // what the opener receives, the box's title, or the keys
};

Step clickOn(const Place &place, Step::Answer answer = Step::Nothing, const QString &text = {})
{
    return { Step::JumpAndClick, place, answer, text };
}
Step opensLetter()
{
    return clickOn(letterButton, Step::Opens, letterText());
}
Step opensSite()
{
    return clickOn(siteButton, Step::Opens, siteText());
}
Step opensHelp(int n)
{
    return clickOn(helpButtons[n - 1], Step::Box, helpTitle(n));
}
Step opensPopup()
{
    return clickOn(widthListArrow, Step::Popup);
}
Step clickAgain(Step::Answer answer, const QString &text)
{
    return { Step::ClickWithoutMove, {}, answer, text };
}
Step jumpOutside()
{
    return { Step::JumpOutside };
}
Step typeText(const QString &text)
{
    return { Step::Type, {}, Step::Nothing, text };
}
Step pressKey(const QString &key)
{
    return { Step::Key, {}, Step::OnlyTheWindow, key };
}
// Without a window manager the box gets the keyboard only when given it.
Step closeBoxWithReturn()
{
    return { Step::CloseBox, {}, Step::OnlyTheWindow };
}

using Steps = QList<Step>;

} // namespace

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Steps)

class TestE2eContact : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void buttonsHandTheirTextToTheDesktop_data();
    void buttonsHandTheirTextToTheDesktop();
    void helpButtonShowsItsBoxUntilClosed_data();
    void helpButtonShowsItsBoxUntilClosed();
    void eachClickAfterAJumpReachesTheControlUnderThePointer_data();
    void eachClickAfterAJumpReachesTheControlUnderThePointer();

private:
    bool startProgram(const QByteArray &path);
    QPoint spot(const Place &place) const;
    QByteArray face(const Place &button);
    void jumpTo(const Place &place);
    void click(const Place &place);
    void runStep(const Step &step, const XdgOpenStandIn &standIn, QList<QByteArray> &opened);

    QProcess m_program;
    QByteArray m_window;
};

void TestE2eContact::initTestCase()
{
    // The program's detached openers come back to this process, which reaps them by pid.
    QVERIFY(testsupport::becomeSubreaper());
    QVERIFY(!qgetenv("DISPLAY").isEmpty());
}

void TestE2eContact::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(waitMs)) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
    m_window.clear();
}

bool TestE2eContact::startProgram(const QByteArray &path)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(path));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(PR_PROGRAM_FILE), {});
    if (!m_program.waitForStarted(waitMs))
        return false;
    bool ok = false;
    m_window = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                         QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                         QString::number(m_program.processId()), QStringLiteral("--name"),
                         exactName(windowTitle) },
                       &ok)
                   .split('\n')
                   .value(0);
    return ok && !m_window.isEmpty();
}

// Where the pointer goes for a place, in the window's pixels.
QPoint TestE2eContact::spot(const Place &place) const
{
    const int left = platform::twipsToPixels(place.left);
    const int width = platform::twipsToPixels(place.width);
    const int x = place.fromRight ? left + width - place.fromRight : left + width / 2;
    return { x, platform::twipsToPixels(place.top) + platform::twipsToPixels(place.height) / 2 };
}

// The button's face as the X server shows it.
QByteArray TestE2eContact::face(const Place &button)
{
    QProcess grab;
    grab.start(QStringLiteral("import"),
               { QStringLiteral("-window"), QString::fromLatin1(m_window), QStringLiteral("-crop"),
                 QStringLiteral("%1x%2+%3+%4")
                     .arg(platform::twipsToPixels(button.width))
                     .arg(platform::twipsToPixels(button.height))
                     .arg(platform::twipsToPixels(button.left))
                     .arg(platform::twipsToPixels(button.top)),
                 QStringLiteral("rgb:-") });
    if (!grab.waitForStarted() || !grab.waitForFinished(waitMs)) {
        grab.kill();
        grab.waitForFinished();
        return {};
    }
    return grab.readAllStandardOutput();
}

// One jump of the pointer, no click.
void TestE2eContact::jumpTo(const Place &place)
{
    const QPoint at = spot(place);
    bool ok = false;
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), QString::fromLatin1(m_window),
              QString::number(at.x()), QString::number(at.y()) },
            &ok);
    QVERIFY2(ok, place.name);
}

// One jump onto the place and at once a left press and release there, as a
// touch screen taps: nothing waits for the program in between.
void TestE2eContact::click(const Place &place)
{
    const QPoint at = spot(place);
    bool ok = false;
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), QString::fromLatin1(m_window),
              QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1") },
            &ok);
    QVERIFY2(ok, place.name);
}

void TestE2eContact::buttonsHandTheirTextToTheDesktop_data()
{
    QTest::addColumn<bool>("opener");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("opener succeeds") << true << 0;
    QTest::newRow("opener fails") << true << 3;
    QTest::newRow("no opener") << false << 0;
}

void TestE2eContact::buttonsHandTheirTextToTheDesktop()
{
    QFETCH(bool, opener);
    QFETCH(int, exitCode);
    XdgOpenStandIn standIn(exitCode);
    QVERIFY(standIn.isValid());
    const QByteArray path = opener
        ? standIn.pathWithStandInFirst()
        : QFile::encodeName(QDir(standIn.binDirectory()).filePath(QStringLiteral("none")));
    QVERIFY(startProgram(path));

    // Letter, site, then the letter again: each click is a request of its own.
    const QList<std::pair<Place, QString>> clicks = {
        { letterButton, letterText() },
        { siteButton, siteText() },
        { letterButton, letterText() },
    };
    QList<QByteArray> expected;
    for (const auto &[button, target] : clicks) {
        click(button);
        if (QTest::currentTestFailed())
            return;
        if (!opener)
            continue;
        expected.append(target.toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(standIn.runs().size(), expected.size(), waitMs);
    }

    QList<QByteArray> received;
    for (const XdgOpenStandIn::Run &run : standIn.runs()) {
        QCOMPARE(run.arguments.size(), 1);
        received.append(run.arguments.first());
        testsupport::endProcess(run.pid);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(received.begin(), received.end());
    QCOMPARE(received, expected);

    // Nothing shown and the window still there, whatever the opener did: one
    // jump off the site button and one back onto it light it up, so the window
    // takes input and has handled the clicks before.
    jumpTo(background);
    const QByteArray before = face(siteButton);
    QVERIFY(!before.isEmpty());
    jumpTo(siteButton);
    QTRY_VERIFY_WITH_TIMEOUT(face(siteButton) != before, waitMs);
    QCOMPARE(m_program.state(), QProcess::Running);
    QCOMPARE(visibleWindows(m_program.processId()), QList<QByteArray> { m_window });
}

void TestE2eContact::helpButtonShowsItsBoxUntilClosed_data()
{
    QTest::addColumn<Place>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("XpB1") << pdfSizeButton << expected::pdfSize().title;
    QTest::newRow("XpB5") << cropMarkButton << expected::cropMarks(siteText()).title;
    QTest::newRow("XpB9") << pinHoleButton << expected::pinHole(0).title;
}

// The real box: shown on the click, modal over the window, gone after Enter;
// then the program goes on as before.
void TestE2eContact::helpButtonShowsItsBoxUntilClosed()
{
    QFETCH(Place, button);
    QFETCH(QString, title);
    XdgOpenStandIn standIn;
    QVERIFY(standIn.isValid());
    QVERIFY(startProgram(standIn.pathWithStandInFirst()));

    click(button);
    if (QTest::currentTestFailed())
        return;
    bool found = false;
    const QByteArray box = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                                     QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                     QString::number(m_program.processId()), QStringLiteral("--name"),
                                     exactName(title) },
                                   &found);
    QVERIFY2(found && !box.isEmpty() && !box.contains('\n'), qPrintable(title));
    QCOMPARE(visibleWindows(m_program.processId()).size(), 2);
    // The box is modal: the window takes no click meanwhile.
    click(siteButton);
    if (QTest::currentTestFailed())
        return;

    // Without a window manager the box gets the keyboard only when given it.
    bool closed = false;
    xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(box) }, &closed);
    QVERIFY(closed);
    xdotool({ QStringLiteral("key"), QStringLiteral("Return") }, &closed);
    QVERIFY(closed);
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()), QList<QByteArray> { m_window }, waitMs);
    QCOMPARE(m_program.state(), QProcess::Running);

    // Input works again, and the site click made while the box was open was
    // dropped: it would have reached the desktop before this one.
    click(letterButton);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(!standIn.runs().isEmpty(), waitMs);
    const QList<XdgOpenStandIn::Run> runs = standIn.runs();
    for (const XdgOpenStandIn::Run &run : runs)
        testsupport::endProcess(run.pid);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].arguments, QList<QByteArray> { letterText().toUtf8() });
}

void TestE2eContact::eachClickAfterAJumpReachesTheControlUnderThePointer_data()
{
    QTest::addColumn<Steps>("steps");
    const Step typedPress = typeText(QStringLiteral("q"));
    const Step noPinHoleBox = clickOn(pinHoleButton); // typed text selects no press
    QTest::newRow("button to button") << Steps { opensSite(), opensLetter() };
    QTest::newRow("button to list") << Steps { opensSite(), opensPopup(), pressKey("Escape"), opensLetter() };
    QTest::newRow("list to button") << Steps { opensSite(), clickOn(pressListText), opensLetter() };
    QTest::newRow("outside to button") << Steps { opensSite(), jumpOutside(), opensLetter() };
    QTest::newRow("window background to button") << Steps { opensSite(), clickOn(background), opensLetter() };
    QTest::newRow("after a click that opened no box, to a button")
        << Steps { clickOn(pressListText), typedPress, noPinHoleBox, opensSite() };
    QTest::newRow("after a click that opened no box, to a list")
        << Steps { clickOn(pressListText), typedPress,         noPinHoleBox,
                   opensPopup(),           pressKey("Escape"), opensLetter() };
    QTest::newRow("after a box was closed with the keyboard, no move")
        << Steps { opensHelp(1), closeBoxWithReturn(), clickAgain(Step::Box, helpTitle(1)), closeBoxWithReturn() };
    QTest::newRow("after a box was closed with the keyboard, to a button")
        << Steps { opensHelp(5), closeBoxWithReturn(), opensLetter() };
    Steps everyHelpButton;
    for (int n = 1; n <= 9; ++n)
        everyHelpButton << opensSite() << opensHelp(n) << closeBoxWithReturn();
    QTest::newRow("site button to each help button") << everyHelpButton;
}

// Each row is a run of single jumps, each followed at once by a press and
// release: every click reaches the control under the pointer, exactly once,
// and nothing else answers.
void TestE2eContact::eachClickAfterAJumpReachesTheControlUnderThePointer()
{
    QFETCH(Steps, steps);
    XdgOpenStandIn standIn;
    QVERIFY(standIn.isValid());
    QVERIFY(startProgram(standIn.pathWithStandInFirst()));

    QList<QByteArray> opened;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        runStep(steps[i], standIn, opened);
        if (QTest::currentTestFailed()) {
            qWarning("step %lld of the row failed", qlonglong(i + 1));
            return;
        }
    }

    QList<QByteArray> received;
    for (const XdgOpenStandIn::Run &run : standIn.runs()) {
        QCOMPARE(run.arguments.size(), 1);
        received.append(run.arguments.first());
        testsupport::endProcess(run.pid);
    }
    std::sort(opened.begin(), opened.end());
    std::sort(received.begin(), received.end());
    QCOMPARE(received, opened);
    QCOMPARE(visibleWindows(m_program.processId()), QList<QByteArray> { m_window });
    QCOMPARE(m_program.state(), QProcess::Running);
}

void TestE2eContact::runStep(const Step &step, const XdgOpenStandIn &standIn, QList<QByteArray> &opened)
{
    bool ok = false;
    switch (step.action) {
    case Step::JumpAndClick:
        click(step.place);
        break;
    case Step::ClickWithoutMove:
        xdotool({ QStringLiteral("click"), QStringLiteral("1") }, &ok);
        QVERIFY(ok);
        break;
    case Step::JumpOutside:
        // The window is centred and smaller than the screen: the corner is the desktop.
        xdotool({ QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0") }, &ok);
        QVERIFY(ok);
        break;
    case Step::Type:
        xdotool({ QStringLiteral("type"), step.text }, &ok);
        QVERIFY(ok);
        break;
    case Step::Key:
        xdotool({ QStringLiteral("key"), step.text }, &ok);
        QVERIFY(ok);
        break;
    case Step::CloseBox: {
        const QList<QByteArray> shown = visibleWindows(m_program.processId());
        QCOMPARE(shown.size(), 2);
        const QByteArray box = shown[0] == m_window ? shown[1] : shown[0];
        xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(box) }, &ok);
        QVERIFY(ok);
        xdotool({ QStringLiteral("key"), QStringLiteral("Return") }, &ok);
        QVERIFY(ok);
        break;
    }
    }
    if (QTest::currentTestFailed())
        return;

    switch (step.answer) {
    case Step::Nothing:
        break;
    case Step::Opens:
        opened.append(step.text.toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(standIn.runs().size(), opened.size(), waitMs);
        break;
    case Step::Box: {
        const QByteArray box = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"),
                                         QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(m_program.processId()),
                                         QStringLiteral("--name"), exactName(step.text) },
                                       &ok);
        QVERIFY2(ok && !box.isEmpty() && !box.contains('\n'), qPrintable(step.text));
        QCOMPARE(visibleWindows(m_program.processId()).size(), 2);
        break;
    }
    case Step::Popup:
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()).size(), 2, waitMs);
        break;
    case Step::OnlyTheWindow:
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()), QList<QByteArray> { m_window }, waitMs);
        break;
    }
}

QTEST_GUILESS_MAIN(TestE2eContact)
#include "test_e2e_contact.moc"
