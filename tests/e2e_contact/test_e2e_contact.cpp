// The real program on a real X server: the letter and site buttons, clicked
// with the mouse, hand their texts to a recording xdg-open first on PATH, and
// a missing or failing xdg-open leaves the program running as it was.

#include <QtTest>

#include "platform/metrics.h"
#include "settings.h"
#include "../support/expected_texts.h"
#include "../support/xdg_open_stand_in.h"

using testsupport::XdgOpenStandIn;

namespace {

constexpr int waitMs = 20000;
const QString windowTitle = QStringLiteral("Технические условия допечатной подготовки файлов");

struct ButtonPlace {
    const char *name;
    int left, top, width, height; // twips, in the window's client area
};
// clang-format off
constexpr ButtonPlace letterButton = { "XpB12",   90, 8100, 1050, 330 };
constexpr ButtonPlace siteButton   = { "XpB13", 1260, 8100, 1050, 330 };
constexpr ButtonPlace pdfSizeButton  = { "XpB1", 5895, 1305, 1320, 240 };
constexpr ButtonPlace cropMarkButton = { "XpB5", 3870, 1305,  240, 240 };
constexpr ButtonPlace pinHoleButton  = { "XpB9", 6615, 7560,  240, 240 }; // place at start-up
// clang-format on

QString letterText()
{
    return expected::letter(QString::fromUtf8(settings::salesEmail));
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
                                     QString::number(pid), QStringLiteral("--name"),
                                     QStringLiteral(".*") });
    return out.isEmpty() ? QList<QByteArray>() : out.split('\n');
}

} // namespace

Q_DECLARE_METATYPE(ButtonPlace)

class TestE2eContact : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void buttonsHandTheirTextToTheDesktop_data();
    void buttonsHandTheirTextToTheDesktop();
    void helpButtonShowsItsBoxUntilClosed_data();
    void helpButtonShowsItsBoxUntilClosed();

private:
    bool startProgram(const QByteArray &path);
    enum class Reaction { Shown, Blocked };
    QByteArray face(const ButtonPlace &button);
    void pointAt(const ButtonPlace &button, Reaction reaction = Reaction::Shown);
    void click(const ButtonPlace &button, Reaction reaction = Reaction::Shown);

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
    m_window = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"),
                         QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--pid"), QString::number(m_program.processId()),
                         QStringLiteral("--name"),
                         exactName(windowTitle) },
                       &ok)
                   .split('\n')
                   .value(0);
    return ok && !m_window.isEmpty();
}

// The button's face as the X server shows it.
QByteArray TestE2eContact::face(const ButtonPlace &button)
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

// Moves the pointer onto the button's middle, coming from outside it as a
// person's pointer would, and returns once the button shows that it is under
// the pointer, so the program has handled everything before. A window under
// a modal box cannot react, so there it returns at once.
void TestE2eContact::pointAt(const ButtonPlace &button, Reaction reaction)
{
    const int x = platform::twipsToPixels(button.left) + platform::twipsToPixels(button.width) / 2;
    const int y = platform::twipsToPixels(button.top) + platform::twipsToPixels(button.height) / 2;
    const QString window = QString::fromLatin1(m_window);
    bool ok = false;
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), window,
              QString::number(x), QString::number(y - platform::twipsToPixels(button.height)) },
            &ok);
    QVERIFY2(ok, button.name);
    const QByteArray before = face(button);
    QVERIFY2(!before.isEmpty(), button.name);
    // A hand keeps moving a little until the button lights up: a single move
    // may only end the hover of the button clicked last, and the program may
    // merge moves that queue up while it is busy.
    const auto moveTo = [&](int dx) {
        xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                  QString::number(x + dx), QString::number(y) },
                &ok);
    };
    moveTo(0);
    QVERIFY2(ok, button.name);
    if (reaction == Reaction::Shown) {
        const QDeadlineTimer deadline(waitMs);
        for (int step = 1; face(button) == before && !deadline.hasExpired(); ++step) {
            QTest::qWait(20);
            moveTo(step % 2);
        }
        QVERIFY2(face(button) != before, button.name);
    }
}

// Clicks as a person does: once the button shows the pointer over it. A click
// while the program is still busy with the move could land before the button
// knows the pointer is there.
void TestE2eContact::click(const ButtonPlace &button, Reaction reaction)
{
    pointAt(button, reaction);
    if (QTest::currentTestFailed())
        return;
    bool ok = false;
    xdotool({ QStringLiteral("click"), QStringLiteral("1") }, &ok);
    QVERIFY2(ok, button.name);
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
    const QList<std::pair<ButtonPlace, QString>> clicks = {
        { letterButton, letterText() },
        { siteButton, QString::fromUtf8(settings::siteAddress) },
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

    // Nothing shown and the window still there, whatever the opener did: the
    // site button still lights up under the pointer, so the window takes input
    // and has handled the clicks before.
    pointAt(siteButton);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_program.state(), QProcess::Running);
    QCOMPARE(visibleWindows(m_program.processId()), QList<QByteArray> { m_window });
}

void TestE2eContact::helpButtonShowsItsBoxUntilClosed_data()
{
    QTest::addColumn<ButtonPlace>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("XpB1") << pdfSizeButton << expected::pdfSize().title;
    QTest::newRow("XpB5") << cropMarkButton
                          << expected::cropMarks(QString::fromUtf8(settings::siteAddress)).title;
    QTest::newRow("XpB9") << pinHoleButton << expected::pinHole(0).title;
}

// The real box: shown on the click, modal over the window, gone after Enter;
// then the program goes on as before.
void TestE2eContact::helpButtonShowsItsBoxUntilClosed()
{
    QFETCH(ButtonPlace, button);
    QFETCH(QString, title);
    XdgOpenStandIn standIn;
    QVERIFY(standIn.isValid());
    QVERIFY(startProgram(standIn.pathWithStandInFirst()));

    click(button);
    if (QTest::currentTestFailed())
        return;
    bool found = false;
    const QByteArray box = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"),
                                     QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"),
                                     QString::number(m_program.processId()),
                                     QStringLiteral("--name"),
                                     exactName(title) },
                                   &found);
    QVERIFY2(found && !box.isEmpty() && !box.contains('\n'), qPrintable(title));
    QCOMPARE(visibleWindows(m_program.processId()).size(), 2);
    // The box is modal: the window takes no click meanwhile.
    click(siteButton, Reaction::Blocked);
    if (QTest::currentTestFailed())
        return;

    // Without a window manager the box gets the keyboard only when given it.
    bool closed = false;
    xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(box) },
            &closed);
    QVERIFY(closed);
    xdotool({ QStringLiteral("key"), QStringLiteral("Return") }, &closed);
    QVERIFY(closed);
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(m_program.processId()),
                              QList<QByteArray> { m_window }, waitMs);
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

QTEST_GUILESS_MAIN(TestE2eContact)
#include "test_e2e_contact.moc"
