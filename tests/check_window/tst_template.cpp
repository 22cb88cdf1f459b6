// The template PDF for every selection the rules lay out: its boxes and its
// guides' group read back with qpdf, the page rendered as printed
// (Ghostscript, -dPrinted) and as a viewer shows it on screen (poppler), and
// the check of the file for its own selection.

#include <algorithm>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "layout_rules/conditions.h"
#include "pdf_check/check.h"
#include "pdf_check/template.h"

using layout_rules::Binding;
using layout_rules::MagazineType;
using layout_rules::Selection;

namespace {

enum Strip { NoStrip, Right, Bottom };

// The trim is the schematic's figures: А2 as they stand, А3 the width figure
// with both bands beside it, the magazine its two figures.
struct Expected {
    double width, height;
    int left, right, top, bottom; // unprintable bands, 0 where none is shown
    Strip strip;
    bool safeText;
};

constexpr double pointsPerMm = 72 / 25.4;
constexpr double pixelsPerMm = 5;

// Pixel of a page position in mm from the MediaBox's lower left, y up.
QPoint pixel(const QImage &image, double x, double y)
{
    return { int(x * pixelsPerMm), image.height() - 1 - int(y * pixelsPerMm) };
}

bool white(QRgb c)
{
    return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250;
}

bool dark(QRgb c)
{
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}

// Any dark pixel within a pixel or two of a page position: a hairline mark.
bool markNear(const QImage &image, double x, double y)
{
    const QPoint p = pixel(image, x, y);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.rect().contains(p + QPoint(dx, dy)) && dark(image.pixel(p + QPoint(dx, dy))))
                return true;
    return false;
}

QImage render(const QStringList &command, const QString &output)
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QImage(output);
}

struct Row {
    const char *name;
    Selection selection;
    Expected expected;
};

constexpr auto none = MagazineType::None;
constexpr auto noBinding = Binding::None;
// clang-format off
const std::vector<Row> kRows = {
    { "UniSet-70 840 А2",    { 0, 0, 1, none, noBinding }, { 420, 578, 10, 10, 10, 10, Right,  false } },
    { "UniSet-70 800 А2",    { 0, 1, 1, none, noBinding }, { 400, 578, 10, 10, 10, 10, Right,  false } },
    { "UniSet-70 700 А2",    { 0, 2, 1, none, noBinding }, { 350, 578, 10, 10, 10, 10, Right,  false } },
    { "UniSet-70 840 А3",    { 0, 0, 2, none, noBinding }, { 289, 420, 10, 10, 10, 10, Bottom, false } },
    { "UniSet-70 800 А3",    { 0, 1, 2, none, noBinding }, { 289, 400, 10, 10, 10, 10, Bottom, false } },
    { "UniSet-70 700 А3",    { 0, 2, 2, none, noBinding }, { 289, 350, 10, 10, 10, 10, Bottom, false } },
    { "RondoSet-170 840 А2", { 1, 0, 1, none, noBinding }, { 420, 594, 13, 13, 18, 18, Right,  false } },
    { "RondoSet-170 840 А3", { 1, 0, 2, none, noBinding }, { 289, 420, 10, 10, 13, 13, Bottom, false } },
    { "А4 без графеек, на скрепку",  { 0, 0, 3, MagazineType::WithoutPinHoles, Binding::Staple }, { 203, 272, 0, 0, 0, 0, NoStrip, true } },
    { "А4 без графеек, на клей",     { 0, 0, 3, MagazineType::WithoutPinHoles, Binding::Glue },   { 200, 272, 0, 0, 0, 0, NoStrip, true } },
    { "А4 с графейками, на скрепку", { 0, 0, 3, MagazineType::WithPinHoles, Binding::Staple },    { 203, 280, 10, 10, 10, 10, Bottom, false } },
    { "А4 с графейками, на клей",    { 0, 0, 3, MagazineType::WithPinHoles, Binding::Glue },      { 200, 280, 10, 10, 10, 10, Bottom, false } },
};
// clang-format on

bool sameSelection(const Selection &a, const Selection &b)
{
    return a.press == b.press && a.rollWidth == b.rollWidth && a.format == b.format
        && a.magazineType == b.magazineType && a.binding == b.binding;
}

std::vector<double> box(QPDFObjectHandle page, const char *key)
{
    std::vector<double> mm;
    QPDFObjectHandle array = page.getKey(key);
    for (int i = 0; i < array.getArrayNItems(); ++i)
        mm.push_back(array.getArrayItem(i).getNumericValue() / pointsPerMm);
    return mm;
}

} // namespace

Q_DECLARE_METATYPE(Selection)
Q_DECLARE_METATYPE(Expected)

class TestTemplate : public QObject {
    Q_OBJECT

private slots:
    // The rows are every selection the rules lay out; the magazine options
    // count only for the magazine.
    void rowsAreEverySelection()
    {
        const auto types = { MagazineType::None, MagazineType::WithoutPinHoles, MagazineType::WithPinHoles };
        const auto bindings = { Binding::None, Binding::Staple, Binding::Glue };
        int laidOut = 0;
        for (int press = -1; press <= 2; ++press)
            for (int roll = -1; roll <= 3; ++roll)
                for (int format = -1; format <= 6; ++format)
                    for (MagazineType type : types)
                        for (Binding binding : bindings) {
                            const Selection s { press, roll, format, type, binding };
                            const layout_rules::Conditions c = layout_rules::conditionsOf(s);
                            if (c.refusal != layout_rules::Refusal::None
                                || (!c.isMagazine() && (type != none || binding != noBinding)))
                                continue;
                            ++laidOut;
                            const bool listed = std::any_of(kRows.begin(), kRows.end(), [&](const Row &row) {
                                return sameSelection(row.selection, s);
                            });
                            QVERIFY2(listed, qPrintable(QString::fromStdString(pdf_check::describeSelection(s))));
                        }
        QCOMPARE(laidOut, int(kRows.size()));
    }

    void everySelection_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<Expected>("expected");
        for (const Row &row : kRows)
            QTest::newRow(row.name) << row.selection << row.expected;
    }

    void everySelection()
    {
        QFETCH(Selection, selection);
        QFETCH(Expected, expected);
        const layout_rules::Conditions conditions = layout_rules::conditionsOf(selection);
        QCOMPARE(conditions.refusal, layout_rules::Refusal::None);
        const pdf_check::TrimSize trim = pdf_check::proposedTrim(conditions);
        QCOMPARE(trim.width, expected.width);
        QCOMPARE(trim.height, expected.height);
        const std::string bytes = pdf_check::templatePdf(conditions, trim);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("template.pdf"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
        }

        // Boxes: TrimBox the trim, MediaBox 10 mm more and BleedBox 3 mm more on every side
        QPDF pdf;
        pdf.processFile(file.toLocal8Bit().constData());
        const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QCOMPARE(int(pages.size()), 1);
        QPDFObjectHandle page = pages.front().getObjectHandle();
        const double w = expected.width, h = expected.height;
        const std::vector<std::pair<const char *, std::vector<double>>> boxes = {
            { "/MediaBox", { 0, 0, w + 20, h + 20 } },
            { "/BleedBox", { 7, 7, w + 13, h + 13 } },
            { "/TrimBox", { 10, 10, w + 10, h + 10 } },
        };
        for (const auto &[key, want] : boxes) {
            const std::vector<double> got = box(page, key);
            QCOMPARE(int(got.size()), 4);
            for (int i = 0; i < 4; ++i)
                QVERIFY2(std::abs(got[i] - want[i]) < 0.01, key);
        }

        // The guides' group: named, off when printed both by its usage and by
        // the default configuration's print event
        QPDFObjectHandle properties = pdf.getRoot().getKey("/OCProperties");
        QCOMPARE(properties.getKey("/OCGs").getArrayNItems(), 1);
        QPDFObjectHandle group = properties.getKey("/OCGs").getArrayItem(0);
        QCOMPARE(QString::fromStdString(group.getKey("/Name").getUTF8Value()),
                 QString::fromUtf8(pdf_check::guidesGroupName));
        QVERIFY(group.getKey("/Usage").getKey("/Print").getKey("/PrintState").getName() == "/OFF");
        QVERIFY(group.getKey("/Usage").getKey("/View").getKey("/ViewState").getName() == "/ON");
        QPDFObjectHandle config = properties.getKey("/D");
        bool printEvent = false;
        for (QPDFObjectHandle state : config.getKey("/AS").aitems())
            if (state.getKey("/Event").getName() == "/Print") {
                printEvent = state.getKey("/OCGs").getArrayItem(0).getObjGen() == group.getObjGen();
                QVERIFY(state.getKey("/Category").getArrayItem(0).getName() == "/Print");
            }
        QVERIFY(printEvent);
        // What the group governs is never printed by a reader that goes by
        // the annotation's flags instead (no print flag).
        QPDFObjectHandle guides = page.getKey("/Annots").getArrayItem(0);
        QCOMPARE(guides.getKey("/OC").getObjGen(), group.getObjGen());
        QCOMPARE(guides.getKey("/F").getIntValue() & 4, 0);

        // As printed: the crop marks and nothing else
        const QString printedFile = folder.filePath(QStringLiteral("printed.ppm"));
        const QImage printed = render({ "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dPrinted",
                                        "-sDEVICE=ppmraw", QStringLiteral("-r%1").arg(pixelsPerMm * 25.4), "-o",
                                        printedFile, file },
                                      printedFile);
        // On screen, as a viewer shows it: the guides too
        const QString screenBase = folder.filePath(QStringLiteral("screen"));
        const QImage screen = render(
            { "pdftoppm", "-r", QString::number(pixelsPerMm * 25.4), "-singlefile", file, screenBase },
            screenBase + QStringLiteral(".ppm"));
        QVERIFY(!printed.isNull());
        QVERIFY(!screen.isNull());

        const double top = h + 20, right = w + 20;
        for (const QImage *image : { &printed, &screen }) {
            // A mark on the extension of each trim line at each corner
            QVERIFY(markNear(*image, 10, top - 3) && markNear(*image, 3, h + 10));
            QVERIFY(markNear(*image, w + 10, 3) && markNear(*image, right - 3, 10));
            // Never inside the 3 mm beside the trim
            QVERIFY(!markNear(*image, 10, h + 11.5) && !markNear(*image, 8.5, h + 10));
        }
        int printedInk = 0;
        for (int y = int(10 * pixelsPerMm) + 1; y < int((h + 10) * pixelsPerMm) - 1; ++y)
            for (int x = int(10 * pixelsPerMm) + 1; x < int((w + 10) * pixelsPerMm) - 1; ++x)
                printedInk += !white(printed.pixel(x, y));
        QCOMPARE(printedInk, 0);

        // Guides on screen: each band, its strip, the safe-text ring; white
        // in the middle of the page
        const double midX = 10 + w / 2, midY = 10 + h / 2;
        QVERIFY(white(screen.pixel(pixel(screen, midX, midY))));
        const std::pair<double, double> bandProbes[] = {
            { 10 + expected.left / 2.0, midY },
            { w + 10 - expected.right / 2.0, midY },
            { midX, h + 10 - expected.top / 2.0 },
            { midX, 10 + expected.bottom / 2.0 },
        };
        if (expected.left > 0) {
            for (const auto &[x, y] : bandProbes)
                QVERIFY(!white(screen.pixel(pixel(screen, x, y))));
            const QRgb band = screen.pixel(pixel(screen, 10 + expected.left / 2.0, midY));
            QVERIFY(qGreen(band) > qRed(band)); // the schematic's green
        }
        // The strip's band differs from the plain ones
        if (expected.left > 0) {
            const QRgb leftBand = screen.pixel(pixel(screen, 10 + expected.left / 2.0, midY));
            const QRgb rightBand = screen.pixel(pixel(screen, w + 10 - expected.right / 2.0, midY + 0.3));
            const QRgb bottomBand = screen.pixel(pixel(screen, midX + 0.3, 10 + expected.bottom / 2.0));
            QCOMPARE(rightBand != leftBand, expected.strip == Right);
            QCOMPARE(bottomBand != leftBand, expected.strip == Bottom);
        }
        const QRgb ring = screen.pixel(pixel(screen, 12.5, midY));
        QCOMPARE(!white(ring), expected.safeText || expected.left > 0);
        if (expected.safeText) {
            QVERIFY(qRed(ring) > qGreen(ring)); // the schematic's pink
            QVERIFY(white(screen.pixel(pixel(screen, 16, midY))));
        }

        // The check of the file for its own selection
        const pdf_check::Report report = pdf_check::check(file.toStdString(), selection,
                                                          pdf_check::CheckOptions {});
        QVERIFY2(report.checked, report.refusal.c_str());
        for (const pdf_check::RuleResult &rule : report.rules)
            QVERIFY2(rule.verdict != pdf_check::Verdict::Failed, rule.name.c_str());
        QCOMPARE(report.failedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_template.moc"
