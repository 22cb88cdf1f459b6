// Ghostscript against what its surroundings can do to it: variables of its
// own in the environment, the file's name given to something else once it
// is open, and limits of the process. Each render ends with nothing left
// running and nothing left in the temporary folder.

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

#include "pdf_check/pdf_header.h"
#include "pdf_check/render.h"
#include "pdf_check/texts.h"
#include "pdf_fixture.h"
#include "process_watch.h"

using namespace pdf_check;

namespace {

constexpr double kPpm = 5;

// A page with a black patch 10..30 mm from the left and the bottom.
void writePatch(const std::string &path)
{
    fixture::Pdf pdf;
    fixture::Page page;
    page.content = "0 0 0 1 k " + fixture::rect(10, 10, 20, 20) + " f";
    pdf.addPage(page);
    pdf.write(path);
}

QByteArray readAll(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const std::string &path, const QByteArray &bytes)
{
    QFile f(QString::fromStdString(path));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

bool patchInked(const InkMap &ink)
{
    return ink.width > 0 && ink.inked(int(20 * kPpm), ink.height - int(20 * kPpm));
}

struct Rendered {
    bool ok = false;
    RenderError error;
    std::map<int, InkMap> pages;
};

Rendered render(const std::filesystem::path &file, int pageCount, RenderOptions options = {})
{
    Rendered r;
    std::mutex mutex;
    r.ok = renderInk(
        file, pageCount, options,
        [&](int page, InkMap &&ink) {
            std::lock_guard lock(mutex);
            r.pages.emplace(page, std::move(ink));
        },
        nullptr, &r.error);
    return r;
}

} // namespace

class TestGhostscriptFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void environmentOfItsOwn_data();
    void environmentOfItsOwn();
    void headerWithinTheFirstKilobyte_data();
    void headerWithinTheFirstKilobyte();
    void readAsQpdfReadsIt_data();
    void readAsQpdfReadsIt();
    void pageErrorMarksItsPage();
    void pageCountAsOurs_data();
    void pageCountAsOurs();
    void fileRenamedOverByFifo();
    void fileRenamedOverThroughTheTool();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void pageTooLargeRefusedBeforeDrawing();
    void pageTooLargeThroughTheTool();
    void rastersBoundedBySlowReader();
    void toolUnderLimits_data();
    void toolUnderLimits();
    void foldersOfOtherRuns_data();
    void foldersOfOtherRuns();
    void killedToolLeavesNothing_data();
    void killedToolLeavesNothing();

private:
    QString file(const QString &name) const { return m_files.filePath(name); }
    void useStandIn(const QByteArray &script);

    QTemporaryDir m_files;
    QTemporaryDir m_tmp; // the renders' TMPDIR: must be empty after each
    QTemporaryDir m_standIn; // a "gs" put first on PATH
    QByteArray m_path;
};

void TestGhostscriptFaults::initTestCase()
{
    QVERIFY(m_files.isValid() && m_tmp.isValid() && m_standIn.isValid());
    qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    m_path = qgetenv("PATH");
    process_watch::adoptOrphans();
}

void TestGhostscriptFaults::useStandIn(const QByteArray &script)
{
    QFile gs(m_standIn.filePath("gs"));
    QVERIFY(gs.open(QIODevice::WriteOnly));
    gs.write(script);
    gs.close();
    gs.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", m_standIn.path().toLocal8Bit() + ":" + m_path);
}

void TestGhostscriptFaults::cleanup()
{
    qputenv("PATH", m_path);
    QFile::remove(m_standIn.filePath("gs"));
    QCOMPARE(process_watch::runningChildren(), QStringList());
    QCOMPARE(process_watch::entriesOf(m_tmp.path()), QStringList());
}

void TestGhostscriptFaults::environmentOfItsOwn_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value"); // "@" stands for a folder of decoys

    // A folder on the search path with a blank page under the names a
    // render might use.
    QTest::newRow("GS_LIB with a blank input.pdf") << QByteArray("GS_LIB") << QByteArray("@");
    QTest::newRow("GS_OPTIONS with another device") << QByteArray("GS_OPTIONS") << QByteArray("-sDEVICE=nullpage");
}

void TestGhostscriptFaults::environmentOfItsOwn()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);

    const std::string path = file("patch.pdf").toStdString();
    writePatch(path);
    QTemporaryDir decoys;
    for (const char *name : { "input.pdf", "patch.pdf", "gs_init.ps" }) {
        QFile decoy(decoys.filePath(name));
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        decoy.write("%!PS\nshowpage quit\n");
    }
    if (value == "@")
        value = decoys.path().toLocal8Bit();
    qputenv(variable.constData(), value);
    Rendered r = render(path, 1);
    qunsetenv(variable.constData());
    QVERIFY2(r.ok, r.error.sentence.c_str());
    QVERIFY(patchInked(r.pages.at(1)));
}

void TestGhostscriptFaults::headerWithinTheFirstKilobyte_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("offset"); // -1: no header

    QTest::newRow("at the start") << QByteArray("%PDF-1.7\n") << qint64(0);
    QTest::newRow("after PostScript") << QByteArray("%!PS\nshowpage\n%PDF-1.4\n") << qint64(14);
    QTest::newRow("ending the kilobyte") << QByteArray(1019, ' ') + "%PDF-1.4" << qint64(1019);
    QTest::newRow("cut by the kilobyte") << QByteArray(1020, ' ') + "%PDF-1.4" << qint64(-1);
    QTest::newRow("without its dash") << QByteArray("%PDF1.4\n") << qint64(-1);
    QTest::newRow("nothing") << QByteArray() << qint64(-1);
}

void TestGhostscriptFaults::headerWithinTheFirstKilobyte()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, offset);
    const std::size_t found = pdfHeaderOffset(std::string_view(head.constData(), std::size_t(head.size())));
    QCOMPARE(found == kNoPdfHeader ? qint64(-1) : qint64(found), offset);
}

void TestGhostscriptFaults::readAsQpdfReadsIt_data()
{
    QTest::addColumn<QByteArray>("before"); // bytes put before the file
    QTest::addColumn<bool>("breakXref");
    QTest::addColumn<QString>("note"); // empty: none

    QTest::newRow("whole") << QByteArray() << false << QString();
    // Ghostscript would run the program and print its blank page.
    QTest::newRow("PostScript before the header")
        << QByteArray("%!PS\nshowpage quit\n") << false << QString::fromUtf8(texts::readPastHeaderJunk);
    QTest::newRow("cross-reference table lost") << QByteArray() << true << QString::fromUtf8(texts::repaired);
}

// A file that qpdf reads only through repair, or not from its first byte,
// is rendered from qpdf's copy, and the report is told.
void TestGhostscriptFaults::readAsQpdfReadsIt()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, breakXref);
    QFETCH(QString, note);

    const std::string path = file("damaged.pdf").toStdString();
    writePatch(path);
    QByteArray bytes = readAll(path);
    if (breakXref) {
        const int at = bytes.lastIndexOf("startxref\n");
        QVERIFY(at > 0);
        bytes.insert(at + 10, "9");
    }
    writeAll(path, before + bytes);

    Rendered r = render(path, 1);
    QVERIFY2(r.ok, r.error.sentence.c_str());
    QVERIFY(patchInked(r.pages.at(1)));
    QStringList notes;
    for (const std::string &n : r.error.notes)
        notes << QString::fromStdString(n);
    QCOMPARE(notes, note.isEmpty() ? QStringList() : QStringList { note });
}

// An image Ghostscript cannot decode leaves its page incomplete, with
// Ghostscript's own words; the page after it is whole.
void TestGhostscriptFaults::pageErrorMarksItsPage()
{
    fixture::Pdf pdf;
    const std::string image = pdf.addStream("<< /Type /XObject /Subtype /Image /Width 64 /Height 64"
                                            " /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /JBIG2Decode >>",
                                            std::string("\0\0\0\0\x30\0\x01\0\0\0\x13garbagegarbage", 26))
                                  .unparse();
    fixture::Page broken;
    broken.resources = "<< /XObject << /Im " + image + " >> >>";
    broken.content = "q 50 0 0 50 10 10 cm /Im Do Q";
    pdf.addPage(broken);
    fixture::Page whole;
    whole.content = "0 0 0 1 k " + fixture::rect(10, 10, 20, 20) + " f";
    pdf.addPage(whole);
    const std::string path = file("jbig2.pdf").toStdString();
    pdf.write(path);

    RenderOptions options;
    options.jobs = 1;
    Rendered r = render(path, 2, options);
    QVERIFY2(r.ok, r.error.sentence.c_str());
    QVERIFY2(QString::fromStdString(r.pages.at(1).incomplete).contains("jbig2dec"),
             r.pages.at(1).incomplete.c_str());
    QCOMPARE(QString::fromStdString(r.pages.at(2).incomplete), QString());
    QVERIFY(patchInked(r.pages.at(2)));
}

void TestGhostscriptFaults::pageCountAsOurs_data()
{
    QTest::addColumn<int>("inFile");
    QTest::addColumn<int>("ours"); // the count the structure's reading gave
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("agree");

    QTest::newRow("same, one process") << 3 << 3 << 1 << true;
    QTest::newRow("same, three processes") << 3 << 3 << 3 << true;
    QTest::newRow("Ghostscript finds more") << 3 << 2 << 1 << false;
    QTest::newRow("Ghostscript finds more, two processes") << 4 << 2 << 2 << false;
    QTest::newRow("Ghostscript finds fewer") << 2 << 3 << 1 << false;
    QTest::newRow("Ghostscript finds fewer, a process past its end") << 2 << 3 << 3 << false;
}

void TestGhostscriptFaults::pageCountAsOurs()
{
    QFETCH(int, inFile);
    QFETCH(int, ours);
    QFETCH(int, jobs);
    QFETCH(bool, agree);

    fixture::Pdf pdf;
    for (int n = 0; n < inFile; ++n)
        pdf.addPage(fixture::Page {});
    const std::string path = file("count.pdf").toStdString();
    pdf.write(path);
    RenderOptions options;
    options.jobs = jobs;
    Rendered r = render(path, ours, options);
    QCOMPARE(r.ok, agree);
    if (!agree)
        QCOMPARE(QString::fromStdString(r.error.sentence),
                 QString::fromUtf8(texts::fill(texts::pageCountDiffers, { std::to_string(ours) })));
    else
        QCOMPARE(int(r.pages.size()), ours);
}

// The file's name given to a FIFO once the render has opened the file:
// Ghostscript reads the file that was opened and never blocks on the name.
void TestGhostscriptFaults::fileRenamedOverByFifo()
{
    const std::string path = file("swapped.pdf").toStdString();
    writePatch(path);
    const QString gs = QStandardPaths::findExecutable("gs");
    QVERIFY(!gs.isEmpty());
    qputenv("PR_TEST_FILE", QByteArray::fromStdString(path));
    useStandIn(
        "#!/bin/sh\nmkfifo \"$PR_TEST_FILE.fifo\" && mv \"$PR_TEST_FILE.fifo\" \"$PR_TEST_FILE\" || exit 9\nexec '"
        + gs.toLocal8Bit() + "' \"$@\"\n");
    RenderOptions options;
    options.pageTimeoutSeconds = 5;
    Rendered r = render(path, 1, options);
    qunsetenv("PR_TEST_FILE");
    QVERIFY2(r.ok, r.error.sentence.c_str());
    QVERIFY(patchInked(r.pages.at(1)));
    QVERIFY(QFileInfo(QString::fromStdString(path)).exists() && !QFileInfo(QString::fromStdString(path)).isFile());
    QFile::remove(QString::fromStdString(path));
}

// The same through the tool: no reader blocks on the FIFO, and the check
// refuses a file changed under it.
void TestGhostscriptFaults::fileRenamedOverThroughTheTool()
{
    const std::string path = file("swapped.pdf").toStdString();
    writePatch(path);
    const QString gs = QStandardPaths::findExecutable("gs");
    QVERIFY(!gs.isEmpty());
    useStandIn(
        "#!/bin/sh\nmkfifo \"$PR_TEST_FILE.fifo\" && mv \"$PR_TEST_FILE.fifo\" \"$PR_TEST_FILE\" || exit 9\nexec '"
        + gs.toLocal8Bit() + "' \"$@\"\n");
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PR_TEST_FILE", QString::fromStdString(path));
    tool.setProcessEnvironment(env);
    tool.start(PR_PREPRESS_CHECK,
               { "--press", "uniset", "--roll", "840", "--format", "A4", "--jobs", "1", "--timeout", "5",
                 QString::fromStdString(path) });
    QVERIFY(tool.waitForFinished(60000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY2(tool.exitCode() == 2, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Файл не проверен: ") + QString::fromUtf8(texts::changedDuringCheck)),
             qPrintable(out));
    QFile::remove(QString::fromStdString(path));
}

void TestGhostscriptFaults::fileSizeLimit_data()
{
    QTest::addColumn<bool>("copied"); // a copy of the file is written first
    QTest::addColumn<QString>("sentence");

    QTest::newRow("raster past the limit")
        << false << QString::fromUtf8(texts::fill(texts::renderFileSizeLimit, { "страницы 1" }));
    QTest::newRow("copy past the limit") << true << QString::fromUtf8(texts::copyFileSizeLimit);
}

// RLIMIT_FSIZE below what a render writes, in a process that ignores
// SIGXFSZ as the tool does: the write error is the sentence.
void TestGhostscriptFaults::fileSizeLimit()
{
    QFETCH(bool, copied);
    QFETCH(QString, sentence);

    fixture::Pdf pdf;
    fixture::Page page { 0, 0, 300, 200 };
    page.content = "0 0 0 1 k " + fixture::rect(10, 10, 20, 20) + " f";
    if (copied) {
        // Bulk that the copy carries, not to be compressed away.
        std::string bulk;
        std::uint32_t state = 1;
        for (int i = 0; i < 200000; ++i) {
            state = state * 1664525u + 1013904223u;
            bulk += char('a' + (state >> 24) % 26);
        }
        page.content += "\n%" + bulk + "\n";
    }
    pdf.addPage(page);
    const std::string path = file("limited.pdf").toStdString();
    pdf.write(path);
    // Bytes before the header: the render reads qpdf's copy.
    if (copied)
        writeAll(path, "%!PS\n" + readAll(path));

    struct rlimit before {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    limited.rlim_cur = 100000;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Rendered r = render(path, 1);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    QVERIFY(!r.ok);
    QCOMPARE(QString::fromStdString(r.error.sentence), sentence);
}

// Told the page's size, the render refuses it before Ghostscript starts.
void TestGhostscriptFaults::pageTooLargeRefusedBeforeDrawing()
{
    const std::string path = file("huge.pdf").toStdString();
    writePatch(path);
    useStandIn("#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n");
    RenderOptions options;
    options.media = { RectMm { 0, 0, 100, 60 }, RectMm { 0, 0, 5080, 5080 } };
    Rendered r = render(path, 2, options);
    QVERIFY(!r.ok);
    QCOMPARE(QString::fromStdString(r.error.sentence),
             QString::fromUtf8(texts::fill(texts::pageTooLargeToRender, { "2" })));
    QVERIFY(!QFile::exists(m_standIn.filePath("gs.ran")));
}

// The tool hands the pages' sizes to the render: a page of 14,000 units
// (4.9 m a side, a 2.4 GB raster) is refused before anything is drawn.
void TestGhostscriptFaults::pageTooLargeThroughTheTool()
{
    fixture::Pdf pdf;
    pdf.addPage(fixture::Page { 0, 0, 14000 / fixture::kPointsPerMm, 14000 / fixture::kPointsPerMm });
    const std::string path = file("huge.pdf").toStdString();
    pdf.write(path);
    useStandIn("#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n");
    QProcess tool;
    tool.start(PR_PREPRESS_CHECK,
               { "--press", "uniset", "--roll", "840", "--format", "A4", QString::fromStdString(path) });
    QVERIFY(tool.waitForFinished(60000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY2(out.contains(QString::fromUtf8(texts::fill(texts::pageTooLargeToRender, { "1" }))), qPrintable(out));
    QVERIFY(!QFile::exists(m_standIn.filePath("gs.ran")));
}

// A reader slower than Ghostscript: the pages written and not yet read
// stay few, however many the file has.
void TestGhostscriptFaults::rastersBoundedBySlowReader()
{
    fixture::Pdf pdf;
    for (int n = 0; n < 12; ++n)
        pdf.addPage(fixture::Page { 0, 0, 148, 210 });
    const std::string path = file("many.pdf").toStdString();
    pdf.write(path);

    RenderOptions options;
    options.jobs = 1;
    int most = 0;
    RenderError error;
    const bool ok = renderInk(
        path, 12, options,
        [&](int, InkMap &&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            int files = 0;
            for (const QString &folder : process_watch::entriesOf(m_tmp.path()))
                for (const QString &name : process_watch::entriesOf(m_tmp.filePath(folder)))
                    files += name.endsWith(".pam");
            most = std::max(most, files);
        },
        nullptr, &error);
    QVERIFY2(ok, error.sentence.c_str());
    // The one being read is deleted already; two ahead, one being written.
    QVERIFY2(most <= 3, qPrintable(QString::number(most)));
}

void TestGhostscriptFaults::toolUnderLimits_data()
{
    QTest::addColumn<QByteArray>("limits"); // shell commands before the tool starts
    QTest::addColumn<QString>("sentence");

    const QString descriptors = QString::fromUtf8(texts::tooManyOpenFiles);
    QTest::newRow("8 descriptors") << QByteArray("ulimit -n 8") << descriptors;
    QTest::newRow("11 descriptors") << QByteArray("ulimit -n 11") << descriptors;
    QTest::newRow("12 descriptors") << QByteArray("ulimit -n 12") << descriptors;
    // Under a limit that leaves Ghostscript room, the tool's own are taken:
    // the file cannot be opened, the private folder not locked.
    for (const int free : { 1, 2 })
        QTest::addRow("64 descriptors, %d free", free) << "for ((fd = 3; fd < " + QByteArray::number(64 - free)
                + "; fd++)); do eval \"exec $fd</dev/null\"; done; ulimit -n 64"
                                                       << descriptors;
    QTest::newRow("files up to 100 KB")
        << QByteArray("trap '' XFSZ; ulimit -f 100")
        << QString::fromUtf8(texts::fill(texts::renderFileSizeLimit, { "страницы 1" }));
}

// The tool on a file that qpdf repairs (its copy costs descriptors and
// disk) under limits too small for a render: exit 2 and the sentence.
void TestGhostscriptFaults::toolUnderLimits()
{
    QFETCH(QByteArray, limits);
    QFETCH(QString, sentence);
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks open descriptors (a pipe to probe memory)
    // and report a fault of theirs when none is left.
    if (limits.contains("ulimit -n"))
        QSKIP("the sanitizers need descriptors of their own");
#endif

    fixture::Pdf pdf;
    fixture::Page page { 0, 0, 300, 200 };
    page.content = "0 0 0 1 k " + fixture::rect(10, 10, 20, 20) + " f";
    pdf.addPage(page);
    const std::string path = file("limits.pdf").toStdString();
    pdf.write(path);
    QByteArray bytes = readAll(path);
    const int at = bytes.lastIndexOf("startxref\n");
    QVERIFY(at > 0);
    bytes.insert(at + 10, "9");
    writeAll(path, bytes);

    // The descriptors this test inherited would count against the limit.
    const QString closeInherited = QStringLiteral(
        "for ((fd = 3; fd < 1024; fd++)); do eval \"exec $fd>&-\"; done; ");
    QProcess tool;
    tool.start("/bin/bash",
               { "-c", closeInherited + QString::fromLatin1(limits) + "; exec \"$0\" \"$@\"", PR_PREPRESS_CHECK,
                 "--press", "uniset", "--roll", "840", "--format", "A4", "--jobs", "1",
                 QString::fromStdString(path) });
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    QVERIFY2(tool.exitCode() == 2, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Файл не проверен: ") + sentence), qPrintable(out));
}

void TestGhostscriptFaults::foldersOfOtherRuns_data()
{
    QTest::addColumn<QString>("name"); // %1: a pid that is gone, %2: one that runs
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("removed");

    QTest::newRow("a killed run's") << "prepress-check-%1-aBc123" << false << true;
    // Just made, not yet locked.
    QTest::newRow("a live run's, unlocked") << "prepress-check-%2-aBc123" << false << false;
    // Its lock still held, by a process the run left.
    QTest::newRow("a gone run's, locked") << "prepress-check-%1-aBc123" << true << false;
    QTest::newRow("without a pid") << "prepress-check-aBc123" << false << false;
    QTest::newRow("another program's") << "other-%1-aBc123" << false << false;
}

// The first render of a run removes what killed runs left in the temporary
// folder, and nothing else.
void TestGhostscriptFaults::foldersOfOtherRuns()
{
    QFETCH(QString, name);
    QFETCH(bool, locked);
    QFETCH(bool, removed);

    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    QVERIFY(gone > 0);
    int status = 0;
    QCOMPARE(::waitpid(gone, &status, 0), gone);
    const QString folder = m_tmp.filePath(
        name.replace("%1", QString::number(gone)).replace("%2", QString::number(::getpid())));
    QVERIFY(QDir().mkpath(folder + "/inside"));
    const int lock = ::open(folder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(lock >= 0);
    if (locked)
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);

    const std::string path = file("sweep.pdf").toStdString();
    writePatch(path);
    QProcess tool;
    tool.start(
        PR_PREPRESS_CHECK,
        { "--press", "uniset", "--roll", "840", "--format", "A4", "--jobs", "1", QString::fromStdString(path) });
    QVERIFY(tool.waitForFinished(60000));
    ::close(lock);
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() <= 1, tool.readAll().constData());
    QCOMPARE(!QFileInfo::exists(folder), removed);
    QDir(folder).removeRecursively();
}

void TestGhostscriptFaults::killedToolLeavesNothing_data()
{
    QTest::addColumn<int>("signal");

    QTest::newRow("SIGKILL") << int(SIGKILL);
    QTest::newRow("SIGUSR1") << int(SIGUSR1);
    QTest::newRow("SIGALRM") << int(SIGALRM);
}

// prepress-check ended by a signal while Ghostscript draws: Ghostscript ends
// with it (this test adopts it, so no zombie stays either), and the next run
// removes the folder the killed one left.
void TestGhostscriptFaults::killedToolLeavesNothing()
{
    QFETCH(int, signal);

    const std::string path = file("killed.pdf").toStdString();
    writePatch(path);
    const QString fifo = m_standIn.filePath("gs.pid");
    QFile::remove(fifo);
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    useStandIn("#!/bin/sh\necho $$ > \"$PR_TEST_FIFO\"\nexec sleep 300\n");
    const QStringList arguments { "--press", "uniset",   "--roll",
                                  "840",     "--format", "A4",
                                  "--jobs",  "1",        QString::fromStdString(path) };

    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PR_TEST_FIFO", fifo);
    tool.setProcessEnvironment(env);
    tool.start(PR_PREPRESS_CHECK, arguments);
    QVERIFY(tool.waitForStarted());
    // Ghostscript's pid, as soon as it runs.
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    pollfd ready { reader, POLLIN, 0 };
    const bool heard = ::poll(&ready, 1, 20000) == 1;
    char text[32] = {};
    const ssize_t got = heard ? ::read(reader, text, sizeof text - 1) : -1;
    ::close(reader);
    QVERIFY2(got > 0, "the stand-in did not start");
    const pid_t gs = pid_t(std::atoi(text));
    QVERIFY(gs > 0);

    QCOMPARE(::kill(pid_t(tool.processId()), signal), 0);
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitStatus(), QProcess::CrashExit);

    // Adopted by this test, it must end by itself.
    const int exited = int(::syscall(SYS_pidfd_open, gs, 0));
    QVERIFY(exited >= 0);
    pollfd end { exited, POLLIN, 0 };
    const bool ended = ::poll(&end, 1, 10000) == 1;
    ::close(exited);
    if (!ended)
        ::kill(gs, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(gs, &status, 0), gs);
    QVERIFY2(ended, "Ghostscript outlived the tool");
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QCOMPARE(process_watch::entriesOf(m_tmp.path()).size(), 1);

    // The next run, with Ghostscript itself.
    qputenv("PATH", m_path);
    QProcess next;
    next.start(PR_PREPRESS_CHECK, arguments);
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitStatus(), QProcess::NormalExit);
    QVERIFY2(next.exitCode() == 0 || next.exitCode() == 1, next.readAllStandardOutput().constData());
    QFile::remove(fifo);
}

QTEST_GUILESS_MAIN(TestGhostscriptFaults)

#include "tst_ghostscript_faults.moc"
