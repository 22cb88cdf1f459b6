// Fixes of mechanical faults: the crop-mark search on a page without a trim,
// the corrected copy (each fix where its condition holds, a sentence where
// not), the copy's bytes and renders against the original's, and the
// selections a file's trim fits.

#include <sys/resource.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>

#include "fixture.h"
#include "pdf_check/findings.h"
#include "pdf_check/crop_marks.h"
#include "pdf_check/fix.h"
#include "pdf_check/fixes.h"
#include "pdf_check/rules.h"
#include "pdf_check/texts.h"

using namespace fixture;
using layout_rules::Selection;

// Qt Test carries data columns in QVariant, so every type used with addColumn and QFETCH that Qt
// does not know itself has to be declared here. The macro specialises a Qt template and must stay
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Page)
Q_DECLARE_METATYPE(Document)
Q_DECLARE_METATYPE(Selection)
Q_DECLARE_METATYPE(RectMm)
Q_DECLARE_METATYPE(std::optional<RectMm>)

namespace {

// The trim is 203 by 272 mm (213 - 10 by 282 - 10) and the page leaves 10 mm around it on all four
// sides (223 - 213 and 292 - 282 at the right and top). Many expected values below follow from
// these numbers.
const RectMm kTrim { 10, 10, 213, 282 };
const RectMm kMedia { 0, 0, 223, 292 };

// A stapled magazine page as exported without a TrimBox, with the marks
// given, and artwork inside the trim.
Page withoutTrim(std::vector<Item> marks)
{
    Page page;
    page.media.rect = kMedia;
    page.items.push_back(fill({ 30, 30, 190, 250 }));
    for (const Item &mark : marks)
        page.items.push_back(mark);
    return page;
}

// Shifts one mark vertically. The vector is taken by value, so the caller's marks stay as they
// were; index must be below its size, as nothing checks it.
std::vector<Item> moved(std::vector<Item> marks, std::size_t index, double dy)
{
    marks[index].rect.bottom += dy;
    marks[index].rect.top += dy;
    return marks;
}

// A text's words before its first figure, to match a sentence that has some.
QString head(const char *text)
{
    // A text without "{}" comes back whole, so the same helper works for sentences with and
    // without figures.
    return QString::fromUtf8(text).section("{}", 0, 0);
}

QStringList texts(const std::vector<pdf_check::FixNote> &notes)
{
    QStringList out;
    for (const pdf_check::FixNote &note : notes)
        out << QString::fromStdString(note.text);
    return out;
}

// Each expected head starts one of the sentences, and no sentence is left.
bool matches(QStringList found, const QStringList &expected)
{
    // Order does not matter, but number does: a hit is removed from the local copy, so two equal
    // sentences need two expected heads. The first sentence that fits is taken, so a head that
    // also begins another sentence could use up the wrong one. Two empty lists match.
    for (const QString &want : expected) {
        const auto hit = std::find_if(found.begin(), found.end(),
                                      [&](const QString &t) { return t.startsWith(want); });
        if (hit == found.end())
            return false;
        found.erase(hit);
    }
    return found.isEmpty();
}

Page stapledPage()
{
    return conforming(stapled);
}

Page withoutMarks(Page page)
{
    // Relies on the fixture putting the artwork at index 0 and the headline at index 1; what
    // follows them, the crop marks, is cut off. Rows below that use items.resize(2) or items[0]
    // rest on the same order.
    page.items.resize(2); // the artwork and the headline
    return page;
}

// The ink of page 1 as Ghostscript prints it.
pdf_check::InkMap rendered(const std::filesystem::path &file)
{
    pdf_check::InkMap ink;
    pdf_check::RenderError error;
    const bool ok = pdf_check::renderInk(
        file, 1, {}, [&](int, pdf_check::InkMap &&map) { ink = std::move(map); }, nullptr, &error);
    // QVERIFY returns from the function without a value, which a function returning an InkMap
    // cannot do, so a failed render ends the whole run here.
    if (!ok)
        qFatal("not rendered: %s", error.sentence.c_str());
    return ink;
}

// Every stream's bytes as stored (filters left on, encryption taken off),
// and the document information, as qpdf reads them.
struct Stored {
    // A multiset rather than a set, so that two identical streams in the original count as two and
    // a copy that kept one of them would be noticed.
    std::multiset<std::string> streams;
    std::string info;
};
Stored storedOf(const std::filesystem::path &file)
{
    // No password is passed, so a file with just an owner password must open with the empty user
    // password for this to work.
    QPDF pdf;
    pdf.processFile(file.c_str());
    Stored stored;
    for (QPDFObjectHandle object : pdf.getAllObjects())
        if (object.isStream()) {
            const std::shared_ptr<Buffer> raw = object.getRawStreamData();
            stored.streams.insert(std::string(reinterpret_cast<const char *>(raw->getBuffer()), raw->getSize()));
        }
    // Resolving first gives the dictionary's content instead of its object number, which may
    // differ between the original and the copy. Without an /Info entry this is the text of a null
    // object, so two files lacking it compare equal.
    stored.info = pdf.getTrailer().getKey("/Info").unparseResolved();
    return stored;
}

QByteArray bytesOf(const std::filesystem::path &file)
{
    QFile f(QString::fromStdString(file.native()));
    // An unreadable file and an empty one both give an empty array; callers that need to tell them
    // apart have to check that the file exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFix : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Rows that keep the default name write to the same in.pdf, so the returned path stands for
    // the latest document and not for an earlier one.
    std::filesystem::path written(const Document &document, const QString &name = "in.pdf")
    {
        const std::filesystem::path file = QDir(m_dir.path()).filePath(name).toStdString();
        std::string error;
        if (!write(document, file, &error))
            qFatal("fixture not written: %s", error.c_str());
        return file;
    }

    std::filesystem::path path(const QString &name) const
    {
        return QDir(m_dir.path()).filePath(name).toStdString();
    }

private slots:
    // The trim the marks give, from the described ink and from Ghostscript's,
    // and what the rule of the marks then reports.
    void marksWithoutTrim_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<std::optional<RectMm>>("trim");
        QTest::addColumn<QString>("summary");
        const std::vector<Item> marks = cropMarks(kTrim, kMedia, 3);
        QTest::newRow("eight marks") << withoutTrim(marks) << std::optional(kTrim)
                                     << "Найдено меток реза: 8 из 8, отступ от линии реза от 3,0 мм.";
        // Marks too near the trim still give it, and the rule names them.
        QTest::newRow("marks 0.5 mm from the trim")
            << withoutTrim(cropMarks(kTrim, kMedia, 0.5)) << std::optional(kTrim) << "Найдено меток реза: 8 из 8";
        QTest::newRow("no marks") << withoutTrim({}) << std::optional<RectMm>() << "Найдено меток реза: 0 из 8.";
        // The top left horizontal mark 1 mm below its partner on the right.
        QTest::newRow("marks that disagree")
            << withoutTrim(moved(marks, 0, -1)) << std::optional<RectMm>() << "Найдено меток реза: 0 из 8.";
        QTest::newRow("one mark missing") << withoutTrim(std::vector<Item>(marks.begin() + 1, marks.end()))
                                          << std::optional<RectMm>() << "Найдено меток реза: 0 из 8.";
        // Artwork to the page edge is no mark, however thin its gaps.
        Page bled = withoutTrim({});
        bled.items = { fill(kMedia), fill({ 0, 100, 223, 100.2 }, kBlack) };
        QTest::newRow("artwork to the edge") << bled << std::optional<RectMm>() << "Найдено меток реза: 0 из 8.";
    }
    void marksWithoutTrim()
    {
        QFETCH(Page, page);
        QFETCH(std::optional<RectMm>, trim);
        QFETCH(QString, summary);
        const std::optional<RectMm> found = pdf_check::trimFromMarks(inkOf(page, 5), kMedia);
        QCOMPARE(found.has_value(), trim.has_value());
        if (trim) {
            for (auto [a, b] : { std::pair { found->left, trim->left },
                                 { found->right, trim->right },
                                 { found->top, trim->top },
                                 { found->bottom, trim->bottom } })
                QVERIFY2(std::abs(a - b) <= 0.2, qPrintable(QString("%1 for %2").arg(a).arg(b)));
        }
        const pdf_check::Report report = pdf_check::check(written(one(page)), stapled, pdf_check::CheckOptions {});
        QVERIFY2(report.checked, report.refusal.c_str());
        const pdf_check::RuleResult &marks = report.rules[pdf_check::rules::cropMarks - 1];
        const QString told = QString::fromStdString(pdf_check::sentence(marks.findings.at(0)));
        QVERIFY2(told.startsWith(summary), qPrintable(told));
        // Only the correct eight pass.
        QCOMPARE(marks.verdict,
                 summary.endsWith("3,0 мм.") ? pdf_check::Verdict::Passed : pdf_check::Verdict::Failed);
    }

    // Each fix where its condition holds, and each refused with its
    // sentence; the copy's check; the original's bytes; the copy's ink
    // inside the trim against the original's, pixel for pixel, as printed.
    void fixes_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<QStringList>("fixed");
        QTest::addColumn<QStringList>("notFixed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("verdicts"); // the copy's, rules 1 to 10
        QTest::addColumn<RectMm>("trim"); // in the original's page mm

        namespace t = pdf_check::texts;
        const QString pass = "PPPPPPNPPP";
        const RectMm atTrim { 0, 0, 203, 272 };
        auto page = [](auto change) {
            Page p = stapledPage();
            change(p);
            return one(p);
        };

        // clang-format off
        QTest::newRow("no TrimBox, marks") << page([](Page &p) { p.trim = {}; }) << stapled << false
            << QStringList { head(t::fixedTrimFromMarks) } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("TrimBox on the parent node") << page([](Page &p) { p.trim.where = Where::Parent; }) << stapled << false
            << QStringList { head(t::fixedTrimFromMarks) } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("turned by /Rotate, no TrimBox") << [] { Page p = onItsSide(); p.trim = {}; return one(p); }() << stapled << false
            << QStringList { head(t::fixedTrimFromMarks) } << QStringList {} << "" << pass << RectMm { 10, 10, 213, 282 };
        Page exported;
        exported.media.rect = atTrim;
        exported.items = { fill(atTrim), text(30, 200, 12, "Headline", true) };
        QTest::newRow("exported at the trim") << one(exported) << stapled << false
            << QStringList { head(t::fixedTrimFromMedia), t::fixedPageClipped, t::fixedMarks } << QStringList { t::notFixedBleedBox }
            << "" << "PPPPPFNPPP" << atTrim;
        QTest::newRow("exported at the trim, mirrored bleed") << one(exported) << stapled << true
            << QStringList { head(t::fixedTrimFromMedia), t::fixedPageClipped, t::fixedMirroredBleed, t::fixedBleedBox, t::fixedMarks }
            << QStringList {} << "" << pass << atTrim;
        QTest::newRow("no TrimBox, page the trim plus 10 mm") << page([](Page &p) { p.trim = {}; p.items.resize(2); }) << stapled << false
            << QStringList { head(t::fixedTrimFromMargin), t::fixedMarks } << QStringList {} << "" << pass << kTrim;
        Page odd;
        odd.media.rect = RectMm { 0, 0, 250, 300 };
        odd.items = { fill({ 20, 20, 230, 280 }) };
        QTest::newRow("no TrimBox, no size that fits") << one(odd) << stapled << false
            << QStringList {} << QStringList { head(t::notFixedTrim), t::notFixedPage }
            << QString::fromStdString(t::fill(t::onlyInLayout, { "«Обрезной формат задан», «Размер PDF-файла», «Обрезной формат», «Вылет за линию реза», «Запечатываемое поле», «Метки реза»" }))
            << "" << RectMm {};
        QTest::newRow("8 mm of margin on the left") << page([](Page &p) { p.media.rect->left = 2; }) << stapled << false
            << QStringList { t::fixedPageClipped } << QStringList {} << "" << pass << RectMm { 8, 10, 211, 282 };
        // The artwork runs 3 mm past the page's edge: the page grown shows it.
        QTest::newRow("TrimBox is the MediaBox") << page([](Page &p) { p.media.rect = kTrim; p.bleed = {}; p.items.resize(2); }) << stapled << false
            << QStringList { t::fixedPageClipped, t::fixedBleedBox, t::fixedMarks } << QStringList {} << "" << pass << atTrim;
        QTest::newRow("BleedBox past the MediaBox") << page([](Page &p) { p.bleed.rect = RectMm { -2, -2, 225, 294 }; }) << stapled << false
            << QStringList { t::fixedBleedClipped } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("BleedBox inside the trim") << page([](Page &p) { p.bleed.rect = RectMm { 12, 12, 211, 280 }; }) << stapled << false
            << QStringList { t::fixedBleedBox } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("TrimBox 0.3 mm past the BleedBox, newspaper")
            << [] { Page p = conforming(uniSetA3); p.bleed.rect = RectMm { p.trim.rect->left + 0.3, p.trim.rect->bottom - 3, p.trim.rect->right + 3, p.trim.rect->top + 3 }; return one(p); }()
            << uniSetA3 << false << QStringList { t::fixedTrimClipped } << QStringList {} << "" << "PPPPANPPNP"
            << [] { RectMm r = *conforming(uniSetA3).trim.rect; r.left += 0.3; return r; }();
        QTest::newRow("TrimBox 2 mm past the BleedBox, newspaper")
            << [] { Page p = conforming(uniSetA3); p.bleed.rect = RectMm { p.trim.rect->left + 2, p.trim.rect->bottom - 3, p.trim.rect->right + 3, p.trim.rect->top + 3 }; return one(p); }()
            << uniSetA3 << false << QStringList {} << QStringList { t::notFixedNesting }
            << QString::fromStdString(t::fill(t::onlyInLayout, { "«Рамки страницы»" })) << "" << RectMm {};
        QTest::newRow("no BleedBox") << page([](Page &p) { p.bleed = {}; }) << stapled << false
            << QStringList { t::fixedBleedBox } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("artwork ends at the trim") << page([](Page &p) { p.items[0] = fill(kTrim); }) << stapled << false
            << QStringList {} << QStringList { t::notFixedArtwork }
            << QString::fromStdString(t::fill(t::onlyInLayoutOrMirror, { "«Вылет за линию реза»" })) << "" << RectMm {};
        QTest::newRow("artwork ends at the trim, mirrored bleed") << page([](Page &p) { p.items[0] = fill(kTrim); }) << stapled << true
            << QStringList { t::fixedMirroredBleed } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("no crop marks") << one(withoutMarks(stapledPage())) << stapled << false
            << QStringList { t::fixedMarks } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("crop marks 0.5 mm from the trim") << page([](Page &p) { p.items.resize(2); for (const Item &m : cropMarks(kTrim, kMedia, 0.5)) p.items.push_back(m); }) << stapled << false
            << QStringList { t::fixedMarks } << QStringList { t::marksLeft } << "" << "PPPPPPNPPF" << kTrim;
        QTest::newRow("text at the trim is the customer's") << page([](Page &p) { p.items.resize(1); p.items.push_back(text(12, 150, 12, "Headline", true)); }) << stapled << false
            << QStringList { t::fixedMarks } << QStringList { head(t::notChanged) } << "" << "PPPPPPNPFP" << kTrim;
        QTest::newRow("owner password") << [] { Document d = one(withoutMarks(stapledPage())); d.ownerPassword = "owner"; return d; }() << stapled << false
            << QStringList { t::fixedMarks } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("damaged cross-reference table") << [] { Document d = one(withoutMarks(stapledPage())); d.damage = Document::Xref; return d; }() << stapled << false
            << QStringList { t::fixedMarks } << QStringList {} << "" << pass << kTrim;
        QTest::newRow("page tree loop") << [] { Document d = one(withoutMarks(stapledPage())); d.damage = Document::PageTreeLoop; return d; }() << stapled << false
            << QStringList {} << QStringList {} << t::pageTreeLoop << "" << RectMm {};
        // clang-format on
    }
    void fixes()
    {
        QFETCH(Document, document);
        QFETCH(Selection, selection);
        QFETCH(bool, mirror);
        QFETCH(QStringList, fixed);
        QFETCH(QStringList, notFixed);
        QFETCH(QString, refusal);
        QFETCH(QString, verdicts);
        QFETCH(RectMm, trim);

        const std::filesystem::path in = written(document), out = path("out.pdf");
        std::filesystem::remove(out);
        const QByteArray before = bytesOf(in);
        pdf_check::FixOptions options;
        options.mirrorBleed = mirror;
        const pdf_check::FixResult result = pdf_check::fix(in, out, selection, options);
        QCOMPARE(bytesOf(in), before);
        QVERIFY2(matches(texts(result.fixed), fixed), qPrintable(texts(result.fixed).join('\n')));
        // The original's check planned the same, for the window to offer.
        if (result.original.checked) {
            QVERIFY(result.original.fixPlan);
            const auto &planned = mirror ? result.original.fixPlan->mirroredFixed : result.original.fixPlan->fixed;
            QVERIFY2(matches(texts(planned), fixed), qPrintable(texts(planned).join('\n')));
        }
        QVERIFY2(matches(texts(result.notFixed), notFixed), qPrintable(texts(result.notFixed).join('\n')));
        QCOMPARE(QString::fromStdString(result.refusal), refusal);
        QCOMPARE(result.written, refusal.isEmpty());
        QCOMPARE(std::filesystem::exists(out), result.written);
        if (!result.written)
            return;
        QVERIFY2(result.copy.checked, result.copy.refusal.c_str());
        QCOMPARE(verdictLetters(result.copy), verdicts);
        if (!document.ownerPassword.empty())
            QVERIFY(QString::fromStdString(result.copy.notes.back()).contains("паролем"));
        // The original's streams are all in the copy as they were stored.
        const Stored original = storedOf(in), copied = storedOf(out);
        for (const std::string &stream : original.streams)
            QVERIFY2(copied.streams.count(stream) >= original.streams.count(stream), stream.substr(0, 60).c_str());
        QCOMPARE(copied.info, original.info);

        // Inside the trim, a pixel from the trim line on each side, every
        // pixel's four separations are the original's.
        const pdf_check::InkMap a = rendered(in), b = rendered(out);
        const RectMm copyTrim = result.copy.pages.at(0).trim;
        const double ppm = a.pixelsPerMm;
        const int dx = int(std::lround((copyTrim.left - trim.left) * ppm));
        const int dyTop = int(std::lround(((b.height / ppm - copyTrim.top) - (a.height / ppm - trim.top)) * ppm));
        const int c0 = int(std::lround(trim.left * ppm)) + 1, c1 = int(std::lround(trim.right * ppm)) - 2;
        const int r0 = int(std::lround((a.height / ppm - trim.top) * ppm)) + 1;
        const int r1 = int(std::lround((a.height / ppm - trim.bottom) * ppm)) - 2;
        QVERIFY(c0 + dx >= 0 && c1 + dx < b.width && r0 + dyTop >= 0 && r1 + dyTop < b.height);
        QVERIFY(c0 >= 0 && c1 < a.width && r0 >= 0 && r1 < a.height);
        int differing = 0;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                differing += std::memcmp(a.pixel(c, r), b.pixel(c + dx, r + dyTop), 4) != 0;
        QCOMPARE(differing, 0);
    }

    // A box a little past the one it nests in: within the tolerance of box
    // figures the page boxes rule holds and nothing is fixed; past it the
    // rule fails, the fix clips the box and the copy holds.
    void boxesPastTolerance_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QChar>("boxesRule"); // the original's rule 4: P passed, F failed
        QTest::addColumn<QStringList>("fixed"); // the kinds' keys
        auto stapledWith = [](auto change) {
            Page p = stapledPage();
            p.crop.rect = kMedia;
            change(p);
            return one(p);
        };
        auto newspaperWith = [](double past) {
            Page p = conforming(uniSetA3);
            const RectMm t = *p.trim.rect;
            p.bleed.rect = RectMm { t.left + past, t.bottom - 3, t.right + 3, t.top + 3 };
            return one(p);
        };
        // clang-format off
        QTest::newRow("CropBox 0.03 mm past the MediaBox") << stapledWith([](Page &p) { p.crop.rect->right += 0.03; })
            << stapled << QChar('P') << QStringList {};
        QTest::newRow("CropBox 0.08 mm past the MediaBox") << stapledWith([](Page &p) { p.crop.rect->right += 0.08; })
            << stapled << QChar('F') << QStringList { "crop-clipped" };
        QTest::newRow("BleedBox 0.03 mm past the CropBox") << stapledWith([](Page &p) { p.bleed.rect->right = kMedia.right + 0.03; })
            << stapled << QChar('P') << QStringList {};
        QTest::newRow("BleedBox 0.08 mm past the CropBox") << stapledWith([](Page &p) { p.bleed.rect->right = kMedia.right + 0.08; })
            << stapled << QChar('F') << QStringList { "bleed-clipped" };
        QTest::newRow("TrimBox 0.03 mm past the BleedBox, newspaper") << newspaperWith(0.03) << uniSetA3 << QChar('P')
            << QStringList {};
        QTest::newRow("TrimBox 0.08 mm past the BleedBox, newspaper") << newspaperWith(0.08) << uniSetA3 << QChar('F')
            << QStringList { "trim-clipped" };
        // clang-format on
    }
    void boxesPastTolerance()
    {
        QFETCH(Document, document);
        QFETCH(Selection, selection);
        QFETCH(QChar, boxesRule);
        QFETCH(QStringList, fixed);
        const std::filesystem::path in = written(document), out = path("past.pdf");
        std::filesystem::remove(out);
        const pdf_check::FixResult result = pdf_check::fix(in, out, selection, {});
        QVERIFY2(result.original.checked, result.original.refusal.c_str());
        QCOMPARE(verdictLetters(result.original).at(pdf_check::rules::pageBoxes - 1), boxesRule);
        QStringList kinds;
        for (const pdf_check::FixNote &note : result.fixed)
            kinds << QString::fromUtf8(pdf_check::nameOf(note.kind).key);
        QCOMPARE(kinds, fixed);
        QCOMPARE(result.written, !fixed.isEmpty());
        if (fixed.isEmpty()) {
            QCOMPARE(QString::fromStdString(result.refusal), QString(pdf_check::texts::nothingToFix));
            return;
        }
        QVERIFY2(result.copy.checked, result.copy.refusal.c_str());
        QCOMPARE(verdictLetters(result.copy).at(pdf_check::rules::pageBoxes - 1), QChar('P'));
    }

    // Each fix answers a rule, and none a rule of the customer's design.
    void fixTable()
    {
        const auto rules = pdf_check::rules::table();
        for (const pdf_check::fixes::Fix &fix : pdf_check::fixes::table()) {
            QVERIFY(fix.answers[0] >= 1);
            for (int number : fix.answers) {
                if (number == 0)
                    continue;
                QVERIFY(number >= 1 && number <= pdf_check::rules::count);
                QVERIFY2(!rules[std::size_t(number) - 1].design, rules[std::size_t(number) - 1].name);
            }
        }
    }

    // The mirrored strips: each pixel d outside a trim line is the pixel d
    // inside it, up to the BleedBox; the page edge beyond stays paper.
    void mirroredStrips()
    {
        // An even fill looks the same mirrored or merely shifted, so the bars are what reveals the
        // direction: one reaches 1.4 mm inside the left trim line, the other 1 mm inside the top
        // one.
        Page p = stapledPage();
        // A black bar across the left and the top trim line's inside.
        p.items = { fill(kTrim), fill({ 10, 100, 11.4, 140 }, kBlack), fill({ 50, 281, 90, 282 }, kBlack) };
        const std::filesystem::path in = written(one(p)), out = path("mirrored.pdf");
        std::filesystem::remove(out);
        pdf_check::FixOptions options;
        options.mirrorBleed = true;
        const pdf_check::FixResult result = pdf_check::fix(in, out, stapled, options);
        QVERIFY2(result.written, result.refusal.c_str());
        const pdf_check::InkMap ink = rendered(out);
        const double ppm = ink.pixelsPerMm;
        // The first column and the first row inside the trim. The bottom margin is 10 mm like the
        // top one, so the loops below use top for both ends.
        const int left = int(std::lround(10 * ppm)), top = ink.height - int(std::lround(282 * ppm));
        const int bleed = int(std::lround(3 * ppm));
        int differing = 0, inkedBeyond = 0;
        // For d = 0 the pair is the two pixels that touch the trim line, left - 1 and left; larger
        // d moves both away from it equally. Two pixels are skipped at each end to keep clear of
        // the corners.
        for (int r = top + 2; r < ink.height - top - 2; ++r)
            for (int d = 0; d < bleed; ++d)
                differing += std::memcmp(ink.pixel(left - 1 - d, r), ink.pixel(left + d, r), 4) != 0;
        for (int c = left + 2; c < ink.width - left - 2; ++c)
            for (int d = 0; d < bleed; ++d)
                differing += std::memcmp(ink.pixel(c, top - 1 - d), ink.pixel(c, top + d), 4) != 0;
        // Looks at the margin left of the 3 mm strip, stopping one pixel early so that rounding at
        // the strip's outer edge is not counted as ink.
        for (int r = top + 2; r < ink.height - top - 2; ++r)
            for (int c = 0; c < left - bleed - 1; ++c)
                inkedBeyond += ink.inked(c, r);
        QCOMPARE(differing, 0);
        QCOMPARE(inkedBeyond, 0);
        // The black bar lies 1.4 mm inside the left trim line: mirrored, it
        // is 1.4 mm outside it.
        const int barRow = ink.height - int(std::lround(120 * ppm));
        QVERIFY(ink.pixel(left - 3, barRow)[3] > 200);
        QVERIFY(ink.pixel(left - int(std::lround(2 * ppm)), barRow)[3] < 50);
    }

    // A copy that cannot be written leaves nothing: not the copy, not its
    // temporary file. The file-size limit stands in for a full disk.
    void copyNotWritten()
    {
        const Document document = one(withoutMarks(stapledPage()));
        const std::filesystem::path in = written(document);
        const std::filesystem::path folder = path("small");
        std::filesystem::create_directory(folder);
        pdf_check::CheckOptions sources = describedSources(document);
        rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 512;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const pdf_check::FixResult result = pdf_check::fix(in, folder / "out.pdf", stapled, {}, sources);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!result.written);
        QCOMPARE(QString::fromStdString(result.refusal),
                 QString("Копия не записана: превышен допустимый размер файла."));
        QVERIFY(std::filesystem::is_empty(folder));

        // An existing file is not replaced unless asked, nor the original ever.
        const std::filesystem::path existing = folder / "existing.pdf";
        QFile(QString::fromStdString(existing.native())).open(QIODevice::WriteOnly);
        QVERIFY(!pdf_check::fix(in, existing, stapled, {}, sources).written);
        QCOMPARE(bytesOf(existing), QByteArray());
        QCOMPARE(QString::fromStdString(pdf_check::fix(in, in, stapled, { false, true }, sources).refusal),
                 QString(pdf_check::texts::targetIsOriginal));
        pdf_check::FixOptions force;
        force.overwrite = true;
        QVERIFY(pdf_check::fix(in, existing, stapled, force, sources).written);
        QVERIFY(bytesOf(existing).startsWith("%PDF-"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("copy");
        // The original's folder is dropped and the given one takes its place; the suffix goes
        // between the name and the extension.
        QTest::newRow("pdf") << "a/Обложка.pdf"
                             << "out/Обложка-исправлено.pdf";
        // The extension keeps its capitals, while a name without one, as in the next row, gets
        // ".pdf".
        QTest::newRow("PDF") << "Обложка.PDF"
                             << "out/Обложка-исправлено.PDF";
        QTest::newRow("no extension") << "scan"
                                      << "out/scan-исправлено.pdf";
        // The last dot alone starts the extension, so "v1.2" stays whole.
        QTest::newRow("two dots") << "v1.2.pdf"
                                  << "out/v1.2-исправлено.pdf";
    }
    void names()
    {
        QFETCH(QString, original);
        QFETCH(QString, copy);
        QCOMPARE(QString::fromStdString(pdf_check::fixedName(original.toStdString(), "out").native()), copy);
    }
};

// Runs without a GUI application, so no display is needed. The class is declared in a .cpp file,
// which is why the moc output has to be included at the end, under this file's own name.
QTEST_GUILESS_MAIN(TestFix)
#include "tst_fix.moc"
