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

#include "pdf_check/render.h"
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

QTEST_GUILESS_MAIN(TestGhostscriptFaults)

#include "tst_ghostscript_faults.moc"
