// Every kind of finding, reached by a file made to give it: one row per
// kind (and a few for a kind's other forms, the rest past those listed),
// each naming its JSON key, the rule or row it appears in, whether it is a
// fault, and its key arguments. The file is checked with the ink and text
// drawn from its description, and again as Ghostscript renders it and qpdf
// reads it. A last test keeps the table whole: a new kind needs a row.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "fixture.h"
#include "pdf_check/findings.h"

using namespace fixture;
using layout_rules::Selection;
using pdf_check::BoxName;
using pdf_check::Corner;
using pdf_check::Finding;
using pdf_check::ObjectKind;
using pdf_check::Side;
using pdf_check::SizeMm;
using K = pdf_check::FindingKind;

namespace {

constexpr double kPointsPerMm = 72 / 25.4;
// A pixel of the render and a little more: the figures measured on ink.
constexpr double kTolerance = 0.25;

// The conforming magazine page: trim 10..213 × 10..282 mm on a 223 × 292 mm
// page, BleedBox 3 mm out; items[0] the artwork, items[1] the headline,
// then the eight crop marks in the order cropMarks() gives them.
constexpr RectMm kTrim { 10, 10, 213, 282 };
constexpr std::size_t kFirstMark = 2;

constexpr K kLastKind = pdf_check::lastFindingKind;

// The conforming page of a selection with one item more.
Document with(const Selection &selection, Item item)
{
    return changed(selection, [&](Page &p) { p.items.push_back(std::move(item)); });
}

Document twoPages(Page first, Page second)
{
    Document d;
    d.pages = { std::move(first), std::move(second) };
    return d;
}

// An А3 newspaper page of a trim the house does not lay out, with artwork
// over printed and the marks 3 mm off the trim.
Document newspaperA3(RectMm trim, RectMm printed)
{
    Page p = conforming(uniSetA3);
    p.trim.rect = trim;
    p.media.rect = RectMm { 0, 0, trim.right + 10, trim.top + 10 };
    p.bleed.rect = RectMm { trim.left - 3, trim.bottom - 3, trim.right + 3, trim.top + 3 };
    p.items = { fill(printed) };
    for (const Item &mark : cropMarks(trim, *p.media.rect, 3))
        p.items.push_back(mark);
    return one(p);
}

// Twelve patches in the left band of the А3 newspaper, two past the ten
// listed on a side.
Document patchesInTheBand()
{
    return changed(uniSetA3, [](Page &p) {
        for (int i = 0; i < 12; ++i)
            p.items.push_back(fill({ 12, 50.0 + 25 * i, 16, 55.0 + 25 * i }));
    });
}

// Twelve pieces of artwork that end at the top trim line, and nothing else
// that reaches the trim.
Document stretchesEndingAtTheTrim()
{
    return changed(stapled, [](Page &p) {
        p.items.erase(p.items.begin());
        for (int i = 0; i < 12; ++i)
            p.items.push_back(fill({ 20.0 + 15 * i, 250, 24.0 + 15 * i, 282 }));
    });
}

// Twenty-two lines 1 mm inside the left trim, two past the twenty listed.
Document linesAtTheLeftTrim()
{
    return changed(stapled, [](Page &p) {
        for (int i = 0; i < 22; ++i)
            p.items.push_back(text(11, 30.0 + 10 * i, 8, "Line " + std::to_string(i), true));
    });
}

struct Row {
    const char *tag;
    const char *key; // the kind's key in the JSON, as written out here
    K kind;
    Document (*document)();
    const Selection *selection;
    int rule = 0; // 1..10; 0: the information or advice row named below
    const char *row = nullptr;
    bool fault = true;
    // The finding's place and arguments: always compared.
    int page = 1;
    Side side = Side::None;
    const char *subject = "";
    int count = 1;
    bool rest = false;
    ObjectKind object = ObjectKind::None;
    bool magazine = false;
    // Compared where given.
    std::optional<std::pair<BoxName, BoxName>> boxes = {};
    std::optional<Corner> corner = {};
    std::optional<SizeMm> size = {};
    std::optional<SizeMm> drawn = {};
    std::optional<std::pair<double, double>> range = {};
    std::optional<double> found = {};
    std::optional<double> length = {};
    std::optional<double> area = {};
    std::optional<pdf_check::Level> severity = {};
    // The fixture enters Helvetica in every page's resources, and the reader
    // names each font entered, used or not: read from the file, a page
    // always has a font not embedded. Those rows go by the description.
    bool rendered = true;
};

// clang-format off
constexpr Row kRows[] = {
    { .tag = "two pages", .key = "page-count", .kind = K::PageCount,
      .document = [] { return twoPages(conforming(stapled), conforming(stapled)); },
      .selection = &stapled, .rule = 1, .fault = false, .page = 0, .count = 2 },
    { .tag = "printing forbidden", .key = "print-forbidden", .kind = K::PrintForbidden,
      .document = [] {
          Document d = one(conforming(stapled));
          d.ownerPassword = "owner";
          d.allowPrint = false;
          return d;
      },
      .selection = &stapled, .rule = 1, .page = 0 },
    { .tag = "no TrimBox", .key = "trim-missing", .kind = K::TrimMissing,
      .document = [] { return changed(stapled, [](Page &p) { p.trim = {}; }); },
      .selection = &stapled, .rule = 2 },
    { .tag = "TrimBox not numbers", .key = "trim-invalid", .kind = K::TrimInvalid,
      .document = [] { return changed(stapled, [](Page &p) { p.trim.literal = "[0 0 /A 100]"; }); },
      .selection = &stapled, .rule = 2 },
    { .tag = "TrimBox on the parent node", .key = "trim-inherited", .kind = K::TrimInherited,
      .document = [] { return changed(stapled, [](Page &p) { p.trim.where = Where::Parent; }); },
      .selection = &stapled, .rule = 2 },
    { .tag = "TrimBox the MediaBox", .key = "trim-is-media", .kind = K::TrimIsMedia,
      .document = [] { return changed(stapled, [](Page &p) { p.trim.rect = p.media.rect; }); },
      .selection = &stapled, .rule = 2 },
    { .tag = "8 mm of page on the left", .key = "pdf-margin", .kind = K::PdfMargin,
      .document = [] { return changed(stapled, [](Page &p) { p.media.rect->left = 2; }); },
      .selection = &stapled, .rule = 3, .side = Side::Left, .found = 8 },
    { .tag = "CropBox 0.3 mm inside the MediaBox", .key = "crop-smaller", .kind = K::CropSmaller,
      .document = [] {
          return changed(stapled, [](Page &p) { p.crop.rect = RectMm { 0.3, 0.3, 222.7, 291.7 }; });
      },
      .selection = &stapled, .rule = 3, .fault = false },
    { .tag = "BleedBox 1 mm inside the trim on the left", .key = "box-not-inside", .kind = K::BoxNotInside,
      .document = [] { return changed(stapled, [](Page &p) { p.bleed.rect->left = kTrim.left + 1; }); },
      .selection = &stapled, .rule = 4, .side = Side::Left,
      .boxes = std::pair { BoxName::Trim, BoxName::Bleed }, .found = -1 },
    { .tag = "second page 11 mm wider", .key = "trim-differs", .kind = K::TrimDiffers,
      .document = [] {
          Page wider = conforming(stapled);
          wider.trim.rect->right += 11;
          wider.media.rect->right += 11;
          wider.bleed.rect->right += 11;
          return twoPages(conforming(stapled), wider);
      },
      .selection = &stapled, .rule = 4, .page = 2, .size = SizeMm { 214, 272 } },
    { .tag = "glued width on a stapled magazine", .key = "trim-width", .kind = K::TrimWidth,
      .document = [] { return one(conforming(glued)); },
      .selection = &stapled, .rule = 5, .found = 200 },
    { .tag = "pin-hole height on a magazine without", .key = "trim-height", .kind = K::TrimHeight,
      .document = [] { return one(conforming(withHoles)); },
      .selection = &stapled, .rule = 5, .found = 280 },
    { .tag = "А3 printable field as the trim", .key = "trim-found", .kind = K::TrimFound,
      .document = [] { return one(conforming(uniSetA3)); },
      .selection = &uniSetA3, .rule = 5, .fault = false,
      .size = SizeMm { 269, 420 }, .drawn = SizeMm { 269, 420 } },
    { .tag = "А3 trim to agree", .key = "agree-trim", .kind = K::AgreeTrim,
      .document = [] { return one(conforming(uniSetA3)); },
      .selection = &uniSetA3, .rule = 5, .fault = false, .page = 0 },
    { .tag = "no BleedBox", .key = "bleed-box-missing", .kind = K::BleedBoxMissing,
      .document = [] { return changed(stapled, [](Page &p) { p.bleed = {}; }); },
      .selection = &stapled, .rule = 6 },
    { .tag = "BleedBox on the parent node", .key = "bleed-box-inherited", .kind = K::BleedBoxInherited,
      .document = [] { return changed(stapled, [](Page &p) { p.bleed.where = Where::Parent; }); },
      .selection = &stapled, .rule = 6 },
    { .tag = "BleedBox not numbers", .key = "bleed-box-invalid", .kind = K::BleedBoxInvalid,
      .document = [] { return changed(stapled, [](Page &p) { p.bleed.literal = "[0 0 /A 100]"; }); },
      .selection = &stapled, .rule = 6 },
    { .tag = "BleedBox 1 mm past the top trim", .key = "bleed-box-short", .kind = K::BleedBoxShort,
      .document = [] { return changed(stapled, [](Page &p) { p.bleed.rect->top = kTrim.top + 1; }); },
      .selection = &stapled, .rule = 6, .side = Side::Top, .found = 1 },
    { .tag = "artwork ends at the top trim", .key = "artwork-short", .kind = K::ArtworkShort,
      .document = [] { return changed(stapled, [](Page &p) { p.items[0] = fill({ 7, 7, 216, kTrim.top }); }); },
      .selection = &stapled, .rule = 6, .side = Side::Top, .found = 0, .length = 203 },
    { .tag = "twelve stretches at the top trim", .key = "artwork-short", .kind = K::ArtworkShort,
      .document = stretchesEndingAtTheTrim,
      .selection = &stapled, .rule = 6, .side = Side::Top, .count = 2, .rest = true },
    { .tag = "logo in the left band", .key = "ink-in-band", .kind = K::InkInBand,
      .document = [] { return with(uniSetA3, fill({ 12, 300, 16, 310 })); },
      .selection = &uniSetA3, .rule = 7, .side = Side::Left, .area = 40 },
    { .tag = "twelve patches in the left band", .key = "ink-in-band", .kind = K::InkInBand,
      .document = patchesInTheBand,
      .selection = &uniSetA3, .rule = 7, .side = Side::Left, .count = 2, .rest = true },
    { .tag = "printed 271 wide on А3", .key = "ink-width", .kind = K::InkWidth,
      .document = [] { return newspaperA3({ 10, 10, 301, 430 }, { 20, 20, 291, 420 }); },
      .selection = &uniSetA3, .rule = 8, .found = 271 },
    { .tag = "printed 422 high on А3", .key = "ink-height", .kind = K::InkHeight,
      .document = [] { return newspaperA3({ 10, 10, 299, 452 }, { 20, 20, 289, 442 }); },
      .selection = &uniSetA3, .rule = 8, .found = 422 },
    { .tag = "headline 3 mm below the top trim", .key = "text-near-trim", .kind = K::TextNearTrim,
      .document = [] { return with(stapled, text(40, kTrim.top - 3 - 0.8 * 10 / kPointsPerMm, 10, "Top", true)); },
      .selection = &stapled, .rule = 9, .side = Side::Top, .subject = "Top", .found = 3 },
    { .tag = "twenty-two lines at the left trim", .key = "text-near-trim", .kind = K::TextNearTrim,
      .document = linesAtTheLeftTrim,
      .selection = &stapled, .rule = 9, .side = Side::Left, .count = 2, .rest = true },
    { .tag = "top right vertical mark missing", .key = "mark-missing", .kind = K::MarkMissing,
      .document = [] {
          return changed(stapled, [](Page &p) { p.items.erase(p.items.begin() + kFirstMark + 3); });
      },
      .selection = &stapled, .rule = 10, .corner = Corner { Side::Top, Side::Right, false } },
    { .tag = "top left horizontal mark 0.5 mm off", .key = "mark-too-close", .kind = K::MarkTooClose,
      .document = [] {
          return changed(stapled, [](Page &p) {
              p.items[kFirstMark] = registration({ 0, kTrim.top - 0.05, kTrim.left - 0.5, kTrim.top + 0.05 });
          });
      },
      .selection = &stapled, .rule = 10, .corner = Corner { Side::Top, Side::Left, true }, .found = 0.5 },
    { .tag = "eight marks", .key = "marks-found", .kind = K::MarksFound,
      .document = [] { return one(conforming(stapled)); },
      .selection = &stapled, .rule = 10, .fault = false, .count = 8, .length = 3 },
    { .tag = "no marks", .key = "marks-found", .kind = K::MarksFound,
      .document = [] { return changed(stapled, [](Page &p) { p.items.resize(kFirstMark); }); },
      .selection = &stapled, .rule = 10, .fault = false, .count = 0 },
    { .tag = "no TrimBox, marks there", .key = "trim-from-marks", .kind = K::TrimFromMarks,
      .document = [] { return changed(stapled, [](Page &p) { p.trim = {}; }); },
      .selection = &stapled, .rule = 10, .fault = false, .size = SizeMm { 203, 272 } },
    { .tag = "pin holes of the А4 magazine", .key = "pin-holes", .kind = K::PinHoles,
      .document = [] { return one(conforming(withHoles)); },
      .selection = &withHoles, .row = "Графеечное поле", .fault = false, .page = 0, .side = Side::Bottom,
      .subject = "UniSet-70", .range = std::pair { 10.0, 11.0 } },
    { .tag = "pin holes of the RondoSet А2", .key = "pin-holes", .kind = K::PinHoles,
      .document = [] { return one(conforming(rondoSetA2)); },
      .selection = &rondoSetA2, .row = "Графеечное поле", .fault = false, .page = 0, .side = Side::Right,
      .subject = "RondoSet-170", .range = std::pair { 13.0, 15.0 } },
    { .tag = "second page empty", .key = "page-empty", .kind = K::PageEmpty,
      .document = [] {
          Page empty = conforming(stapled);
          empty.items.clear();
          return twoPages(conforming(stapled), empty);
      },
      .selection = &stapled, .row = "Пустые страницы", .fault = false, .page = 2 },
    { .tag = "Helvetica not embedded", .key = "font-not-embedded", .kind = K::FontNotEmbedded,
      .document = [] { return with(stapled, text(40, 200, 10, "Safe")); },
      .selection = &stapled, .row = "Шрифты", .fault = false, .subject = "Helvetica" },
    { .tag = "fonts embedded", .key = "fonts-embedded", .kind = K::FontsEmbedded,
      .document = [] { return one(conforming(stapled)); },
      .selection = &stapled, .row = "Шрифты", .fault = false, .page = 0, .rendered = false },
    { .tag = "no text", .key = "no-fonts", .kind = K::NoFonts,
      .document = [] { return changed(stapled, [](Page &p) { p.items.resize(1); }); },
      .selection = &stapled, .row = "Шрифты", .fault = false, .page = 0, .rendered = false },
    { .tag = "RGB image", .key = "rgb-used", .kind = K::RgbUsed,
      .document = [] { return with(stapled, image({ 80, 120, 130, 160 }, 100, 80, true)); },
      .selection = &stapled, .row = "Цветовое пространство", .fault = false,
      .subject = "изображение 50 × 40 мм в центре", .object = ObjectKind::Image },
    { .tag = "CMYK only", .key = "no-rgb", .kind = K::NoRgb,
      .document = [] { return one(conforming(stapled)); },
      .selection = &stapled, .row = "Цветовое пространство", .fault = false, .page = 0 },
    { .tag = "340 % of ink", .key = "total-ink", .kind = K::TotalInk,
      .document = [] { return with(stapled, fill({ 50, 50, 70, 70 }, { 1, 0.9, 0.8, 0.7 })); },
      .selection = &stapled, .row = "Суммарное покрытие красок", .fault = false, .magazine = true, .found = 340 },
    { .tag = "image of 51 ppi", .key = "image-resolution", .kind = K::ImageResolution,
      .document = [] { return with(stapled, image({ 80, 120, 130, 160 }, 100, 80)); },
      .selection = &stapled, .row = "Разрешение изображений", .fault = false,
      .subject = "изображение 50 × 40 мм в центре", .object = ObjectKind::Image, .magazine = true, .found = 50.8 },
    { .tag = "no images", .key = "no-images", .kind = K::NoImages,
      .document = [] { return one(conforming(stapled)); },
      .selection = &stapled, .row = "Разрешение изображений", .fault = false, .page = 0 },
    { .tag = "contone image of 51 ppi", .key = "contone-too-coarse", .kind = K::ContoneTooCoarse,
      .document = [] { return with(stapled, image({ 80, 120, 130, 160 }, 100, 80)); },
      .selection = &stapled, .row = "Разрешение изображений", .fault = false,
      .subject = "изображение 50 × 40 мм в центре", .object = ObjectKind::Image, .magazine = true, .found = 50.8,
      .severity = pdf_check::Level::Error },
    { .tag = "spot colour", .key = "spot-colour", .kind = K::SpotColour,
      .document = [] { return with(stapled, spot({ 80, 120, 130, 160 })); },
      .selection = &stapled, .row = "Цветовое пространство", .fault = false, .subject = "Orange",
      .severity = pdf_check::Level::Error },
    { .tag = "one-bit image of 508 ppi", .key = "bitmap-too-coarse", .kind = K::BitmapTooCoarse,
      .document = [] { return with(stapled, bitmap({ 80, 120, 130, 160 }, 1000, 800)); },
      .selection = &stapled, .row = "Разрешение изображений", .fault = false,
      .subject = "изображение 50 × 40 мм в центре", .object = ObjectKind::Image, .magazine = true, .found = 508,
      .severity = pdf_check::Level::Error },
};
// clang-format on

bool near(std::optional<double> expected, std::optional<double> found)
{
    return !expected || (found && std::abs(*found - *expected) <= kTolerance);
}

bool nearSize(const std::optional<SizeMm> &expected, const std::optional<SizeMm> &found)
{
    return !expected
        || (found && std::abs(found->width - expected->width) <= kTolerance
            && std::abs(found->height - expected->height) <= kTolerance);
}

bool matches(const Row &row, const Finding &f)
{
    return f.kind == row.kind && f.fault == row.fault && f.page == row.page && f.side == row.side
        && f.subject == row.subject && f.count == row.count && f.rest == row.rest && f.object == row.object
        && f.magazine == row.magazine && (!row.boxes || f.boxes == row.boxes)
        && (!row.corner || f.corner == row.corner) && nearSize(row.size, f.size) && nearSize(row.drawn, f.drawn)
        && (!row.range || f.range == row.range) && near(row.found, f.found) && near(row.length, f.length)
        && (!row.area || near(row.area, f.areaMm2)) && (!row.severity || f.severity == *row.severity);
}

// The findings of a rule as a failure names them.
std::string described(const pdf_check::RuleResult &rule)
{
    std::string out = rule.name + ":";
    for (const Finding &f : rule.findings)
        out += "\n  page " + std::to_string(f.page) + ", " + pdf_check::keyOf(f.kind) + ", "
            + pdf_check::nameOf(f.side).key + (f.fault ? ", fault" : "") + ", count " + std::to_string(f.count)
            + (f.rest ? ", rest" : "") + ": " + pdf_check::sentence(f);
    return out;
}

} // namespace

class TestFindingKinds : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    void kindFound(bool rendered)
    {
        QFETCH(int, index);
        const Row &row = kRows[index];
        const Document document = row.document();
        const std::filesystem::path file = QDir(m_dir.path()).filePath("kind.pdf").toStdString();
        std::string error;
        QVERIFY2(write(document, file, &error), error.c_str());
        const pdf_check::CheckOptions options = rendered ? pdf_check::CheckOptions {} : describedSources(document);
        const pdf_check::Report report = pdf_check::check(file, *row.selection, options);
        QVERIFY2(report.checked, report.refusal.c_str());

        std::size_t r = 0;
        while (r < report.rules.size()
               && !(row.rule ? report.rules[r].kind == pdf_check::Kind::Rule && report.rules[r].number == row.rule
                             : report.rules[r].kind != pdf_check::Kind::Rule && report.rules[r].name == row.row))
            ++r;
        QVERIFY2(r < report.rules.size(), "the rule or row is not in the report");
        const pdf_check::RuleResult &rule = report.rules[r];
        std::size_t i = 0;
        while (i < rule.findings.size() && !matches(row, rule.findings[i]))
            ++i;
        QVERIFY2(i < rule.findings.size(), described(rule).c_str());
        if (row.fault) {
            QCOMPARE(rule.verdict, pdf_check::Verdict::Failed);
            QVERIFY(std::find(rule.pages.begin(), rule.pages.end(), row.page) != rule.pages.end());
        }

        // The JSON names the same finding by the key written out here.
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(pdf_check::toJson(report)))
                                     .object()["rules"]
                                     .toArray()[qsizetype(r)]
                                     .toObject()["findings"]
                                     .toArray()[qsizetype(i)]
                                     .toObject();
        QCOMPARE(json["kind"].toString(), QString(row.key));
        QCOMPARE(json["fault"].toBool(), row.fault);
        QCOMPARE(json["arguments"].toObject()["rest"].toBool(), row.rest);
        if (row.severity)
            QCOMPARE(json["severity"].toString(), QString(pdf_check::nameOf(*row.severity).key));
    }

    static void rows(bool rendered)
    {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < std::size(kRows); ++i)
            if (kRows[i].rendered || !rendered)
                QTest::newRow(kRows[i].tag) << int(i);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void kinds_data() { rows(false); }
    void kinds() { kindFound(false); }

    void kindsRendered_data() { rows(true); }
    void kindsRendered() { kindFound(true); }

    // Every kind has a row, and one key in all its rows.
    void everyKindHasARow()
    {
        for (int k = 0; k <= int(kLastKind); ++k) {
            std::set<std::string> keys;
            for (const Row &row : kRows)
                if (row.kind == K(k))
                    keys.insert(row.key);
            QVERIFY2(keys.size() == 1,
                     qPrintable(QString("kind %1 has %2 keys in the table").arg(k).arg(keys.size())));
        }
        std::set<std::string> keys;
        for (const Row &row : kRows) {
            QVERIFY(int(row.kind) >= 0 && int(row.kind) <= int(kLastKind));
            keys.insert(row.key);
        }
        QCOMPARE(keys.size(), std::size_t(kLastKind) + 1);
    }
};

QTEST_GUILESS_MAIN(TestFindingKinds)
#include "tst_finding_kinds.moc"
