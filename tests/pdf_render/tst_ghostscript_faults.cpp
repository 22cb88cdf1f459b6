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
    void pageErrorMarksItsPage();
    void pageCountAsOurs_data();
    void pageCountAsOurs();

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

QTEST_GUILESS_MAIN(TestGhostscriptFaults)

#include "tst_ghostscript_faults.moc"
