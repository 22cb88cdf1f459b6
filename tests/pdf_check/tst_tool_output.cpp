// prepress-check's own ending: a report that cannot be written (a full
// disk, a closed pipe, a closed descriptor) is exit 2 and one line on
// standard error, never a death by SIGPIPE nor a status that hides it;
// SIGINT and SIGTERM in the middle of a check end it with its "interrupted"
// report, and in the middle of a write to a reader that does not read end
// the write; and its progress stream names the page count first, then each
// page done, and drops what a reader that does not read cannot take.

#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"
#include "tests/pdf_render/raw_pdf.h"

using namespace fixture;

// Runs the prepress-check executable as a child process and judges it by its exit status and by
// what it writes to descriptors the test supplies. initTestCase() writes a one-page and a 400-page
// PDF that the later tests share. Each test opens its descriptors, hands them to Started, closes
// its own copies of the write ends, drains the output to its end and then calls wait(). That order
// matters: a write end left open here would keep readAll() from ever seeing the end.
extern char **environ;

namespace {

const std::vector<std::string> a3 = { "--press", "UniSet-70", "--roll", "840", "--format", "А3" };

// A run of the tool, its standard output (closed for -1) and error and
// descriptor 3 given.
struct Started {
    // Stays -1 when nothing was spawned. Together with status, which stays negative until wait()
    // has reaped the child, it tells the destructor whether a process is left to kill.
    pid_t pid = -1;
    int status = -1;

    Started(std::vector<std::string> arguments, int out, int err, int progress)
    {
        arguments.insert(arguments.begin(), PR_PREPRESS_CHECK);
        std::vector<char *> argv;
        for (std::string &word : arguments)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (out >= 0)
            posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        else
            posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
        if (progress >= 0)
            posix_spawn_file_actions_adddup2(&actions, progress, 3);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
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
    int wait()
    {
        int raw = 0;
        if (pid <= 0 || ::waitpid(pid, &raw, 0) != pid)
            return -1;
        status = raw;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    // The same, or -1 when it has not ended after seconds: a guard against
    // a tool that hangs, which the destructor then ends.
    int waitUpTo(int seconds)
    {
        const int process = int(::syscall(SYS_pidfd_open, pid, 0));
        if (process < 0)
            return -1;
        pollfd ended { process, POLLIN, 0 };
        const int ready = ::poll(&ended, 1, seconds * 1000);
        ::close(process);
        return ready == 1 ? wait() : -1;
    }
};

// A file of count small pages that share one empty content stream: a long
// check made cheaply.
std::string manyPages(int count)
{
    raw::Pdf pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< >>");
    const int contents = pdf.add(raw::stream("", ""));
    std::string kids;
    for (int i = 0; i < count; ++i)
        kids += raw::ref(pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 56.6929 56.6929]"
                                 " /TrimBox [14.1732 14.1732 42.5197 42.5197] /Contents "
                                 + raw::ref(contents) + " >>"))
            + " ";
    pdf.objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    return pdf.bytes();
}

bool writeBytes(const std::string &bytes, const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return f && std::fclose(f) == 0 && ok;
}

// count bytes, or fewer when the writer ends first.
QByteArray readExactly(int fd, int count)
{
    QByteArray got;
    char c = 0;
    while (got.size() < count && ::read(fd, &c, 1) == 1)
        got += c;
    return got;
}

QStringList words(const std::vector<std::string> &list)
{
    QStringList out;
    for (const std::string &word : list)
        out << QString::fromStdString(word);
    return out;
}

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
    std::string m_file, m_long, m_fifty;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_file = m_folder.filePath("a3.pdf").toStdString();
        QVERIFY(write(one(conforming(uniSetA3)), m_file));
        // Pages enough that a signal finds the check in the middle.
        Document many;
        many.pages.assign(400, conforming(uniSetA3));
        m_long = m_folder.filePath("long.pdf").toStdString();
        QVERIFY(write(many, m_long));
        // A JSON report far larger than a pipe holds, checked at once.
        m_fifty = m_folder.filePath("fifty.pdf").toStdString();
        QVERIFY(writeBytes(manyPages(50), m_fifty));
    }

    // Every output mode: a full disk, a closed pipe and a closed standard
    // output are exit 2 and the one line that says which.
    void writeError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("target"); // "full", "pipe" or "closed"
        QTest::addColumn<QByteArray>("reason");
        const QStringList check = words(a3);
        const QString file = QString::fromStdString(m_file);
        const QByteArray full = "на диске нет места";
        const QByteArray closed = "читающая программа закрыла канал";
        const QByteArray none = "стандартный вывод закрыт";
        // clang-format off
        QTest::newRow("text, full disk")      << (QStringList(check) << file)                       << QByteArray("full")   << full;
        QTest::newRow("JSON, full disk")      << (QStringList(check) << "--json" << file)           << QByteArray("full")   << full;
        QTest::newRow("text, closed pipe")    << (QStringList(check) << file)                       << QByteArray("pipe")   << closed;
        QTest::newRow("JSON, closed pipe")    << (QStringList(check) << "--json" << file)           << QByteArray("pipe")   << closed;
        QTest::newRow("text, closed output")  << (QStringList(check) << file)                       << QByteArray("closed") << none;
        QTest::newRow("JSON, closed output")  << (QStringList(check) << "--json" << file)           << QByteArray("closed") << none;
        QTest::newRow("template, full disk")  << (QStringList(check) << "--template" << "-")        << QByteArray("full")   << full;
        QTest::newRow("template, closed pipe") << (QStringList(check) << "--template" << "-")       << QByteArray("pipe")   << closed;
        QTest::newRow("template, closed output") << (QStringList(check) << "--template" << "-")     << QByteArray("closed") << none;
        QTest::newRow("drawing, full disk")   << QStringList { "--draw", "1", file }   << QByteArray("full")   << full;
        QTest::newRow("drawing, closed pipe") << QStringList { "--draw", "1", file }   << QByteArray("pipe")   << closed;
        QTest::newRow("drawing, closed output") << QStringList { "--draw", "1", file } << QByteArray("closed") << none;
        QTest::newRow("suggest, full disk")   << QStringList { "--suggest", file }     << QByteArray("full")   << full;
        QTest::newRow("suggest, closed pipe") << QStringList { "--suggest", file }     << QByteArray("pipe")   << closed;
        QTest::newRow("suggest, closed output") << QStringList { "--suggest", file }   << QByteArray("closed") << none;
        QTest::newRow("fix plan, full disk")  << (QStringList(check) << "--fix-plan" << file) << QByteArray("full")   << full;
        QTest::newRow("fix plan, closed pipe") << (QStringList(check) << "--fix-plan" << file) << QByteArray("pipe")  << closed;
        QTest::newRow("fix plan, closed output") << (QStringList(check) << "--fix-plan" << file) << QByteArray("closed") << none;
        QTest::newRow("help, full disk")      << QStringList { "--help" }              << QByteArray("full")   << full;
        QTest::newRow("version, closed output") << QStringList { "--version" }         << QByteArray("closed") << none;
        // clang-format on
    }
    void writeError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, reason);
        int out = -1;
        if (target == "pipe") {
            int fds[2];
            QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
            ::close(fds[0]);
            out = fds[1];
        } else if (target == "full") {
            out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            QVERIFY(out >= 0);
        }
        int err[2];
        QVERIFY(::pipe2(err, O_CLOEXEC) == 0);
        std::vector<std::string> words;
        for (const QString &a : arguments)
            words.push_back(a.toStdString());
        Started tool(words, out, err[1], -1);
        if (out >= 0)
            ::close(out);
        ::close(err[1]);
        const QByteArray said = readAll(err[0]);
        ::close(err[0]);
        QCOMPARE(tool.wait(), 2);
        QCOMPARE(said, "prepress-check: отчёт не записан в стандартный вывод: " + reason + ".\n");
    }

    // A progress reader that never reads: the lines it cannot take are
    // dropped, never half written, and the check runs to its report.
    void progressNotRead_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("pipeSize");
        QTest::newRow("4 KiB pipe, 2,000 pages") << 2000 << 4096;
        QTest::newRow("64 KiB pipe, 10,000 pages") << 10000 << 65536;
    }
    void progressNotRead()
    {
        QFETCH(int, pages);
        QFETCH(int, pipeSize);
        const std::string file = m_folder.filePath("many.pdf").toStdString();
        QVERIFY(writeBytes(manyPages(pages), file));
        int progress[2];
        QVERIFY(::pipe2(progress, O_CLOEXEC) == 0);
        QCOMPARE(::fcntl(progress[1], F_SETPIPE_SZ, pipeSize), pipeSize);
        const QString reportPath = m_folder.filePath("many.txt");
        const int out = ::open(reportPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                               0644);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        QVERIFY(out >= 0 && devNull >= 0);
        std::vector<std::string> arguments = a3;
        arguments.insert(arguments.end(), { "--progress-fd", "3", file });
        Started tool(arguments, out, devNull, progress[1]);
        ::close(out);
        ::close(devNull);
        ::close(progress[1]);
        // The pages are too small for the selection: rule 3 fails.
        QCOMPARE(tool.waitUpTo(200), 1);
        QFile report(reportPath);
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().contains("\nСтраниц: " + QByteArray::number(pages) + "\n"));

        QVERIFY(::fcntl(progress[0], F_SETFL, O_NONBLOCK) == 0);
        const QByteArray said = readAll(progress[0]);
        ::close(progress[0]);
        QVERIFY(said.endsWith('\n'));
        QList<QByteArray> lines = said.split('\n');
        lines.removeLast();
        QVERIFY2(lines.size() > 1 && lines.size() < pages + 1, said.right(200).constData());
        QList<QByteArray> expected = { "pages " + QByteArray::number(pages) };
        for (int done = 1; done < int(lines.size()); ++done)
            expected << "done " + QByteArray::number(done);
        QCOMPARE(lines, expected);
    }

    // A write that waits on a reader that does not read ends on SIGTERM or
    // SIGINT with one line, instead of waiting on after the signal.
    void stalledWriteEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("head"); // read before the signal: the write has begun
        QTest::addColumn<int>("signal");
        const QString file = QString::fromStdString(m_file);
        const QStringList json = words(a3) << "--json" << QString::fromStdString(m_fifty);
        // clang-format off
        QTest::newRow("drawing, SIGTERM")    << QStringList { "--draw", "1", file } << QByteArray("P6")    << SIGTERM;
        QTest::newRow("drawing, SIGINT")     << QStringList { "--draw", "1", file } << QByteArray("P6")    << SIGINT;
        QTest::newRow("JSON report, SIGTERM") << json                               << QByteArray("[\n{") << SIGTERM;
        QTest::newRow("JSON report, SIGINT") << json                                << QByteArray("[\n{") << SIGINT;
        // clang-format on
    }
    void stalledWriteEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, head);
        QFETCH(int, signal);
        int out[2], err[2];
        QVERIFY(::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0);
        std::vector<std::string> words;
        for (const QString &a : arguments)
            words.push_back(a.toStdString());
        Started tool(words, out[1], err[1], -1);
        ::close(out[1]);
        ::close(err[1]);
        QCOMPARE(readExactly(out[0], int(head.size())), head);
        QCOMPARE(::kill(tool.pid, signal), 0);
        QCOMPARE(tool.waitUpTo(60), 2);
        ::close(out[0]);
        QCOMPARE(readAll(err[0]),
                 QByteArray("prepress-check: отчёт не записан в стандартный вывод: запись прервана.\n"));
        ::close(err[0]);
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
