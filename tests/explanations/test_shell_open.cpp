// The real desktop open operation, with a recording xdg-open first on PATH:
// the target arrives as one byte-identical argument, no shell sees it, the
// call never waits for the opener, no child is left behind, and only a
// failing or missing opener is told of, in one line on standard error.

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include "explanations/explanations.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "settings.h"
#include "../support/expected_texts.h"
#include "../support/stream_capture.h"
#include "../support/xdg_open_stand_in.h"

using testsupport::XdgOpenStandIn;

namespace {

constexpr int runTimeoutMs = 20000;

// Runs shellOpen in a child process and reports whether that child was left
// with a child of its own (running or zombie) once shellOpen had returned.
bool shellOpenLeavesNoChild(const QString &target)
{
    const pid_t child = ::fork();
    if (child == 0) {
        platform::shellOpen(target);
        ::_exit(testsupport::childrenOf(::getpid()).isEmpty() ? 0 : 1);
    }
    if (child < 0)
        return false;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TestShellOpen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_path = qgetenv("PATH"); }
    void cleanup();

    void targetArrivesAsOneUnchangedArgument_data();
    void targetArrivesAsOneUnchangedArgument();
    void returnsBeforeTheOpenerEnds();
    void leavesNoZombieAndShowsNothing_data();
    void leavesNoZombieAndShowsNothing();
    void failureIsOneLineOnStandardError_data();
    void failureIsOneLineOnStandardError();

private:
    QByteArray m_path;
};

void TestShellOpen::initTestCase()
{
    // Detached openers come back to this process, which reaps them by pid.
    QVERIFY(testsupport::becomeSubreaper());
}

void TestShellOpen::cleanup()
{
    qputenv("PATH", m_path);
    platform::setMessageBoxHandler({});
}

void TestShellOpen::targetArrivesAsOneUnchangedArgument_data()
{
    // A settings value, built into the letter or taken as the site; %1 is a
    // file that an injected command would create.
    QTest::addColumn<bool>("letter");
    QTest::addColumn<QString>("value");
    const QString email = QString::fromUtf8(settings::salesEmail);
    const QString site = QString::fromUtf8(settings::siteAddress);
    QTest::newRow("letter") << true << email;
    QTest::newRow("site") << false << site;
    QTest::newRow("double quotes") << true << QStringLiteral("a\"; touch %1; \"@example.ru");
    QTest::newRow("single quotes") << true << QStringLiteral("a'; touch %1; '@example.ru");
    QTest::newRow("semicolon") << false << QStringLiteral("https://example.ru; touch %1");
    QTest::newRow("command substitution") << true << QStringLiteral("$(touch %1)@example.ru");
    QTest::newRow("backticks") << false << QStringLiteral("https://example.ru/`touch %1`");
    QTest::newRow("ampersand") << false << QStringLiteral("https://example.ru/?a=1 & touch %1 &");
    QTest::newRow("newline") << true << QStringLiteral("a@example.ru\ntouch %1");
    QTest::newRow("spaces around") << false << QStringLiteral("  https://example.ru  ");
    QTest::newRow("empty site") << false << QString();
    QTest::newRow("4 KB") << false << QStringLiteral("https://example.ru/") + QString(4096, QLatin1Char('x'));
    QTest::newRow("4 KB Cyrillic") << true << QString(4096, QChar(0x0416));
}

void TestShellOpen::targetArrivesAsOneUnchangedArgument()
{
    QFETCH(bool, letter);
    QFETCH(QString, value);
    XdgOpenStandIn standIn;
    QVERIFY(standIn.isValid());
    if (value.contains(QLatin1String("%1")))
        value = value.arg(standIn.markerPath());
    qputenv("PATH", standIn.pathWithStandInFirst());

    platform::shellOpen(letter ? explanations::letterTarget(value) : value);

    QTRY_COMPARE_WITH_TIMEOUT(standIn.runs().size(), 1, runTimeoutMs);
    const XdgOpenStandIn::Run run = standIn.runs().first();
    const QString target = letter ? expected::letter(value) : value;
    QCOMPARE(run.arguments, QList<QByteArray> { target.toUtf8() });
    testsupport::endRun(run);
    QVERIFY(!QFile::exists(standIn.markerPath()));
    QCOMPARE(standIn.runs().size(), 1);
}

void TestShellOpen::returnsBeforeTheOpenerEnds()
{
    XdgOpenStandIn standIn(0, true);
    QVERIFY(standIn.isValid());
    qputenv("PATH", standIn.pathWithStandInFirst());

    platform::shellOpen(QStringLiteral("https://example.ru"));
    // The gated opener cannot have recorded yet: shellOpen did not wait for it.
    QVERIFY(standIn.runs().isEmpty());

    standIn.release();
    QTRY_COMPARE_WITH_TIMEOUT(standIn.runs().size(), 1, runTimeoutMs);
}

void TestShellOpen::leavesNoZombieAndShowsNothing_data()
{
    QTest::addColumn<bool>("opener");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("opener succeeds") << true << 0;
    QTest::newRow("opener fails") << true << 4;
    QTest::newRow("no opener on PATH") << false << 0;
}

void TestShellOpen::leavesNoZombieAndShowsNothing()
{
    QFETCH(bool, opener);
    QFETCH(int, exitCode);
    XdgOpenStandIn standIn(exitCode);
    QVERIFY(standIn.isValid());
    qputenv("PATH",
            opener ? standIn.pathWithStandInFirst()
                   : QFile::encodeName(QDir(standIn.binDirectory()).filePath(QStringLiteral("empty"))));
    int messages = 0;
    platform::setMessageBoxHandler([&](const platform::MessageCall &) { ++messages; });

    const QString target = expected::letter(QString::fromUtf8(settings::salesEmail));
    QVERIFY(shellOpenLeavesNoChild(target));
    platform::shellOpen(target);

    if (opener) {
        QTRY_COMPARE_WITH_TIMEOUT(standIn.runs().size(), 2, runTimeoutMs);
        for (const XdgOpenStandIn::Run &run : standIn.runs()) {
            QCOMPARE(run.arguments, QList<QByteArray> { target.toUtf8() });
            testsupport::endRun(run);
        }
    }
    QCOMPARE(messages, 0);
    QVERIFY(testsupport::childrenOf(::getpid()).isEmpty());
}

void TestShellOpen::failureIsOneLineOnStandardError_data()
{
    // %1 is the target as the line quotes it.
    QTest::addColumn<bool>("opener");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");
    const QString failed = QStringLiteral("prepress-reference: xdg-open \"%1\" ");
    QTest::newRow("opener succeeds") << true << 0 << QString();
    QTest::newRow("opener fails") << true << 4 << failed + QStringLiteral("exited with status 4");
    QTest::newRow("opener killed") << true << -9 << failed + QStringLiteral("was ended by signal 9");
    QTest::newRow("no opener on PATH") << false << 0
                                       << QStringLiteral(
                                              "prepress-reference: cannot open \"%1\": no xdg-open on PATH");
}

// The letter's target, then one with a line feed, which must not break the
// line: each failure is exactly its one line, and the opener's own output is
// in neither of the program's streams.
void TestShellOpen::failureIsOneLineOnStandardError()
{
    QFETCH(bool, opener);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    XdgOpenStandIn standIn(exitCode);
    QVERIFY(standIn.isValid());
    qputenv("PATH",
            opener ? standIn.pathWithStandInFirst()
                   : QFile::encodeName(QDir(standIn.binDirectory()).filePath(QStringLiteral("empty"))));
    const QString letter = expected::letter(QString::fromUtf8(settings::salesEmail));
    const QString broken = QStringLiteral("https://example.ru/\nsecond line");

    QByteArray out, err;
    {
        testsupport::StreamCapture output(STDOUT_FILENO);
        testsupport::StreamCapture error(STDERR_FILENO);
        QVERIFY(output.isValid() && error.isValid());
        platform::shellOpen(letter);
        platform::shellOpen(broken);
        if (opener) {
            QTRY_COMPARE_WITH_TIMEOUT(standIn.runs().size(), 2, runTimeoutMs);
            for (const XdgOpenStandIn::Run &run : standIn.runs())
                testsupport::endRun(run); // the watchers have written when they end
        }
        err = error.text();
        out = output.text();
    }

    QCOMPARE(out, QByteArray());
    QByteArray expectedErr;
    if (!line.isEmpty())
        expectedErr = (line.arg(letter) + u'\n' + line.arg(QStringLiteral("https://example.ru/\\x0asecond line"))
                       + u'\n')
                          .toUtf8();
    // The two watchers end in either order.
    QList<QByteArray> lines = err.split('\n');
    QList<QByteArray> expectedLines = expectedErr.split('\n');
    std::sort(lines.begin(), lines.end());
    std::sort(expectedLines.begin(), expectedLines.end());
    QCOMPARE(lines, expectedLines);
}

QTEST_GUILESS_MAIN(TestShellOpen)
#include "test_shell_open.moc"
