// What prints wrong though the geometry holds: each case a conforming page
// with one image added, read as the fixture describes it and as qpdf reads
// the file written, with its twin on the other side of the level. The kind,
// its severity and its level are compared; the summary shows an error as
// printing wrong, with what to do, and the file still passes.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

#include "fixture.h"
#include "pdf_check/findings.h"
#include "pdf_check/report_read.h"
#include "pdf_check/summary.h"

using namespace fixture;
using layout_rules::Selection;
using pdf_check::Finding;
using pdf_check::Level;
using K = pdf_check::FindingKind;

namespace {

// 40 × 40 mm in the middle of either page.
constexpr RectMm kPlace { 80, 120, 120, 160 };
constexpr double kPixelsPerInch = 40 / 25.4;

struct ImageCase {
    const char *tag;
    const Selection *selection;
    double ppi; // the pixels a side are those that give it over kPlace
    bool oneBit = false;
    int pixels = 0; // instead of ppi, where given
    // The print's finding, if any, and its level.
    std::optional<K> kind = {};
    Level level = Level::None;
    double required = 0;
    // The image against the house's reference.
    Level reference = Level::None;
};

// clang-format off
constexpr ImageCase kCases[] = {
    { "newspaper contone 90 ppi",     &uniSetA3, 90,  false, 0, K::ContoneTooCoarse, Level::Error,   100 },
    { "newspaper contone 120 ppi",    &uniSetA3, 120, false, 0, {},                  Level::None,    0, Level::Warning },
    { "newspaper contone 150 ppi",    &uniSetA3, 151 },
    { "magazine contone 140 ppi",     &stapled,  140, false, 0, K::ContoneTooCoarse, Level::Error,   150 },
    { "magazine contone 200 ppi",     &stapled,  200, false, 0, {},                  Level::None,    0, Level::Warning },
    { "magazine contone 250 ppi",     &stapled,  251 },
    { "one-bit 500 ppi",              &stapled,  500, true,  0, K::BitmapTooCoarse,  Level::Error,   550 },
    { "one-bit 700 ppi",              &uniSetA3, 700, true,  0, K::BitmapTooCoarse,  Level::Warning, 800 },
    { "one-bit 800 ppi",              &uniSetA3, 801, true },
    { "image of 15 pixels",           &stapled,  0,   false, 15 },
    { "one-bit image of 15 pixels",   &stapled,  0,   true,  15 },
    { "image of 16 pixels",           &stapled,  0,   false, 16, K::ContoneTooCoarse, Level::Error,  150 },
};
// clang-format on

Document documentOf(const ImageCase &c)
{
    const int pixels = c.pixels ? c.pixels : int(std::lround(c.ppi * kPixelsPerInch));
    Item item = c.oneBit ? bitmap(kPlace, pixels, pixels) : image(kPlace, pixels, pixels);
    return changed(*c.selection, [&](Page &p) { p.items.push_back(item); });
}

const pdf_check::RuleResult *resolutionRow(const pdf_check::Report &report)
{
    for (const pdf_check::RuleResult &r : report.rules)
        if (r.kind == pdf_check::Kind::Advice && r.name == "Разрешение изображений")
            return &r;
    return nullptr;
}

bool printKind(K kind)
{
    return kind == K::ContoneTooCoarse || kind == K::BitmapTooCoarse;
}

} // namespace

class TestPrintChecks : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void images_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rendered");
        for (std::size_t i = 0; i < std::size(kCases); ++i) {
            QTest::newRow((std::string(kCases[i].tag) + ", described").c_str()) << int(i) << false;
            QTest::newRow((std::string(kCases[i].tag) + ", read").c_str()) << int(i) << true;
        }
    }
    void images()
    {
        QFETCH(int, index);
        QFETCH(bool, rendered);
        const ImageCase &c = kCases[index];
        const Document document = documentOf(c);
        const std::filesystem::path file = QDir(m_dir.path()).filePath("image.pdf").toStdString();
        std::string error;
        QVERIFY2(write(document, file, &error), error.c_str());
        const pdf_check::CheckOptions options = rendered ? pdf_check::CheckOptions {} : describedSources(document);
        const pdf_check::Report report = pdf_check::check(file, *c.selection, options);
        QVERIFY2(report.checked, report.refusal.c_str());
        const pdf_check::RuleResult *row = resolutionRow(report);
        QVERIFY(row);

        std::vector<const Finding *> print;
        const Finding *reference = nullptr;
        for (const Finding &f : row->findings) {
            if (printKind(f.kind))
                print.push_back(&f);
            else if (f.kind == K::ImageResolution)
                reference = &f;
        }
        QVERIFY(reference);
        QCOMPARE(int(reference->severity), int(c.reference));
        if (!c.kind) {
            QVERIFY2(print.empty(), print.empty() ? "" : pdf_check::sentence(*print.front()).c_str());
        } else {
            QCOMPARE(print.size(), std::size_t(1));
            const Finding &f = *print.front();
            QCOMPARE(int(f.kind), int(*c.kind));
            QCOMPARE(int(f.severity), int(c.level));
            QCOMPARE(f.required.value_or(0), c.required);
            QVERIFY(f.found && *f.found < c.required);
            QCOMPARE(f.unit, pdf_check::Unit::Ppi);
            QCOMPARE(f.subject, pdf_check::objectName(pdf_check::ObjectKind::Image, kPlace, report.pages[0].trim));
            QVERIFY(f.subject.starts_with("изображение 40 × 40 мм "));
            QVERIFY(f.where && std::abs(f.where->left - kPlace.left) < 0.01
                    && std::abs(f.where->top - kPlace.top) < 0.01);
        }

        // What is only advice leaves the file passing, whatever its level.
        QVERIFY(report.passed());
        const bool wrong = c.level == Level::Error;
        const std::vector<pdf_check::summary::Row> rows = pdf_check::summary::rows(report);
        const auto printsWrong = std::count_if(rows.begin(), rows.end(), [](const pdf_check::summary::Row &r) {
            return r.severity == pdf_check::summary::Severity::PrintsWrong;
        });
        QCOMPARE(printsWrong, wrong ? 1 : 0);
        const std::vector<pdf_check::summary::Action> actions = pdf_check::summary::whatToDo(report, *c.selection);
        const auto toDo = std::count_if(actions.begin(), actions.end(),
                                        [](const pdf_check::summary::Action &a) { return printKind(a.kind); });
        QCOMPARE(toDo, wrong ? 1 : 0);

        // The JSON carries each finding's severity, and reads it back.
        std::string readError;
        const std::optional<pdf_check::Report> back = pdf_check::reportFromJson(pdf_check::toJson(report),
                                                                                &readError);
        QVERIFY2(back, readError.c_str());
        const pdf_check::RuleResult *backRow = resolutionRow(*back);
        QVERIFY(backRow);
        QCOMPARE(backRow->findings.size(), row->findings.size());
        for (std::size_t i = 0; i < row->findings.size(); ++i)
            QCOMPARE(int(backRow->findings[i].severity), int(row->findings[i].severity));
    }

    // A spot colour drawn is an error of the colour row; one only in the
    // resources, or registration (/All), is none.
    void spotColours_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<bool>("spot");
        QTest::newRow("a spot fill") << changed(uniSetA3, [](Page &p) { p.items.push_back(spot(kPlace)); })
                                     << uniSetA3 << true;
        QTest::newRow("two spot fills, one colour") << changed(stapled, [](Page &p) {
            p.items.push_back(spot(kPlace));
            p.items.push_back(spot({ 130, 120, 140, 130 }));
        }) << stapled << true;
        QTest::newRow("in the resources, never drawn") << one(conforming(uniSetA3)) << uniSetA3 << false;
        QTest::newRow("registration") << changed(uniSetA3, [](Page &p) {
            p.items.push_back(registration(kPlace));
        }) << uniSetA3 << false;
    }
    void spotColours()
    {
        QFETCH(Document, document);
        QFETCH(Selection, selection);
        QFETCH(bool, spot);
        const std::filesystem::path file = QDir(m_dir.path()).filePath("spot.pdf").toStdString();
        QVERIFY(write(document, file));
        for (const bool rendered : { false, true }) {
            const pdf_check::CheckOptions options = rendered ? pdf_check::CheckOptions {}
                                                             : describedSources(document);
            const pdf_check::Report report = pdf_check::check(file, selection, options);
            QVERIFY2(report.checked, report.refusal.c_str());
            const auto colours = std::find_if(report.rules.begin(), report.rules.end(), [](const auto &r) {
                return r.kind == pdf_check::Kind::Advice && r.name == "Цветовое пространство";
            });
            QVERIFY(colours != report.rules.end());
            std::vector<const Finding *> spots;
            bool noRgb = false;
            for (const Finding &f : colours->findings) {
                if (f.kind == K::SpotColour)
                    spots.push_back(&f);
                noRgb = noRgb || f.kind == K::NoRgb;
            }
            QVERIFY(noRgb);
            QCOMPARE(spots.size(), std::size_t(spot ? 1 : 0));
            if (spot) {
                QCOMPARE(spots[0]->subject, std::string("Orange"));
                QCOMPARE(int(spots[0]->severity), int(Level::Error));
            }
            QVERIFY(report.passed());
            const auto actions = pdf_check::summary::whatToDo(report, selection);
            QCOMPARE(std::count_if(actions.begin(), actions.end(),
                                   [](const pdf_check::summary::Action &a) { return a.kind == K::SpotColour; }),
                     spot ? 1 : 0);
            const auto rows = pdf_check::summary::rows(report);
            QCOMPARE(std::count_if(rows.begin(), rows.end(),
                                   [](const pdf_check::summary::Row &r) {
                                       return r.severity == pdf_check::summary::Severity::PrintsWrong;
                                   }),
                     spot ? 1 : 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestPrintChecks)
#include "tst_print_checks.moc"
