// prepress-check's own ending: a report that cannot be written (a full
// disk, a closed pipe) is exit 2 and one line on standard error, never a
// death by SIGPIPE; SIGINT and SIGTERM in the middle of a check end it with
// its "interrupted" report; and its progress stream names the page count
// first, then each page done.

#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"

using namespace fixture;

// Runs the prepress-check executable as a child process and judges it by its exit status and by
// what it writes to descriptors the test supplies. initTestCase() writes a one-page and a 400-page
// PDF that the later tests share. Each test opens its descriptors, hands them to Started, closes
// its own copies of the write ends, drains the output to its end and then calls wait(). That order
// matters: a write end left open here would keep readAll() from ever seeing the end.
extern char **environ;

namespace {

const std::vector<std::string> a3 = { "--press", "UniSet-70", "--roll", "840", "--format", "А3" };

// A run of the tool, its standard output and error and descriptor 3 given.
struct Started {
    // Stays -1 when nothing was spawned. Together with status, which stays negative until wait()
    // has reaped the child, it tells the destructor whether a process is left to kill.
    pid_t pid = -1;
    int status = -1;

    // The descriptors passed in are close-on-exec, but their duplicates at 1, 2 and 3 are not, so
    // the tool inherits just the duplicates. A negative progress leaves descriptor 3 out.
    Started(std::vector<std::string> arguments, int out, int err, int progress)
    {
        arguments.insert(arguments.begin(), PR_PREPRESS_CHECK);
        std::vector<char *> argv;
        // By reference, since argv keeps pointers into these strings until the spawn; pointers
        // into copies would dangle.
        for (std::string &word : arguments)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
        if (progress >= 0)
            posix_spawn_file_actions_adddup2(&actions, progress, 3);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        // An ignored SIGPIPE would be inherited through exec and hide a tool that doesn't handle
        // it. Reset to the default, a write to a closed pipe kills the tool unless it takes care
        // of the signal itself.
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // Ends it by its id should the test fail half way.
    ~Started()
    {
        if (pid > 0 && status < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // A death by signal comes back as 128 plus its number, so SIGPIPE (13) gives 141 and can't
    // pass for exit status 2. Returns -1 when there is no child or waitpid() fails.
    int wait()
    {
        int raw = 0;
        if (pid <= 0 || ::waitpid(pid, &raw, 0) != pid)
            return -1;
        status = raw;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
};

// Ends when every write end is closed. An interrupted read is retried; another error returns what
// has arrived so far.
QByteArray readAll(int fd)
{
    QByteArray all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;)
        if (n > 0)
            all.append(buffer, n);
        else if (errno != EINTR)
            break;
    return all;
}

// Reads a byte at a time so that nothing past the newline is taken from the pipe and the next call
// starts at the next line. End of file or an error also ends the line, possibly empty.
QByteArray readLine(int fd)
{
    QByteArray line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace

class TestToolOutput : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    std::string m_file, m_long;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_file = m_folder.filePath("a3.pdf").toStdString();
        QVERIFY(write(one(conforming(uniSetA3)), m_file));
        // Pages enough that a signal finds the check in the middle.
        Document many;
        // The interrupted() test expects this same count in the line "pages 400".
        many.pages.assign(400, conforming(uniSetA3));
        m_long = m_folder.filePath("long.pdf").toStdString();
        QVERIFY(write(many, m_long));
    }

    void writeError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("closedPipe");
        QTest::addColumn<QByteArray>("reason");
        QStringList check;
        for (const std::string &word : a3)
            check << QString::fromStdString(word);
        const QString file = QString::fromStdString(m_file);
        const QByteArray full = "на диске нет места";
        const QByteArray closed = "читающая программа закрыла канал";
        // clang-format off
        QTest::newRow("text, full disk")      << (QStringList(check) << file)                       << false << full;
        QTest::newRow("JSON, full disk")      << (QStringList(check) << "--json" << file)           << false << full;
        QTest::newRow("text, closed pipe")    << (QStringList(check) << file)                       << true  << closed;
        QTest::newRow("JSON, closed pipe")    << (QStringList(check) << "--json" << file)           << true  << closed;
        QTest::newRow("template, full disk")  << (QStringList(check) << "--template" << "-")        << false << full;
        QTest::newRow("template, closed pipe") << (QStringList(check) << "--template" << "-")       << true  << closed;
        QTest::newRow("drawing, full disk")   << QStringList { "--draw", "1", file }   << false << full;
        QTest::newRow("drawing, closed pipe") << QStringList { "--draw", "1", file }   << true  << closed;
        // clang-format on
    }
    void writeError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, closedPipe);
        QFETCH(QByteArray, reason);
        int out = -1;
        // With the read end closed before the tool starts, its first write to the pipe fails with
        // EPIPE. Opening /dev/full succeeds, but writes to it fail with ENOSPC.
        if (closedPipe) {
            int fds[2];
            QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
            ::close(fds[0]);
            out = fds[1];
        } else {
            out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            QVERIFY(out >= 0);
        }
        int err[2];
        QVERIFY(::pipe2(err, O_CLOEXEC) == 0);
        std::vector<std::string> words;
        for (const QString &a : arguments)
            words.push_back(a.toStdString());
        Started tool(words, out, err[1], -1);
        ::close(out);
        ::close(err[1]);
        // Drained before wait(), as a child blocked on a full pipe would never exit.
        const QByteArray said = readAll(err[0]);
        ::close(err[0]);
        QCOMPARE(tool.wait(), 2);
        QCOMPARE(said, "prepress-check: отчёт не записан в стандартный вывод: " + reason + ".\n");
    }

    void interrupted_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    // The page count comes first, then the signal ends the check with its
    // report: interrupted, and the run's status 2.
    void interrupted()
    {
        QFETCH(int, signal);
        int out[2], progress[2];
        QVERIFY(::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(progress, O_CLOEXEC) == 0);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::vector<std::string> words = a3;
        // The 3 must match the descriptor to which Started duplicates progress.
        words.insert(words.end(), { "--json", "--jobs", "2", "--progress-fd", "3", m_long });
        Started tool(words, out[1], devNull, progress[1]);
        ::close(out[1]);
        ::close(devNull);
        ::close(progress[1]);
        QCOMPARE(readLine(progress[0]), QByteArray("pages 400"));
        // Waiting for a finished page puts the signal after the work has begun, with up to 399
        // pages still to go.
        QVERIFY(readLine(progress[0]).startsWith("done "));
        QCOMPARE(::kill(tool.pid, signal), 0);
        const QByteArray json = readAll(out[0]);
        ::close(out[0]);
        ::close(progress[0]);
        // A tool killed by the signal itself would give 143 for SIGTERM or 130 for SIGINT.
        QCOMPARE(tool.wait(), 2);
        QVERIFY2(json.contains("\"checked\":false"), json.left(300).constData());
        // The word is cut at its start so that the match doesn't depend on a capital first letter.
        QVERIFY2(json.contains("рерван"), json.left(300).constData());
    }
};

QTEST_MAIN(TestToolOutput)
#include "tst_tool_output.moc"
