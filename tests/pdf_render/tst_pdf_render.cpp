// Ink maps and screen images rendered by Ghostscript from PDF files built
// here: where the ink lands on the displayed page, what counts as ink,
// optional content as printed, file names that look like options, and
// Ghostscript missing, crashing, hanging or cancelled, after which no process
// and no temporary file may be left; and what its processes start with.

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "pdf_check/render.h"
#include "pdf_check/structure.h"
#include "pdf_fixture.h"
#include "process_watch.h"

using namespace pdf_check;

// Lets QVariant carry a RectMm, which the drawn and shown columns of inkAtItsDisplayedPlace() need
// for addColumn and QFETCH. The macro specialises a Qt template, so it has to stand outside every
// namespace.
Q_DECLARE_METATYPE(pdf_check::RectMm)

namespace {

// Every expected position is worked out with this scale, so 20 mm is pixel 100. It must equal the
// default resolution of RenderOptions; inkAtItsDisplayedPlace() compares the two and fails if they
// part.
constexpr double kPpm = 5; // the default: 0.2 mm a pixel

// The smallest rectangle round the inked pixels. No pixel has a negative column, so left alone
// tells an empty result; a single pixel gives left equal to right and top equal to bottom.
struct InkBounds {
    int left = -1, top = -1, right = -1, bottom = -1; // pixels, inclusive
    bool isEmpty() const { return left < 0; }
};

// Scans the whole raster, so stray ink far from the expected mark widens the result and shows.
// Inked pixels at (3, 1) and (1, 2) first give 3, 1, 3, 1 and then left 1, top 1, right 3, bottom
// 2. A raster without ink keeps the -1 defaults.
InkBounds inkBounds(const InkMap &ink)
{
    InkBounds b;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.inked(x, y)) {
                // The first pixel has to set all four sides: std::min against the -1 defaults
                // would leave left and top at -1 for good.
                if (b.isEmpty()) {
                    b = { x, y, x, y };
                } else {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
            }
    return b;
}

// Pixel columns and rows that a rectangle in displayed millimetres (y up)
// covers on a raster of the given height, row 0 at the top.
InkBounds expectedPixels(const RectMm &r, int rasterHeight)
{
    // The right and bottom edges lose one because the bounds are inclusive. For 10..30 x 5..20 mm
    // on a raster 300 pixels high: left 50, top 300 - 100 = 200, right 150 - 1 = 149, bottom 300 -
    // 25 - 1 = 274.
    return { int(r.left * kPpm), rasterHeight - int(r.top * kPpm), int(r.right * kPpm) - 1,
             rasterHeight - int(r.bottom * kPpm) - 1 };
}

// Hands the path back so that a test can build its file and name it in one expression.
std::string onePage(const std::string &path, const fixture::Page &page)
{
    fixture::Pdf pdf;
    pdf.addPage(page);
    pdf.write(path);
    return path;
}

// What one render left behind. The pages are keyed by page number, counted from 1, so the order in
// which the processes deliver them does not matter. A failed render keeps the pages that came
// before the failure; cancelMidRender() counts them.
struct Rendered {
    bool ok = false;
    RenderError error;
    std::map<int, InkMap> pages;
};

// Runs renderInk and collects what it hands over. The flag in cancelAfterFirst is set by the
// consumer when a page arrives, and it is also the flag renderInk watches, but only while cancel
// is null. A caller that wants the render to stop itself must therefore pass a null cancel.
Rendered render(const std::filesystem::path &file, int pageCount, RenderOptions options = {},
                const std::atomic<bool> *cancel = nullptr, std::atomic<bool> *cancelAfterFirst = nullptr)
{
    Rendered r;
    std::mutex mutex;
    bool twice = false;
    // Called from several threads at once.
    r.ok = renderInk(
        file, pageCount, options,
        [&](int page, InkMap &&ink) {
            // Guards both the map and the twice flag, which the concurrent calls share.
            std::lock_guard lock(mutex);
            // Looked up before the emplace, which leaves an existing entry alone and would drop
            // the second copy without a trace.
            twice = twice || r.pages.count(page);
            r.pages.emplace(page, std::move(ink));
            if (cancelAfterFirst)
                *cancelAfterFirst = true;
        },
        cancel ? cancel : cancelAfterFirst, &r.error);
    // Turned into an ordinary failure, so the check of ok that the tests make anyway reports a
    // repeated page, with its own sentence.
    if (twice)
        r.ok = false, r.error.sentence = "a page handed over twice";
    return r;
}

} // namespace

class TestPdfRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void inkAtItsDisplayedPlace_data();
    void inkAtItsDisplayedPlace();
    void whatCountsAsInk_data();
    void whatCountsAsInk();
    void deviceColoursWithoutManagement();
    void everyPageOnceFromItsRange_data();
    void everyPageOnceFromItsRange();
    void pageHandedOverOnceWhole();
    void printedAgainstScreen();
    void smallTextShadedOnScreenOnly_data();
    void smallTextShadedOnScreenOnly();
    void optionalContentAsPrinted_data();
    void optionalContentAsPrinted();
    void namesThatLookLikeOptions_data();
    void namesThatLookLikeOptions();
    void ghostscriptFaults_data();
    void ghostscriptFaults();
    void cancelMidRender();
    void exceptionFromConsumer();
    void processAsStarted_data();
    void processAsStarted();
    void processorsAllowed();
    void niceAtLeastAsAsked();

private:
    // The folder lives as long as the test object, and rows reuse the same names, so each row
    // writes its file anew before rendering it.
    QString file(const QString &name) const { return m_files.filePath(name); }
    void useStandIn(const QByteArray &script);

    // Kept apart from m_tmp, so the PDFs built here are not taken for files a render left behind.
    QTemporaryDir m_files;
    QTemporaryDir m_tmp; // the renders' TMPDIR: must be empty after each
    QTemporaryDir m_standIn; // a "gs" put first on PATH
    QByteArray m_path;
};

void TestPdfRender::initTestCase()
{
    QVERIFY(m_files.isValid() && m_tmp.isValid() && m_standIn.isValid());
    // The temporary folders of this class were made with the object, before this line, so they lie
    // outside m_tmp. From here on the renders put their private folders there, where cleanup()
    // finds anything that stays.
    qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    m_path = qgetenv("PATH");
    process_watch::adoptOrphans();
}

void TestPdfRender::cleanup()
{
    qputenv("PATH", m_path);
    QFile::remove(m_standIn.filePath("gs"));
    QCOMPARE(process_watch::runningChildren(), QStringList());
    QCOMPARE(process_watch::entriesOf(m_tmp.path()), QStringList());
}

// Replaces gs for the rest of the row; cleanup() takes it away again. A script that goes on to run
// the real Ghostscript must have its full path written in, looked up before this call. Looked up
// afterwards, the name would lead back to the script, which would start itself without end.
void TestPdfRender::useStandIn(const QByteArray &script)
{
    QFile gs(m_standIn.filePath("gs"));
    QVERIFY(gs.open(QIODevice::WriteOnly));
    gs.write(script);
    // Closed before anything can start it: bytes still in QFile's buffer would be missing from the
    // script, and Linux refuses to execute a file that is open for writing.
    gs.close();
    // A search along PATH passes over a file that is not executable and would find the real gs
    // behind it.
    gs.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", m_standIn.path().toLocal8Bit() + ":" + m_path);
}

void TestPdfRender::inkAtItsDisplayedPlace_data()
{
    QTest::addColumn<double>("left"); // MediaBox origin, mm of user space
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("width"); // MediaBox size, mm of user space
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<double>("userUnit");
    QTest::addColumn<RectMm>("drawn"); // user space, mm at one point a unit
    QTest::addColumn<double>("shownWidth");
    QTest::addColumn<double>("shownHeight");
    QTest::addColumn<RectMm>("shown"); // displayed page, mm from its lower left

    // The page is 100 x 60 mm, the rectangle 10..30 x 5..20 mm; turned
    // clockwise by /Rotate as a viewer shows it.
    const RectMm drawn { 10, 5, 30, 20 };
    // clang-format off
    QTest::newRow("upright")      << 0.0 << 0.0 << 100.0 << 60.0 << 0   << 0.0 << drawn << 100.0 << 60.0  << RectMm{ 10, 5, 30, 20 };
    // A quarter turn clockwise takes (x, y) on the 100 mm wide page to (y, 100 - x): x 10..30
    // becomes y 70..90, and y 5..20 becomes x 5..20. The sides of the page change places as well.
    QTest::newRow("rotate 90")    << 0.0 << 0.0 << 100.0 << 60.0 << 90  << 0.0 << drawn << 60.0  << 100.0 << RectMm{ 5, 70, 20, 90 };
    // Half a turn takes (x, y) to (100 - x, 60 - y), so 10..30 x 5..20 becomes 70..90 x 40..55.
    QTest::newRow("rotate 180")   << 0.0 << 0.0 << 100.0 << 60.0 << 180 << 0.0 << drawn << 100.0 << 60.0  << RectMm{ 70, 40, 90, 55 };
    // Three quarters of a turn take (x, y) to (60 - y, x), so the rectangle lands at 40..55 x
    // 10..30.
    QTest::newRow("rotate 270")   << 0.0 << 0.0 << 100.0 << 60.0 << 270 << 0.0 << drawn << 60.0  << 100.0 << RectMm{ 40, 10, 55, 30 };
    // A negative angle is counted the other way round, so -90 has to give exactly what 270 gives.
    QTest::newRow("rotate -90")   << 0.0 << 0.0 << 100.0 << 60.0 << -90 << 0.0 << drawn << 60.0  << 100.0 << RectMm{ 40, 10, 55, 30 };
    // The lower left corner of the page is at (-10, -5) in user space. The displayed place is
    // measured from that corner, so 0..20 x 0..15 shows at 10..30 x 5..20.
    QTest::newRow("origin moved") << -10.0 << -5.0 << 100.0 << 60.0 << 0 << 0.0 << RectMm{ 0, 0, 20, 15 } << 100.0 << 60.0 << RectMm{ 10, 5, 30, 20 };
    // Sizes in the file are half of what is shown: the unit of 2 doubles the 50 x 30 page to 100 x
    // 60 mm and the rectangle 5..15 x 2.5..10 to 10..30 x 5..20.
    QTest::newRow("UserUnit 2")   << 0.0 << 0.0 << 50.0  << 30.0 << 0   << 2.0 << RectMm{ 5, 2.5, 15, 10 } << 100.0 << 60.0 << RectMm{ 10, 5, 30, 20 };
    // Both rules together: scaled to 10..30 x 5..20 on a 100 x 60 mm page first, then turned as in
    // the row for 90 degrees. A unit applied to the page size but not to the content, or to the
    // sides in the wrong order, fails here.
    QTest::newRow("UserUnit 2, rotate 90") << 0.0 << 0.0 << 50.0 << 30.0 << 90 << 2.0 << RectMm{ 5, 2.5, 15, 10 } << 60.0 << 100.0 << RectMm{ 5, 70, 20, 90 };
    // clang-format on
}

void TestPdfRender::inkAtItsDisplayedPlace()
{
    QFETCH(double, left);
    QFETCH(double, bottom);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, rotate);
    QFETCH(double, userUnit);
    QFETCH(RectMm, drawn);
    QFETCH(double, shownWidth);
    QFETCH(double, shownHeight);
    QFETCH(RectMm, shown);

    fixture::Page page { left, bottom, width, height, rotate, userUnit };
    // The operator k sets a CMYK fill colour, here black alone. fixture::rect takes the lower left
    // corner and then width and height, not the opposite corner.
    page.content = "0 0 0 1 k " + fixture::rect(drawn.left, drawn.bottom, drawn.width(), drawn.height()) + " f";
    const auto path = onePage(file("place.pdf").toStdString(), page);

    Rendered r = render(path, 1);
    QVERIFY2(r.ok, r.error.sentence.c_str());
    QCOMPARE(int(r.pages.size()), 1);
    const InkMap &ink = r.pages.at(1);
    // Checked ahead of the positions, which are all worked out with kPpm and would be off by a
    // factor at another scale.
    QCOMPARE(ink.pixelsPerMm, kPpm);
    // Page sizes in points seldom fall on whole pixels, so the rounding of the raster may differ
    // by one either way.
    QVERIFY(std::abs(ink.width - shownWidth * kPpm) <= 1);
    QVERIFY(std::abs(ink.height - shownHeight * kPpm) <= 1);

    const InkBounds found = inkBounds(ink);
    // Rows are counted from the bottom of the raster that really came, not from the nominal
    // height, so a raster one pixel taller does not shift the expectation.
    const InkBounds expected = expectedPixels(shown, ink.height);
    QVERIFY(!found.isEmpty());
    QVERIFY2(std::abs(found.left - expected.left) <= 1 && std::abs(found.right - expected.right) <= 1
                 && std::abs(found.top - expected.top) <= 1 && std::abs(found.bottom - expected.bottom) <= 1,
             qPrintable(QStringLiteral("ink at x %1..%2 y %3..%4, expected x %5..%6 y %7..%8")
                            .arg(found.left)
                            .arg(found.right)
                            .arg(found.top)
                            .arg(found.bottom)
                            .arg(expected.left)
                            .arg(expected.right)
                            .arg(expected.top)
                            .arg(expected.bottom)));
    // Solid inside, not a frame.
    for (int y = expected.top + 1; y < expected.bottom; ++y)
        for (int x = expected.left + 1; x < expected.right; ++x)
            QVERIFY(ink.inked(x, y));
}

void TestPdfRender::whatCountsAsInk_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("inked");
    // The sum of the four inks at one point, from 0 to 400. Tints too faint to count as ink still
    // have their sum: cyan at 1 per cent is not inked, yet its total is 1.
    QTest::addColumn<int>("total"); // per cent

    // clang-format off
    QTest::newRow("white")      << "0 0 0 0 k"         << false << 0;
    QTest::newRow("cyan 1 %")   << "0.01 0 0 0 k"      << false << 1;
    QTest::newRow("magenta 1 %")<< "0 0.01 0 0 k"      << false << 1;
    QTest::newRow("yellow 1 %") << "0 0 0.01 0 k"      << false << 1;
    QTest::newRow("black 1 %")  << "0 0 0 0.01 k"      << false << 1;
    // Two inks of 1 per cent add up to 2 and still do not count, while 3 per cent of one ink does.
    // The limit lies between these rows.
    QTest::newRow("black 1 % and cyan 1 %") << "0.01 0 0 0.01 k" << false << 2;
    QTest::newRow("cyan 3 %")   << "0.03 0 0 0 k"      << true  << 3;
    QTest::newRow("black 3 %")  << "0 0 0 0.03 k"      << true  << 3;
    QTest::newRow("yellow full")<< "0 0 1 0 k"         << true  << 100;
    QTest::newRow("four halves")<< "0.5 0.5 0.5 0.5 k" << true  << 200;
    // 40 + 30 + 30 + 10 = 110: the sum passes 100 and must not be capped there.
    QTest::newRow("photo 40/30/30/10 %") << "0.4 0.3 0.3 0.1 k" << true << 110;
    QTest::newRow("rich black 60/50/50/100 %") << "0.6 0.5 0.5 1 k" << true << 260;
    QTest::newRow("registration") << "1 1 1 1 k"       << true  << 400;
    // White given in gray or RGB has to arrive as no ink in all four channels; a conversion that
    // left a trace would make the total differ from 0.
    QTest::newRow("gray white") << "1 g"               << false << 0;
    QTest::newRow("RGB white")  << "1 1 1 rg"          << false << 0;
    // clang-format on
}

void TestPdfRender::whatCountsAsInk()
{
    QFETCH(QString, colour);
    QFETCH(bool, inked);
    QFETCH(int, total);

    fixture::Page page;
    page.content = colour.toStdString() + " " + fixture::rect(10, 10, 20, 20) + " f";
    const auto path = onePage(file("tint.pdf").toStdString(), page);
    Rendered r = render(path, 1);
    QVERIFY2(r.ok, r.error.sentence.c_str());
    const InkMap &ink = r.pages.at(1);
    // The middle of the 10..30 mm square: column 100 and the row 100 above the bottom edge. It is
    // far from the square's edges, where rounding could decide.
    const int x = int(20 * kPpm), y = ink.height - int(20 * kPpm);
    QCOMPARE(ink.inked(x, y), inked);
    QCOMPARE(ink.totalInk(x, y), total);
    if (!inked)
        QVERIFY(inkBounds(ink).isEmpty());
}

// A file of device colours renders to the same CMYK pixels without colour
// management; one the management would change is found, and rendered with
// it, since without it the pixels differ (RGB) or may (an ICC profile).
void TestPdfRender::deviceColoursWithoutManagement()
{
    std::string pixels(16 * 16 * 4, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = char((i * 37 + i / 7) % 256);
    const std::string image = " /BitsPerComponent 8 /Width 16 /Height 16 /Type /XObject /Subtype /Image >>";
    const std::string drawn = " q 120 0 0 100 20 20 cm /Im Do Q";
    struct Case {
        const char *name;
        std::string content;
        std::function<std::string(fixture::Pdf &)> resources; // of the page
        bool deviceOnly;
        bool sameUnmanaged; // the pixels without management are those with it
    };
    auto none = [](fixture::Pdf &) { return std::string("<< >>"); };
    auto imageIn = [&](std::string space) {
        return [=](fixture::Pdf &pdf) {
            return "<< /XObject << /Im " + pdf.addStream("<< /ColorSpace " + space + image, pixels).unparse()
                + " >> >>";
        };
    };
    const std::string square = " " + fixture::rect(10, 10, 40, 40) + " f";
    // clang-format off
    const Case cases[] = {
        { "CMYK fills", "0.4 0.3 0.3 0.1 k" + square + " 1 0.9 0.8 0.7 k " + fixture::rect(50, 10, 80, 40) + " f",
          none, true, true },
        { "CMYK image", drawn, imageIn("/DeviceCMYK"), true, true },
        { "grey", "0.5 g" + square, none, true, true },
        { "spot colour with a CMYK alternate", "/Spot cs 0.7 scn" + square,
          [](fixture::Pdf &pdf) {
              return "<< /ColorSpace << /Spot [/Separation /PMS /DeviceCMYK "
                  + pdf.add("<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0.1 0.9 0.6 0.05] /N 1 >>")
                        .unparse()
                  + "] >> >>";
          },
          true, true },
        { "transparency over CMYK", "/Half gs 0.4 0.3 0.3 0.1 k" + square + " 1 0 0 0 k "
              + fixture::rect(25, 25, 55, 55) + " f",
          [](fixture::Pdf &) { return std::string("<< /ExtGState << /Half << /ca 0.6 /BM /Multiply >> >> >>"); },
          true, true },
        { "RGB fill", "0.2 0.5 0.8 rg" + square, none, false, false },
        { "RGB image", drawn, imageIn("/DeviceRGB"), false, false },
        { "ICC-based CMYK image", drawn,
          [&](fixture::Pdf &pdf) {
              return imageIn("[/ICCBased " + pdf.addStream("<< /N 4 >>", "").unparse() + "]")(pdf);
          },
          false, true },
        { "Lab fill", "/L cs 50 20 -30 scn" + square,
          [](fixture::Pdf &) {
              return std::string("<< /ColorSpace << /L [/Lab << /WhitePoint [0.9505 1 1.089] >>] >> >>");
          },
          false, true },
    };
    // clang-format on
    for (const Case &c : cases) {
        fixture::Pdf pdf;
        fixture::Page page;
        page.content = c.content;
        page.resources = c.resources(pdf);
        pdf.addPage(page);
        const std::string path = file("colours.pdf").toStdString();
        pdf.write(path);
        FileStructure structure;
        std::string refusal;
        QVERIFY2(readStructure(path, &structure, &refusal), refusal.c_str());
        QVERIFY2(deviceColoursOnly(*structure.pdf) == c.deviceOnly, c.name);
        RenderOptions unmanaged;
        unmanaged.deviceColoursOnly = true;
        const Rendered with = render(path, 1), without = render(path, 1, unmanaged);
        QVERIFY2(with.ok && without.ok, c.name);
        const InkMap &a = with.pages.at(1), &b = without.pages.at(1);
        QVERIFY2(a.width == b.width && a.height == b.height, c.name);
        QVERIFY2(!inkBounds(a).isEmpty(), c.name);
        const bool same = std::equal(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
        QVERIFY2(same == c.sameUnmanaged, c.name);
    }
}

void TestPdfRender::everyPageOnceFromItsRange_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("jobs");

    QTest::newRow("7 pages, 1 process") << 7 << 1;
    QTest::newRow("7 pages, 3 processes") << 7 << 3;
    // More processes asked for than there are pages: the pages must still come once each, with no
    // range left empty or shared.
    QTest::newRow("3 pages, 8 processes") << 3 << 8;
    // Zero leaves the number of processes to the renderer.
    QTest::newRow("5 pages, the cores") << 5 << 0;
}

void TestPdfRender::everyPageOnceFromItsRange()
{
    QFETCH(int, pageCount);
    QFETCH(int, jobs);

    // Page n carries a square n centimetres from the left, so a page handed
    // over under another's number shows.
    fixture::Pdf pdf;
    for (int n = 1; n <= pageCount; ++n) {
        // Wide enough for the longest row: the square of page 7 covers 70..75 mm of the 100.
        fixture::Page page { 0, 0, 100, 30 };
        page.content = "1 0 0 0 k " + fixture::rect(10.0 * n, 10, 5, 5) + " f";
        pdf.addPage(page);
    }
    const std::string path = file("pages.pdf").toStdString();
    pdf.write(path);

    RenderOptions options;
    options.jobs = jobs;
    Rendered r = render(path, pageCount, options);
    QVERIFY2(r.ok, r.error.sentence.c_str());
    // With render() refusing a page that comes twice, the right number of entries means that none
    // is missing either.
    QCOMPARE(int(r.pages.size()), pageCount);
    for (const auto &[n, ink] : r.pages) {
        const InkBounds b = inkBounds(ink);
        QVERIFY(!b.isEmpty());
        // The left edge of page n is at pixel 50 n, so page 3 begins at 150. Neighbouring pages
        // are 50 pixels apart, and the one pixel allowed for rounding cannot hide a swap.
        QVERIFY2(std::abs(b.left - 10 * n * int(kPpm)) <= 1, qPrintable(QStringLiteral("page %1").arg(n)));
    }
}

void TestPdfRender::pageHandedOverOnceWhole()
{
    fixture::Pdf pdf;
    pdf.addPage(fixture::Page {});
    pdf.addPage(fixture::Page {});
    const std::string path = file("two.pdf").toStdString();
    pdf.write(path);

    // Begins page 2 only once page 1, whole and closed, has been taken from
    // its folder, as a process's last page must be while it ends: waiting
    // for the next page to begin held every page back by one.
    useStandIn("#!/bin/sh\nfor a; do case $a in -sOutputFile=*) out=${a#-sOutputFile=};; esac; done\n"
               "one=$(printf \"$out\" 1)\n"
               "printf 'P7\\nWIDTH 1\\nHEIGHT 1\\nDEPTH 4\\nMAXVAL 255\\nENDHDR\\n\\0\\0\\0\\377' > \"$one\"\n"
               "n=0; while [ -e \"$one\" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done\n"
               "[ -e \"$one\" ] && exit 3\n"
               "printf 'P7\\nWIDTH 1\\nHEIGHT 1\\nDEPTH 4\\nMAXVAL 255\\nENDHDR\\n\\0\\0\\0\\0' > "
               "\"$(printf \"$out\" 2)\"\n");
    RenderOptions options;
    // Both pages must belong to one process, or page 1 would be the last of its own range and
    // nothing would follow it.
    options.jobs = 1;
    Rendered r = render(path, 2, options);
    QVERIFY2(r.ok, r.error.sentence.c_str());
    QCOMPARE(int(r.pages.size()), 2);
    // The pixel of page 1 has its fourth channel full and that of page 2 has all four at zero, so
    // exchanged pages would fail as well.
    QVERIFY(r.pages.at(1).inked(0, 0));
    QVERIFY(!r.pages.at(2).inked(0, 0));
}

void TestPdfRender::printedAgainstScreen()
{
    // An annotation without the Print flag shows on the screen only; one
    // with it shows in both.
    fixture::Pdf pdf;
    // Makes the form that an annotation shows: a square with 20 mm sides, filled in the given
    // colour. Its box begins at 0, 0, and the viewer moves it to the annotation's /Rect.
    auto appearance = [&](const std::string &colour) {
        return pdf.addStream("<< /Type /XObject /Subtype /Form /BBox [0 0 " + fixture::pt(20) + " "
                                 + fixture::pt(20) + "] >>",
                             colour + " 0 0 " + fixture::pt(20) + " " + fixture::pt(20) + " re f");
    };
    // Puts a 20 mm square annotation at x, from 10 to 30 mm up, and returns the text by which
    // other objects refer to it. The /F value of 4 is the Print flag; 0 leaves it out.
    auto annotation = [&](double x, int flags, const std::string &colour) {
        QPDFObjectHandle annot = pdf.add("<< /Type /Annot /Subtype /Square /F " + std::to_string(flags)
                                         + " /Rect [" + fixture::pt(x) + " " + fixture::pt(10) + " "
                                         + fixture::pt(x + 20) + " " + fixture::pt(30) + "] >>");
        annot.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
        // The handle from getKey stands for the same dictionary, so setting /N through it changes
        // the annotation itself and nothing has to be written back.
        annot.getKey("/AP").replaceKey("/N", appearance(colour));
        return annot.unparse();
    };
    const std::string screenOnly = annotation(10, 0, "1 0 0 rg");
    const std::string printed = annotation(60, 4, "0 0 0 1 k");
    QPDFObjectHandle page = pdf.addPage(fixture::Page {});
    // Parsed with the document at hand because the text holds references to its objects; without
    // it qpdf cannot resolve them.
    page.replaceKey("/Annots", QPDFObjectHandle::parse(&pdf.qpdf(), "[" + screenOnly + " " + printed + "]"));
    const std::string path = file("annotations.pdf").toStdString();
    pdf.write(path);

    Rendered r = render(path, 1);
    QVERIFY2(r.ok, r.error.sentence.c_str());
    const InkMap &ink = r.pages.at(1);
    // Both points lie in the middle of their squares, 10..30 and 60..80 mm, so the first must be
    // bare paper and the second ink.
    QVERIFY(!ink.inked(int(20 * kPpm), ink.height - int(20 * kPpm)));
    QVERIFY(ink.inked(int(70 * kPpm), ink.height - int(20 * kPpm)));

    RgbImage image;
    RenderError error;
    QVERIFY2(renderRgb(path, 1, 2, RenderOptions {}, &image, nullptr, &error), error.sentence.c_str());
    QCOMPARE(image.pixelsPerMm, 2.0);
    QVERIFY(std::abs(image.width - 200) <= 1 && std::abs(image.height - 120) <= 1);
    auto pixel = [&](double xMm, double yMm) {
        // Three bytes a pixel, row by row from the top. For (70, 20) on an image of 200 x 120 at 2
        // pixels a millimetre: row 120 - 40 = 80, column 140, offset (80 * 200 + 140) * 3 = 48420.
        const std::size_t at = (std::size_t(image.height - int(yMm * 2)) * image.width + std::size_t(xMm * 2)) * 3;
        return QColor(image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]);
    };
    QCOMPARE(pixel(20, 20), QColor(255, 0, 0));
    // Black ink turned into RGB need not come out as pure 0, 0, 0, so it is only required to be
    // dark.
    QVERIFY(pixel(70, 20).lightness() < 64);
}

void TestPdfRender::smallTextShadedOnScreenOnly_data()
{
    QTest::addColumn<bool>("screen");
    QTest::addColumn<bool>("shaded");

    QTest::newRow("screen") << true << true;
    QTest::newRow("ink") << false << false;
}

// Lines of 6 pt text at one pixel a millimetre, letters a pixel or two
// high. On the screen their edges are shaded, between paper and ink; the
// ink a rule measures has full ink or none in every pixel.
void TestPdfRender::smallTextShadedOnScreenOnly()
{
    QFETCH(bool, screen);
    QFETCH(bool, shaded);

    fixture::Pdf pdf;
    const std::string font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>").unparse();
    fixture::Page page;
    page.resources = "<< /Font << /F1 " + font + " >> >>";
    page.content = "0 g BT /F1 6 Tf 8 TL 10 150 Td";
    for (int line = 0; line < 15; ++line)
        page.content += " (The quick brown fox jumps over the lazy dog 0123456789) '";
    page.content += " ET";
    const std::string path = onePage(file("small text.pdf").toStdString(), page);

    constexpr double pixelsPerMm = 1;
    std::vector<int> levels; // how dark each pixel is, 0 for paper, 255 for black
    if (screen) {
        RgbImage image;
        RenderError error;
        QVERIFY2(renderRgb(path, 1, pixelsPerMm, RenderOptions {}, &image, nullptr, &error),
                 error.sentence.c_str());
        for (std::size_t at = 0; at < image.rgb.size(); at += 3)
            levels.push_back(255 - image.rgb[at]);
    } else {
        RenderOptions options;
        options.pixelsPerMm = pixelsPerMm;
        Rendered r = render(path, 1, options);
        QVERIFY2(r.ok, r.error.sentence.c_str());
        const InkMap &ink = r.pages.at(1);
        for (std::size_t at = 3; at < ink.size(); at += 4)
            levels.push_back(ink.data()[at]);
    }
    const auto between = std::count_if(levels.begin(), levels.end(), [](int v) { return v > 16 && v < 239; });
    const auto black = std::count_if(levels.begin(), levels.end(), [](int v) { return v >= 239; });
    QVERIFY2(black + between > 100, qPrintable(QString::number(black + between))); // the text is there
    if (shaded)
        QVERIFY2(between > 100, qPrintable(QString::number(between)));
    else
        QCOMPARE(between, 0);
}

void TestPdfRender::optionalContentAsPrinted_data()
{
    QTest::addColumn<QString>("usage"); // the group's /Usage
    QTest::addColumn<QString>("configuration"); // /OCProperties /D, @ for the group; empty: none
    QTest::addColumn<QString>("marked"); // how the square is put in the group
    QTest::addColumn<bool>("inked");
    QTest::addColumn<bool>("copied"); // Ghostscript reads a copy, not the file

    // The two states disagree on purpose: a render that followed the viewing state would show the
    // square.
    const QString offWhenPrinted = "<< /Print << /PrintState /OFF >> /View << /ViewState /ON >> >>";
    const QString onWhenPrinted = "<< /Print << /PrintState /ON >> >>";
    const QString offEverywhere = "<< /Print << /PrintState /OFF >> /View << /ViewState /OFF >> >>";
    // Only an /AS entry for the Print event makes a group's /PrintState count; without one the
    // state from /ON, /OFF and /BaseState stands.
    const QString print = "/AS [<< /Event /Print /OCGs [@] /Category [/Print] >>]";
    const QString view = "/AS [<< /Event /View /OCGs [@] /Category [/View] >>]";
    auto row = [](const char *name, const QString &usage, const QString &configuration, const char *marked,
                  bool inked, bool copied) {
        QTest::newRow(name) << usage << configuration << QString::fromLatin1(marked) << inked << copied;
    };
    // clang-format off
    row("off when printed",                 offWhenPrinted, "<< " + print + " >>",                   "content",    false, true);
    row("on in /D, off when printed",       offWhenPrinted, "<< /ON [@] " + print + " >>",           "content",    false, true);
    // The group is off by the configuration, but the automatic state for printing turns it on, so
    // the square prints.
    row("off in /D, on when printed",       onWhenPrinted,  "<< /OFF [@] " + print + " >>",          "content",    true,  true);
    row("base state off, on when printed",  onWhenPrinted,  "<< /BaseState /OFF " + print + " >>",   "content",    true,  true);
    row("off in /D",                        "<< >>",        "<< /OFF [@] >>",                         "content",    false, false);
    // The usage says off when printed, but no /AS entry applies it, so the group stays on and the
    // file can be read as it is.
    row("usage without automatic states",   offWhenPrinted, "<< >>",                                  "content",    true,  false);
    // Both usage states are off, but the only automatic entry is for viewing and must not touch
    // the print.
    row("automatic states for viewing",     offEverywhere,  "<< " + view + " >>",                    "content",    true,  false);
    // The policy /AllOff shows the content when every group in it is off, and printing turns the
    // group off, so here an off group means ink.
    row("membership: all off",              offWhenPrinted, "<< " + print + " >>",                   "membership", true,  true);
    row("form off when printed",            offWhenPrinted, "<< " + print + " >>",                   "form",       false, true);
    // The same configuration as the row "off in /D", but there the group marks page content and
    // the original is read; a form XObject hidden by its own /OC needs the copy.
    row("form off in /D",                   "<< >>",        "<< /OFF [@] >>",                         "form",       false, true);
    row("form on",                          "<< >>",        "<< >>",                                  "form",       true,  false);
    // The expression is /Not of the group, so with the group on the square is hidden; in the next
    // row printing turns the group off and the square appears.
    row("expression, group on",            "<< >>",        "<< >>",                                  "expression", false, true);
    row("expression, group off when printed", offWhenPrinted, "<< " + print + " >>",                 "expression", true,  true);
    // A membership that names no group hides nothing, so the square prints, although the render
    // works from a copy.
    row("membership of no group",           "<< >>",        "<< >>",                                  "no group",   true,  true);
    row("annotation off when printed",      offWhenPrinted, "<< " + print + " >>",                   "annotation", false, true);
    row("annotation on",                    offWhenPrinted, "<< >>",                                  "annotation", true,  false);
    // The empty configuration means that no /OCProperties are written to the file at all.
    row("no optional content",              QString(),      QString(),                                "plain",      true,  false);
    // clang-format on
}

void TestPdfRender::optionalContentAsPrinted()
{
    QFETCH(QString, usage);
    QFETCH(QString, configuration);
    QFETCH(QString, marked);
    QFETCH(bool, inked);
    QFETCH(bool, copied);

    // A black square at 10..30 mm both ways, in the group by the way the row
    // names; the group's usage and the default configuration as the row says.
    fixture::Pdf pdf;
    QPDFObjectHandle group = pdf.add("<< /Type /OCG /Name (guides) /Usage "
                                     + (usage.isEmpty() ? QString("<< >>") : usage).toStdString() + " >>");
    // Takes its text by value because replace changes it in place. The @ becomes the reference to
    // the group, which is known only once the group has been added to this document.
    auto withGroup = [&](QString text) {
        return text.replace('@', QString::fromStdString(group.unparse())).toStdString();
    };
    if (!configuration.isEmpty())
        pdf.qpdf().getRoot().replaceKey(
            "/OCProperties",
            QPDFObjectHandle::parse(&pdf.qpdf(), withGroup("<< /OCGs [@] /D " + configuration + " >>")));
    const std::string square = "0 0 0 1 k " + fixture::rect(10, 10, 20, 20) + " f";
    // Left without its closing brackets: the form branch adds /OC and closes it, the annotation
    // branch closes it as it is.
    const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 " + fixture::pt(20) + " "
        + fixture::pt(20) + "] ";
    fixture::Page page;
    if (marked == "content") {
        page.content = "/OC /G BDC " + square + " EMC";
        page.resources = withGroup("<< /Properties << /G @ >> >>");
    } else if (marked == "membership") {
        page.content = "/OC /M BDC " + square + " EMC";
        page.resources = withGroup("<< /Properties << /M << /Type /OCMD /OCGs [@] /P /AllOff >> >> >>");
    } else if (marked == "expression") {
        page.content = "/OC /M BDC " + square + " EMC";
        page.resources = withGroup("<< /Properties << /M << /Type /OCMD /VE [/Not @] >> >> >>");
    } else if (marked == "no group") {
        page.content = "/OC /M BDC " + square + " EMC";
        page.resources = "<< /Properties << /M << /Type /OCMD /OCGs [] >> >> >>";
    } else if (marked == "form") {
        // The form draws its square from 0 to 20 mm, and the matrix moves it by 10 both ways. It
        // lands at 10..30 like the others, so one sample point serves every row.
        page.content = "q 1 0 0 1 " + fixture::pt(10) + " " + fixture::pt(10) + " cm /Fm Do Q";
        page.resources = "<< /XObject << /Fm "
            + pdf.addStream(form + withGroup("/OC @ >>"),
                            "0 0 0 1 k 0 0 " + fixture::pt(20) + " " + fixture::pt(20) + " re f")
                  .unparse()
            + " >> >>";
    } else if (marked == "plain") {
        page.content = square;
    }
    QPDFObjectHandle object = pdf.addPage(page);
    if (marked == "annotation") {
        // The Print flag is set, so only /OC can keep this annotation off the paper. The page
        // itself keeps the fixture's default content.
        QPDFObjectHandle annot = pdf.add(withGroup(
            QString::fromStdString("<< /Type /Annot /Subtype /Square /F 4 /OC @ /Rect [" + fixture::pt(10) + " "
                                   + fixture::pt(10) + " " + fixture::pt(30) + " " + fixture::pt(30) + "] >>")));
        annot.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
        annot.getKey("/AP").replaceKey(
            "/N",
            pdf.addStream(form + ">>", "0 0 0 1 k 0 0 " + fixture::pt(20) + " " + fixture::pt(20) + " re f"));
        object.replaceKey("/Annots", QPDFObjectHandle::newArray({ annot }));
    }
    const QString path = file("layers.pdf");
    pdf.write(path.toStdString());
    // Taken before and after the render to show that the file handed in is not changed by a single
    // byte, in the rows with a copy as in those without.
    auto checksum = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    };
    const QByteArray before = checksum();

    // Ghostscript, behind a stand-in that notes what it is handed and how
    // the folder it runs in may be entered.
    const QString gs = QStandardPaths::findExecutable("gs");
    QVERIFY(!gs.isEmpty());
    // The script writes to its own path with .seen added, which is this file. Its three lines are
    // the file behind descriptor 3, the last argument, and the mode of the current folder. The
    // exec then keeps process and descriptors, so the real Ghostscript runs with what was noted.
    const QString seen = m_standIn.filePath("gs.seen");
    useStandIn("#!/bin/bash\n{ readlink /proc/$$/fd/3; echo \"${@: -1}\"; stat -c %a .; } > \"$0.seen\"\nexec '"
               + gs.toLocal8Bit() + "' \"$@\"\n");
    Rendered r = render(path.toStdString(), 1);
    QVERIFY2(r.ok, r.error.sentence.c_str());
    const InkMap &ink = r.pages.at(1);
    QCOMPARE(ink.inked(int(20 * kPpm), ink.height - int(20 * kPpm)), inked);
    if (!inked)
        QVERIFY(inkBounds(ink).isEmpty());

    QFile noted(seen);
    QVERIFY(noted.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(noted.readAll()).split('\n');
    // Removed at once, so a later row in which the script did not run cannot read the notes of
    // this one.
    noted.remove();
    // Three lines, each ended by a newline, split into four parts of which the last is empty.
    QCOMPARE(lines.size(), 4);
    // The file it reads is open already: the customer's, or the copy in the
    // private folder.
    if (copied)
        QVERIFY2(lines.at(0).startsWith(m_tmp.path() + '/') && lines.at(0).endsWith("/input.pdf"),
                 qPrintable(lines.at(0)));
    else
        QCOMPARE(lines.at(0), QFileInfo(path).canonicalFilePath());
    // Ghostscript is given the descriptor and not a name, so nothing in the file's name can reach
    // its command line.
    QCOMPARE(lines.at(1), QString("/dev/fd/3"));
    // Only the owner may enter the folder that holds the copy and the page images.
    QCOMPARE(lines.at(2), QString("700"));
    QCOMPARE(checksum(), before);
}

void TestPdfRender::namesThatLookLikeOptions_data()
{
    // Bytes and not a QString, because one row is not valid UTF-8 and would not survive the
    // conversion. No name may contain a slash, since it is appended to the folder as a single
    // component.
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("leading minus") << QByteArray("-sDEVICE=nullpage.pdf");
    // Ghostscript reads further arguments from a file when an argument begins with @.
    QTest::newRow("leading at") << QByteArray("@options.pdf");
    QTest::newRow("spaces") << QByteArray("a file with spaces.pdf");
    // The second line of the name looks like an option of its own, which would matter wherever
    // arguments are split at line ends.
    QTest::newRow("newline") << QByteArray("first\n-dNOSAFER.pdf");
    // In Ghostscript the prefix %pipe% names a command to run instead of a file to open.
    QTest::newRow("percent") << QByteArray("%pipe%true.pdf");
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\xe9t\xe9.pdf");
}

void TestPdfRender::namesThatLookLikeOptions()
{
    QFETCH(QByteArray, name);

    fixture::Page page;
    page.content = "0 0 0 1 k " + fixture::rect(10, 10, 20, 20) + " f";
    const std::filesystem::path folder = m_files.path().toStdString();
    const std::filesystem::path path = folder / name.toStdString();
    onePage(path.string(), page);

    // Handed both as an absolute path and as a bare name relative to the
    // current folder, where a leading "-" is nothing but the name's start.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (const std::filesystem::path &given : { path, std::filesystem::path(name.toStdString()) }) {
        Rendered r = render(given, 1);
        QVERIFY2(r.ok, r.error.sentence.c_str());
        QCOMPARE(int(r.pages.size()), 1);
        QVERIFY(r.pages.at(1).inked(int(20 * kPpm), r.pages.at(1).height - int(20 * kPpm)));
    }
    std::filesystem::current_path(previous);
    // QTemporaryDir cannot remove a name that is not UTF-8.
    QVERIFY(std::filesystem::remove(path));
}

void TestPdfRender::ghostscriptFaults_data()
{
    QTest::addColumn<QByteArray>("standIn"); // empty: no gs on PATH at all
    QTest::addColumn<QString>("sentence"); // rendering two pages in one process
    QTest::addColumn<QString>("screen"); // rendering page 1 for the screen; empty: not tried

    const QString missing = QStringLiteral("Не найден Ghostscript (программа gs): установите пакет ghostscript.");
    QTest::newRow("missing") << QByteArray() << missing << missing;
    // The shell sends itself SIGSEGV, which is signal 11. The wording follows the range: several
    // pages for the ink render, a single page for the screen.
    QTest::newRow("crashing")
        << QByteArray("#!/bin/sh\nkill -SEGV $$\n")
        << QStringLiteral("Ghostscript аварийно завершился (сигнал 11) при отрисовке страниц 1–2.")
        << QStringLiteral("Ghostscript аварийно завершился (сигнал 11) при отрисовке страницы 1.");
    // The line the script writes to stderr is quoted in the message, next to the exit code.
    QTest::newRow("failing") << QByteArray("#!/bin/sh\necho 'Error: /undefined in --file--' >&2\nexit 1\n")
                             << QStringLiteral("Ghostscript не смог отрисовать страницы 1–2 (код завершения 1): "
                                               "«Error: /undefined in --file--».")
                             << QStringLiteral("Ghostscript не смог отрисовать страницу 1 (код завершения 1): "
                                               "«Error: /undefined in --file--».");
    // Ends well but writes nothing.
    QTest::newRow("no page") << QByteArray("#!/bin/sh\nexit 0\n")
                             << QStringLiteral("Ghostscript не выдал страницу 1.")
                             << QStringLiteral("Ghostscript не выдал страницу 1.");
    // Sleeps in a child of its own, which must be ended with it.
    QTest::newRow("hanging") << QByteArray("#!/bin/sh\nsleep 300 &\necho $! > \"$0.child\"\nwait\n")
                             << QStringLiteral("Ghostscript не отрисовал страницу 1 за 1 с и был остановлен.")
                             << QStringLiteral("Ghostscript не отрисовал страницу 1 за 1 с и был остановлен.");
    // A page too large to hold (160 GB): refused from its header, before
    // memory is asked for it.
    QTest::newRow("page too large")
        << QByteArray(
               "#!/bin/sh\nfor a; do case $a in -sOutputFile=*) out=${a#-sOutputFile=};; esac; done\n"
               "printf 'P7\\nWIDTH 200000\\nHEIGHT 200000\\nDEPTH 4\\nMAXVAL 255\\nENDHDR\\n' > \"$(printf \"$out\" 1)\"\n")
        << QStringLiteral("Ghostscript выдал страницу 1 в непонятном виде или слишком большой для проверки.")
        << QStringLiteral("Ghostscript выдал страницу 1 в непонятном виде или слишком большой для проверки.");
    // The first page comes, the second never does.
    QTest::newRow("hanging after a page") << QByteArray(
        "#!/bin/sh\nfor a; do case $a in -sOutputFile=*) out=${a#-sOutputFile=};; esac; done\n"
        "printf 'P7\\nWIDTH 1\\nHEIGHT 1\\nDEPTH 4\\nMAXVAL 255\\nENDHDR\\n\\0\\0\\0\\0' > \"$(printf \"$out\" 1)\"\n"
        ": > \"$(printf \"$out\" 2)\"\nsleep 300 &\necho $! > \"$0.child\"\nwait\n")
                                          << QStringLiteral(
                                                 "Ghostscript не отрисовал страницу 2 за 1 с и был остановлен.")
                                          << QString();
    // Failing in silence: only the code is known.
    QTest::newRow("failing, nothing said")
        << QByteArray("#!/bin/sh\nexit 3\n")
        << QStringLiteral("Ghostscript не смог отрисовать страницы 1–2 (код завершения 3).")
        << QStringLiteral("Ghostscript не смог отрисовать страницу 1 (код завершения 3).");
    // Ghostscript's own shape: the error, the stacks, then its closing line.
    QTest::newRow("failing, stacks after the error")
        << QByteArray("#!/bin/sh\nprintf 'Error: /rangecheck in --run--\\nOperand stack:\\n   1   0\\n"
                      "Current allocation mode is local\\n"
                      "GPL Ghostscript 10.00.0: Unrecoverable error, exit code 1\\n' >&2\nexit 1\n")
        << QStringLiteral("Ghostscript не смог отрисовать страницы 1–2 (код завершения 1): "
                          "«Error: /rangecheck in --run--».")
        << QStringLiteral("Ghostscript не смог отрисовать страницу 1 (код завершения 1): "
                          "«Error: /rangecheck in --run--».");
    // Terminal controls from the file's own bytes are not passed on.
    QTest::newRow("failing, controls in the error")
        << QByteArray("#!/bin/sh\nprintf 'Error: /undefined in \\033]0;x\\007\\033[8m\\n' >&2\nexit 1\n")
        << QStringLiteral("Ghostscript не смог отрисовать страницы 1–2 (код завершения 1): "
                          "«Error: /undefined in ?]0;x??[8m».")
        << QString();
}

void TestPdfRender::ghostscriptFaults()
{
    QFETCH(QByteArray, standIn);
    QFETCH(QString, sentence);
    QFETCH(QString, screen);

    // A layer off when printed only: the ink render reads a copy in its
    // folder, which must go with the folder however the render ends.
    fixture::Pdf pdf;
    const std::string layer
        = pdf.add("<< /Type /OCG /Name (guides) /Usage << /Print << /PrintState /OFF >> >> >>").unparse();
    // The group is off when printed through an /AS entry, the kind of file for which
    // optionalContentAsPrinted() expects a copy. Without it these renders would have no copy to
    // leave behind, and cleanup() would have less to catch.
    pdf.qpdf().getRoot().replaceKey("/OCProperties",
                                    QPDFObjectHandle::parse(&pdf.qpdf(),
                                                            "<< /OCGs [" + layer
                                                                + "] /D << /AS [<< /Event /Print /OCGs [" + layer
                                                                + "] /Category [/Print] >>] >> >>"));
    pdf.addPage(fixture::Page {});
    pdf.addPage(fixture::Page {});
    const std::string path = file("two.pdf").toStdString();
    pdf.write(path);

    if (standIn.isEmpty())
        qputenv("PATH", m_standIn.path().toLocal8Bit());
    else
        useStandIn(standIn);
    const QString childFile = m_standIn.filePath("gs.child");
    // Rows whose script starts no child leave no such file, and that counts as ended. Otherwise
    // the file holds the child's process number. It is removed after reading, so the second call
    // judges the child of the screen render and not the earlier one.
    auto childHasEnded = [&] {
        QFile child(childFile);
        const bool ended = !child.open(QIODevice::ReadOnly)
            || process_watch::hasEnded(child.readAll().trimmed().toInt());
        child.close();
        QFile::remove(childFile);
        return ended;
    };

    RenderOptions options;
    // One process for both pages, because the expected sentences name the range 1–2.
    options.jobs = 1;
    // Keeps the hanging rows short; the figure appears in their sentences as well.
    options.pageTimeoutSeconds = 1;
    Rendered r = render(path, 2, options);
    QVERIFY(!r.ok);
    // A fault of Ghostscript must not look like a wish of the user to stop, so the two are told
    // apart by this flag and not only by the sentence.
    QVERIFY(!r.error.cancelled);
    QCOMPARE(QString::fromStdString(r.error.sentence), sentence);
    QVERIFY(childHasEnded());

    if (!screen.isEmpty()) {
        RgbImage image;
        RenderError error;
        QVERIFY(!renderRgb(path, 1, 1, options, &image, nullptr, &error));
        QCOMPARE(QString::fromStdString(error.sentence), screen);
        QVERIFY(childHasEnded());
    }
}

void TestPdfRender::cancelMidRender()
{
    fixture::Pdf pdf;
    for (int n = 0; n < 12; ++n) {
        // At 5 pixels a millimetre such a page is about 2100 x 2970 pixels. Twelve of them keep
        // three processes busy well after the first page has come.
        fixture::Page page { 0, 0, 420, 594 };
        page.content = "0.5 0 0 0 k " + fixture::rect(10, 10, 400, 574) + " f";
        pdf.addPage(page);
    }
    const std::string path = file("cancel.pdf").toStdString();
    pdf.write(path);

    RenderOptions options;
    options.jobs = 3;
    std::atomic<bool> cancel { false };
    // The null stands for cancel, so the renderer watches the very flag that the consumer sets on
    // the first page.
    Rendered r = render(path, 12, options, nullptr, &cancel);
    QVERIFY(!r.ok);
    QVERIFY(r.error.cancelled);
    QCOMPARE(QString::fromStdString(r.error.sentence), QStringLiteral("Проверка прервана."));
    // A process hands over no page once it has seen the cancel: besides the
    // first, at most one already on its way in each of the others.
    QVERIFY(r.pages.size() >= 1 && r.pages.size() <= 3);
}

// Calls renderInk directly, since the consumer in render() does not throw. With several processes
// the consumer may run in a thread other than the caller's, and an exception leaving a thread's
// function ends the program; the test demands that it arrives here with its type intact.
void TestPdfRender::exceptionFromConsumer()
{
    fixture::Pdf pdf;
    for (int n = 0; n < 6; ++n)
        pdf.addPage(fixture::Page { 0, 0, 420, 594 });
    const std::string path = file("throws.pdf").toStdString();
    pdf.write(path);

    RenderOptions options;
    options.jobs = 2;
    RenderError error;
    bool thrown = false;
    try {
        renderInk(
            path, 6, options, [](int, InkMap &&) { throw std::runtime_error("consumer"); }, nullptr, &error);
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QVERIFY(thrown);
    // cleanup() checks that no process and no temporary file are left.
}

void TestPdfRender::processAsStarted_data()
{
    // Chooses between renderRgb and renderInk, which have to start their process under the same
    // conditions.
    QTest::addColumn<bool>("screen");

    QTest::newRow("ink") << false;
    QTest::newRow("screen") << true;
}

// Ghostscript starts as a process of its own: its own group, the niceness
// asked for, nothing to read, and the caller's signal mask, however the
// process was made; the caller's mask is as it was after.
void TestPdfRender::processAsStarted()
{
    QFETCH(bool, screen);

    fixture::Pdf pdf;
    pdf.addPage(fixture::Page {});
    const std::string path = file("started.pdf").toStdString();
    pdf.write(path);
    const QString gs = QStandardPaths::findExecutable("gs");
    QVERIFY(!gs.isEmpty());
    // The script notes four lines: its process number, its group and nice value, what its standard
    // input is, and its mask of blocked signals. Splitting stat at spaces works because the name
    // gs, which stands in front of these fields, has no space in it.
    const QString seen = m_standIn.filePath("gs.seen");
    // Fields 5 and 19 of stat: the process group and the nice value.
    useStandIn("#!/bin/bash\n{ echo $$; cut -d' ' -f5,19 /proc/$$/stat; readlink /proc/$$/fd/0;"
               " sed -n 's/^SigBlk:[[:space:]]*//p' /proc/$$/status; } > \"$0.seen\"\nexec '"
               + gs.toLocal8Bit() + "' \"$@\"\n");

    sigset_t usr1, before, after;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    // SIGUSR1 is blocked so that a mask taken over from this thread can be told from an empty one.
    // The call saves the earlier mask in before, and the next line adds SIGUSR1, which makes it
    // the mask expected once the render is over.
    pthread_sigmask(SIG_BLOCK, &usr1, &before);
    sigaddset(&before, SIGUSR1);
    RenderOptions options;
    options.jobs = 1; // in this thread, whose mask the process takes
    options.niceness = 10;
    bool ok = false;
    RenderError error;
    if (screen) {
        RgbImage image;
        ok = renderRgb(path, 1, 1, options, &image, nullptr, &error);
    } else {
        Rendered r = render(path, 1, options);
        ok = r.ok;
        error = r.error;
    }
    // Saves the mask as the render left it and only then unblocks the signal. This comes before
    // any check, because a failing one returns and would leave SIGUSR1 blocked for the tests that
    // follow.
    pthread_sigmask(SIG_UNBLOCK, &usr1, &after);
    QVERIFY2(ok, error.sentence.c_str());
    for (int signal = 1; signal < NSIG; ++signal)
        QVERIFY2(sigismember(&after, signal) == sigismember(&before, signal), qPrintable(QString::number(signal)));

    QFile noted(seen);
    QVERIFY(noted.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(noted.readAll()).split('\n');
    noted.remove();
    // Four lines and the empty part after the last newline.
    QCOMPARE(lines.size(), 5);
    const QStringList groupAndNice = lines.at(1).split(' ');
    QCOMPARE(groupAndNice.size(), 2);
    // A process whose group number is its own number leads a group of its own, so a signal to that
    // group reaches its children but not this test.
    QCOMPARE(groupAndNice.at(0), lines.at(0));
    // A test run that is itself nicer than 10 passes its value on: started at 15, the process is
    // expected at 15.
    QCOMPARE(groupAndNice.at(1).toInt(), std::max(getpriority(PRIO_PROCESS, 0), 10));
    QCOMPARE(lines.at(2), QStringLiteral("/dev/null"));
    // The shell blocks SIGCHLD of its own while it waits.
    const quint64 blocked = lines.at(3).toULongLong(nullptr, 16);
    for (int signal : { SIGUSR1, SIGINT, SIGTERM, SIGHUP, SIGALRM })
        QVERIFY2(bool(blocked & (1ull << (signal - 1))) == (signal == SIGUSR1),
                 qPrintable(QString::number(signal)));
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestPdfRender)
// As many processes as the processors this process may use, not the
// machine's: a taskset or a container's cpuset limits them.
void TestPdfRender::processorsAllowed()
{
    cpu_set_t before;
    QCOMPARE(sched_getaffinity(0, sizeof before, &before), 0);
    // With one processor the reduced set would equal the full one and the test would prove
    // nothing.
    if (CPU_COUNT(&before) < 2)
        QSKIP("a single processor to run on");
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the first two processors that are allowed, not numbers 0 and 1, which may be outside
    // the set: from 3, 5 and 7 it picks 3 and 5.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    QCOMPARE(sched_setaffinity(0, sizeof two, &two), 0);
    // Asked between the two changes and compared only after the old set is back, so a wrong answer
    // does not leave the later tests on two processors.
    const int usable = pdf_check::usableProcessors();
    QCOMPARE(sched_setaffinity(0, sizeof before, &before), 0);
    QCOMPARE(usable, 2);
}

// Asked for nice 10 from a thread that runs at 10 already, the process runs
// at 10, not lower still.
void TestPdfRender::niceAtLeastAsAsked()
{
    fixture::Pdf pdf;
    pdf.addPage(fixture::Page {});
    const std::string path = file("nice.pdf").toStdString();
    pdf.write(path);
    const QString gs = QStandardPaths::findExecutable("gs");
    QVERIFY(!gs.isEmpty());
    useStandIn("#!/bin/bash\ncut -d' ' -f19 /proc/$$/stat > \"$0.seen\"\nexec '" + gs.toLocal8Bit()
               + "' \"$@\"\n");
    bool ok = false;
    // On Linux the nice value belongs to a thread, and without privileges it cannot be lowered
    // again. A thread that ends afterwards keeps the rest of the tests at their own value.
    std::thread low([&] {
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
        RenderOptions options;
        // With one job the render stays in this thread, so the process inherits the value just
        // set.
        options.jobs = 1;
        options.niceness = 10;
        ok = render(path, 1, options).ok;
    });
    // The thread writes ok, and the join makes that result visible here before it is read.
    low.join();
    QVERIFY(ok);
    QFile seen(m_standIn.filePath("gs.seen"));
    QVERIFY(seen.open(QIODevice::ReadOnly));
    // Had the 10 been added to the inherited 10, the value would be 19, the highest there is.
    QCOMPARE(seen.readAll().trimmed().toInt(), 10);
    seen.remove();
}

#include "tst_pdf_render.moc"
