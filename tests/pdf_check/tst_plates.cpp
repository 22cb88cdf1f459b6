// prepress-check's plates as a user asks for them: the plates a page has by
// name, the page drawn with some of them, the ink map over the selection's
// reference, and bad values refused with one sentence.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <array>

#include "fixture.h"
#include "pdf_check/plates.h"

using namespace fixture;

namespace {

struct Run {
    int status = -1;
    QByteArray out, err;
};

struct Picture {
    int width = 0, height = 0;
    double pixelsPerMm = 0;
    QByteArray rgb;
    bool valid() const { return width > 0 && rgb.size() == qsizetype(width) * height * 3; }
    // The pixel at x, y mm from the page's top left.
    std::array<int, 3> at(double x, double y) const
    {
        const qsizetype i = (qsizetype(y * pixelsPerMm) * width + qsizetype(x * pixelsPerMm)) * 3;
        return { quint8(rgb[i]), quint8(rgb[i + 1]), quint8(rgb[i + 2]) };
    }
};

// A binary PPM as the tool writes it: "P6\nW H\n255\n", then the pixels.
Picture picture(const QByteArray &ppm, double pixelsPerMm)
{
    Picture p;
    const QList<QByteArray> lines = ppm.left(64).split('\n');
    if (lines.size() < 4 || lines[0] != "P6" || lines[2] != "255")
        return p;
    const QList<QByteArray> size = lines[1].split(' ');
    if (size.size() != 2)
        return p;
    p.width = size[0].toInt();
    p.height = size[1].toInt();
    p.pixelsPerMm = pixelsPerMm;
    p.rgb = ppm.mid(lines[0].size() + lines[1].size() + lines[2].size() + 3);
    return p;
}

const QStringList newspaper = { "--press", "UniSet-70", "--roll", "840", "--format", "А3" };
const QStringList magazine = { "--press", "UniSet-70", "--roll", "840", "--format", "А4" };

constexpr Cmyk kSpotLook { 0, 0.9, 0.8, 0 };
constexpr Cmyk kCyan { 1, 0, 0, 0 };
constexpr Cmyk k260 { 0.8, 0.7, 0.6, 0.5 };
constexpr Cmyk k200 { 0.6, 0.5, 0.5, 0.4 };

Page blankPage(double width, double height)
{
    Page page;
    page.media.rect = RectMm { 0, 0, width, height };
    return page;
}

// Black text over paper beside a cyan fill and a spot colour's fill, on a
// page 120 × 60 mm.
Page textAndSpot()
{
    Page page = blankPage(120, 60);
    page.items = { text(10, 30, 24, "HHHH"), fill({ 10, 5, 40, 15 }, kCyan),
                   spot({ 70, 10, 110, 50 }, "PANTONE 185 C", kSpotLook) };
    page.items[0].cmyk = kBlack;
    return page;
}

// A psdcmyk page of 2 × 1 pixels as Ghostscript writes it: four process
// channels and one spot channel, its name and its look.
std::string psdPage()
{
    auto be = [](std::string *out, std::uint32_t v, int size) {
        for (int i = size - 1; i >= 0; --i)
            out->push_back(char(v >> (8 * i) & 0xff));
    };
    std::string psd = "8BPS";
    be(&psd, 1, 2);
    psd.append(6, '\0');
    be(&psd, 5, 2); // channels
    be(&psd, 1, 4); // height
    be(&psd, 2, 4); // width
    be(&psd, 8, 2);
    be(&psd, 4, 2); // CMYK
    be(&psd, 0, 4); // colour mode data
    std::string resources;
    resources += "8BIM";
    be(&resources, 1006, 2);
    be(&resources, 0, 2); // no name, padded
    be(&resources, 5, 4);
    resources += "\x04Gold";
    resources.push_back('\0');
    resources += "8BIM";
    be(&resources, 1007, 2);
    be(&resources, 0, 2);
    be(&resources, 14, 4);
    be(&resources, 2, 2); // CMYK, inverted
    for (std::uint32_t v : { 65535u, 52428u, 26214u, 52428u })
        be(&resources, v, 2);
    be(&resources, 100, 2);
    be(&resources, 2, 2);
    be(&psd, std::uint32_t(resources.size()), 4);
    psd += resources;
    be(&psd, 0, 4); // layers
    be(&psd, 0, 2); // raw
    // C, M, Y, K, Gold: paper, then full tint, at each pixel but Gold's.
    for (int channel = 0; channel < 5; ++channel) {
        psd.push_back(char(0xff));
        psd.push_back(channel == 4 ? char(0x80) : '\0');
    }
    return psd;
}

} // namespace

Q_DECLARE_METATYPE(Page)

class TestPlates : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;
    QTemporaryDir m_tmp; // the tool's TMPDIR, empty after every run

    Run run(const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_tmp.path());
        env.insert("LC_ALL", "C.UTF-8");
        tool.setProcessEnvironment(env);
        tool.start(PR_PREPRESS_CHECK, arguments);
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
        }
        Run result;
        result.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        result.out = tool.readAllStandardOutput();
        result.err = tool.readAllStandardError();
        return result;
    }

    QString written(const Page &page, const QString &name)
    {
        const QString file = m_files.path() + "/" + name;
        std::string error;
        if (!write(one(page), file.toStdString(), &error))
            qWarning("%s", error.c_str());
        return file;
    }

    void verifyNoTemporaryFiles()
    {
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

private slots:
    // The process plates always, then each spot colour under the name the
    // file gives it, in the order of the names.
    void listedPlates_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QByteArray>("listed");
        Page two = textAndSpot();
        two.items.push_back(spot({ 55, 40, 65, 50 }, "Gold", { 0, 0.2, 0.6, 0.2 }));
        // clang-format off
        QTest::newRow("CMYK only")        << blankPage(100, 60) << QByteArray("C\nM\nY\nK\n");
        QTest::newRow("a spot colour")    << textAndSpot()      << QByteArray("C\nM\nY\nK\nPANTONE 185 C\n");
        QTest::newRow("two spot colours") << two                << QByteArray("C\nM\nY\nK\nGold\nPANTONE 185 C\n");
        // clang-format on
    }
    void listedPlates()
    {
        QFETCH(Page, page);
        QFETCH(QByteArray, listed);
        const Run r = run({ "--list-plates", "1", written(page, "listed.pdf") });
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, listed);
        verifyNoTemporaryFiles();
    }

    // The chosen plates printed alone: at the black text's glyphs, the
    // cyan fill's middle and the spot fill's middle.
    void chosenPlates_data()
    {
        QTest::addColumn<QString>("plates");
        QTest::addColumn<bool>("textInked");
        QTest::addColumn<bool>("cyanInked");
        QTest::addColumn<bool>("spotInked");
        // clang-format off
        QTest::newRow("all five")      << "C,M,Y,K,PANTONE 185 C" << true  << true  << true;
        QTest::newRow("K hidden")      << "C,M,Y,PANTONE 185 C"   << false << true  << true;
        QTest::newRow("C,M,Y")         << "C,M,Y"                 << false << true  << false;
        QTest::newRow("the spot only") << "PANTONE 185 C"         << false << false << true;
        QTest::newRow("K only")        << "K"                     << true  << false << false;
        // clang-format on
    }
    void chosenPlates()
    {
        QFETCH(QString, plates);
        QFETCH(bool, textInked);
        QFETCH(bool, cyanInked);
        QFETCH(bool, spotInked);
        const double ppm = 4;
        const Page page = textAndSpot();
        const Run r = run(
            { "--draw", "1", "--plates", plates, "--pixels-per-mm", "4", written(page, "plates.pdf") });
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        const Picture p = picture(r.out, ppm);
        QVERIFY(p.valid());
        QCOMPARE(p.width, 480);
        QCOMPARE(p.height, 240);
        const std::array<int, 3> paper { 255, 255, 255 };
        // The glyphs' boxes: with K, some of their pixels are black; without
        // it, every one is paper.
        const RectMm glyphs = page.items[0].rect;
        bool black = false, allPaper = true;
        for (double y = 60 - glyphs.top; y < 60 - glyphs.bottom; y += 0.25)
            for (double x = glyphs.left; x < glyphs.right; x += 0.25) {
                const std::array<int, 3> c = p.at(x, y);
                black = black || (c[0] < 40 && c[1] < 40 && c[2] < 40);
                allPaper = allPaper && c == paper;
            }
        QCOMPARE(black, textInked);
        QCOMPARE(allPaper, !textInked);
        const std::array<int, 3> cyan = p.at(30, 60 - 12.5);
        const std::array<int, 3> cyanLook { 0, 255, 255 };
        QCOMPARE(cyan, cyanInked ? cyanLook : paper);
        // The spot's look, M 90 % Y 80 %, where it prints.
        const std::array<int, 3> red = p.at(90, 30);
        const std::array<int, 3> spotLook { 255, 25, 51 };
        QCOMPARE(red, spotInked ? spotLook : paper);
        verifyNoTemporaryFiles();
    }

    // Over a newspaper's 240 % a 260 % patch of 100 × 50 mm is shaded to its
    // edges and no further; a 200 % area is grey; a magazine's 300 % shades
    // neither.
    void inkMap_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<double>("x"); // mm from the page's top left
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("shaded");
        // clang-format off
        QTest::newRow("260 %, middle")            << newspaper << 70.0  << 105.0 << true;
        QTest::newRow("260 %, inside a corner")   << newspaper << 20.5  << 129.5 << true;
        QTest::newRow("260 %, 3 mm outside")      << newspaper << 17.0  << 105.0 << false;
        QTest::newRow("200 %, middle")            << newspaper << 220.0 << 55.0  << false;
        QTest::newRow("paper")                    << newspaper << 150.0 << 190.0 << false;
        QTest::newRow("260 % in a magazine")      << magazine  << 70.0  << 105.0 << false;
        // clang-format on
    }
    void inkMap()
    {
        QFETCH(QStringList, selection);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, shaded);
        Page page = blankPage(300, 200);
        // The 260 % patch from 20 to 120 mm across, 70 to 130 mm down.
        page.items = { fill({ 20, 70, 120, 130 }, k260), fill({ 170, 120, 270, 170 }, k200) };
        const Run r = run(
            selection
            + QStringList { "--draw", "1", "--ink-map", "--pixels-per-mm", "2", written(page, "ink.pdf") });
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        const Picture p = picture(r.out, 2);
        QVERIFY(p.valid());
        QCOMPARE(p.width, 600);
        QCOMPARE(p.height, 400);
        const std::array<int, 3> c = p.at(x, y);
        // Grey is equal parts; the shade is red above blue above green.
        const bool isGrey = c[0] == c[1] && c[1] == c[2];
        QCOMPARE(!isGrey, shaded);
        if (shaded)
            QVERIFY2(c[0] > c[2] && c[2] > c[1], qPrintable(QString("%1 %2 %3").arg(c[0]).arg(c[1]).arg(c[2])));
        verifyNoTemporaryFiles();
    }

    // Ghostscript's page read whole: the names, the looks, the tints; any
    // shorter part of it is no page, never a crash.
    void psdRead()
    {
        const std::string psd = psdPage();
        pdf_check::Plates plates;
        QVERIFY(pdf_check::readPsdPlates(psd, &plates));
        QCOMPARE(plates.width, 2);
        QCOMPARE(plates.height, 1);
        QStringList names;
        for (const pdf_check::Plate &p : plates.plates)
            names << QString::fromStdString(p.name);
        QCOMPARE(names, QStringList({ "C", "M", "Y", "K", "Gold" }));
        const pdf_check::Plate &gold = plates.plates[4];
        QCOMPARE(std::vector<int>(gold.ink.begin(), gold.ink.end()), std::vector<int>({ 0, 127 }));
        QCOMPARE(std::vector<int>(plates.plates[2].ink.begin(), plates.plates[2].ink.end()),
                 std::vector<int>({ 0, 255 }));
        QCOMPARE(gold.look[0], 0.0);
        QCOMPARE(gold.look[1], 0.2);
        QCOMPARE(gold.look[2], 0.6);
        QCOMPARE(gold.look[3], 0.2);
        for (std::size_t length = 0; length < psd.size(); ++length) {
            pdf_check::Plates cut;
            QVERIFY2(!pdf_check::readPsdPlates(psd.substr(0, length), &cut), qPrintable(QString::number(length)));
        }
        std::string wide = psd;
        wide[18] = char(0x7f); // a width past the renderer's limit
        QVERIFY(!pdf_check::readPsdPlates(wide, &plates));
    }

    // A bad value of --plates or --ink-map is one sentence and exit 2, with
    // nothing on standard output.
    void badValues_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FILE: a page with a spot colour
        QTest::addColumn<QString>("said");
        const QString more = "\nПодробнее: prepress-check --help";
        // clang-format off
        QTest::newRow("an empty name")         << QStringList { "--draw", "1", "--plates", "C,,M", "FILE" } << "--plates: нужны названия печатных форм через запятую, например C,M,Y,K, а не «C,,M»." + more;
        QTest::newRow("nothing")               << QStringList { "--draw", "1", "--plates=", "FILE" } << "--plates: нужны названия печатных форм через запятую, например C,M,Y,K, а не «»." + more;
        QTest::newRow("a plate twice")         << QStringList { "--draw", "1", "--plates", "C,K,C", "FILE" } << "--plates: печатная форма «C» указана дважды." + more;
        QTest::newRow("a plate the page lacks") << QStringList { "--draw", "1", "--plates", "C,Gold,PANTONE", "FILE" } << "--plates: на странице нет печатных форм «Gold», «PANTONE»; есть C, M, Y, K, PANTONE 185 C.";
        QTest::newRow("without --draw")        << QStringList { "--plates", "C", "FILE" } << "--plates относится только к --draw." + more;
        QTest::newRow("with --ink-map")        << newspaper + QStringList { "--draw", "1", "--ink-map", "--plates", "C", "FILE" } << "--ink-map и --plates не задаются вместе: карта покрытия — по всем четырём краскам." + more;
        QTest::newRow("--ink-map, no selection") << QStringList { "--draw", "1", "--ink-map", "FILE" } << "--ink-map: укажите издание (--press и --format): норма покрытия зависит от него." + more;
        QTest::newRow("--ink-map without --draw") << newspaper + QStringList { "--ink-map", "FILE" } << "--ink-map относится только к --draw." + more;
        QTest::newRow("--list-plates, no page") << QStringList { "--list-plates", "x", "FILE" } << "--list-plates: нужен номер страницы, а не «x»." + more;
        QTest::newRow("--list-plates, page 2") << QStringList { "--list-plates", "2", "FILE" } << "--list-plates: в файле страниц 1, страницы 2 нет.";
        QTest::newRow("--list-plates with --draw") << QStringList { "--list-plates", "1", "--draw", "1", "FILE" } << "--draw и --list-plates не задаются вместе." + more;
        // clang-format on
    }
    void badValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        arguments.replaceInStrings("FILE", written(textAndSpot(), "bad.pdf"));
        const Run r = run(arguments);
        QCOMPARE(QString::fromUtf8(r.err), "prepress-check: " + said + "\n");
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        verifyNoTemporaryFiles();
    }

    // A raster past the limit is refused before Ghostscript draws it.
    void boundsBeforeWork_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // clang-format off
        QTest::newRow("--plates") << QStringList { "--draw", "1", "--plates", "K", "--pixels-per-mm", "40", "FILE" };
        QTest::newRow("--ink-map") << newspaper + QStringList { "--draw", "1", "--ink-map", "--pixels-per-mm", "40", "FILE" };
        // clang-format on
    }
    void boundsBeforeWork()
    {
        QFETCH(QStringList, arguments);
        arguments.replaceInStrings("FILE", written(blankPage(594, 841), "large.pdf"));
        QTemporaryDir bin;
        const QString started = bin.path() + "/started";
        QFile gs(bin.path() + "/gs");
        QVERIFY(gs.open(QIODevice::WriteOnly));
        gs.write("#!/bin/sh\n: > '" + started.toUtf8() + "'\nexit 1\n");
        gs.close();
        gs.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_tmp.path());
        env.insert("PATH", bin.path());
        tool.setProcessEnvironment(env);
        tool.start(PR_PREPRESS_CHECK, arguments);
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(
            QString::fromUtf8(tool.readAllStandardError()),
            "prepress-check: Страница 1 слишком велика для отрисовки при 40 точках на миллиметр; для неё — не "
            "больше 22,6.\n");
        QCOMPARE(tool.exitCode(), 2);
        QCOMPARE(tool.readAllStandardOutput(), QByteArray());
        QVERIFY(!QFile::exists(started));
        verifyNoTemporaryFiles();
    }
};

QTEST_GUILESS_MAIN(TestPlates)
#include "tst_plates.moc"
