// Ghostscript against what its surroundings can do to it: variables of its
// own in the environment, the file's name given to something else once it
// is open, and limits of the process. Each render ends with nothing left
// running and nothing left in the temporary folder.

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <mutex>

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

private:
    QString file(const QString &name) const { return m_files.filePath(name); }

    QTemporaryDir m_files;
    QTemporaryDir m_tmp; // the renders' TMPDIR: must be empty after each
};

void TestGhostscriptFaults::initTestCase()
{
    QVERIFY(m_files.isValid() && m_tmp.isValid());
    qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    process_watch::adoptOrphans();
}

void TestGhostscriptFaults::cleanup()
{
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

QTEST_GUILESS_MAIN(TestGhostscriptFaults)

#include "tst_ghostscript_faults.moc"
