// What a corrected copy keeps, on every file of the fixes' corpus
// (fixture.h fixCases()): the notes and the copy's verdicts the file should
// get; no rule its original passed fails on the copy; fixing the copy again
// writes nothing; inside the trim every pixel is the original's, as
// Ghostscript prints both; and the copy grows by no more than its boxes,
// marks and clip.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fixture.h"
#include "pdf_check/fix.h"
#include "pdf_check/texts.h"

using namespace fixture;

Q_DECLARE_METATYPE(FixCase)

namespace {

// What a copy may add to a page: four boxes, eight marks and their colour,
// a clip and the streams that wrap the page's own drawing, each compressed.
constexpr qint64 kGrowthPerPage = 2048;

QStringList sorted(const std::vector<std::string> &keys)
{
    QStringList out;
    for (const std::string &key : keys)
        out << QString::fromStdString(key);
    out.sort();
    return out;
}

QStringList kinds(const std::vector<pdf_check::FixNote> &notes)
{
    QStringList out;
    for (const pdf_check::FixNote &note : notes)
        out << QString::fromUtf8(pdf_check::nameOf(note.kind).key);
    out.sort();
    return out;
}

pdf_check::InkMap rendered(const std::filesystem::path &file)
{
    pdf_check::InkMap ink;
    pdf_check::RenderError error;
    const bool ok = pdf_check::renderInk(
        file, 1, {}, [&](int, pdf_check::InkMap &&map) { ink = std::move(map); }, nullptr, &error);
    if (!ok)
        qFatal("not rendered: %s", error.sentence.c_str());
    return ink;
}

qint64 sizeOf(const std::filesystem::path &file)
{
    return QFileInfo(QString::fromStdString(file.native())).size();
}

} // namespace

class TestFixInvariants : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    std::filesystem::path path(const QString &name) const
    {
        return QDir(m_dir.path()).filePath(name).toStdString();
    }

private slots:
    void corpus_data()
    {
        QTest::addColumn<FixCase>("fixCase");
        for (const FixCase &c : fixCases())
            QTest::newRow(c.name.c_str()) << c;
    }
    void corpus()
    {
        QFETCH(FixCase, fixCase);
        const std::filesystem::path in = path("in.pdf"), copy = path("copy.pdf"), again = path("again.pdf");
        for (const auto &file : { in, copy, again })
            std::filesystem::remove(file);
        std::string error;
        QVERIFY2(write(fixCase.document, in, &error), error.c_str());
        pdf_check::FixOptions options;
        options.mirrorBleed = fixCase.mirror;
        options.force = fixCase.force;
        const pdf_check::FixResult result = pdf_check::fix(in, copy, fixCase.selection, options);

        // What the file gets.
        QCOMPARE(kinds(result.fixed), sorted(fixCase.fixed));
        QStringList notFixed = kinds(result.notFixed);
        notFixed.removeAll("design");
        QCOMPARE(notFixed, sorted(fixCase.notFixed));
        QCOMPARE(QString::fromStdString(result.refusal), QString::fromStdString(fixCase.refusal));
        QCOMPARE(result.written, fixCase.refusal.empty());
        QCOMPARE(std::filesystem::exists(copy), result.written);
        if (!result.written)
            return;
        QVERIFY2(result.copy.checked, result.copy.refusal.c_str());
        const QString before = verdictLetters(result.original), after = verdictLetters(result.copy);
        QCOMPARE(after, QString::fromStdString(fixCase.verdicts));

        // No rule the original passed fails on the copy.
        for (qsizetype i = 0; i < before.size(); ++i)
            if (before[i] == 'P')
                QVERIFY2(after[i] == 'P', qPrintable(QString("rule %1: %2 → %3").arg(i + 1).arg(before, after)));

        // The copy fixed again: nothing to do, nothing written.
        const pdf_check::FixResult second = pdf_check::fix(copy, again, fixCase.selection, options);
        QVERIFY2(second.fixed.empty(), qPrintable(kinds(second.fixed).join(' ')));
        QVERIFY(!second.written);
        QVERIFY(!std::filesystem::exists(again));
        if (result.copy.passed())
            QCOMPARE(QString::fromStdString(second.refusal), QString(pdf_check::texts::nothingToFix));
        else
            QVERIFY2(
                QString::fromStdString(second.refusal).startsWith("Исправить можно только в программе вёрстки"),
                second.refusal.c_str());

        // Inside the trim, a pixel from the trim line on each side, every
        // pixel's four separations are the original's.
        const pdf_check::InkMap a = rendered(in), b = rendered(copy);
        const RectMm &trim = fixCase.trim, copyTrim = result.copy.pages.at(0).trim;
        const double ppm = a.pixelsPerMm;
        const int dx = int(std::lround((copyTrim.left - trim.left) * ppm));
        const int dy = int(std::lround(((b.height / ppm - copyTrim.top) - (a.height / ppm - trim.top)) * ppm));
        const int c0 = int(std::lround(trim.left * ppm)) + 1, c1 = int(std::lround(trim.right * ppm)) - 2;
        const int r0 = int(std::lround((a.height / ppm - trim.top) * ppm)) + 1;
        const int r1 = int(std::lround((a.height / ppm - trim.bottom) * ppm)) - 2;
        QVERIFY(c0 >= 0 && c1 < a.width && r0 >= 0 && r1 < a.height);
        QVERIFY(c0 + dx >= 0 && c1 + dx < b.width && r0 + dy >= 0 && r1 + dy < b.height);
        int differing = 0;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                differing += std::memcmp(a.pixel(c, r), b.pixel(c + dx, r + dy), 4) != 0;
        QCOMPARE(differing, 0);

        // Past the bleed, off the marks' lines, the copy shows only what the
        // original showed there: nothing the page's growing revealed.
        const double bleed = 3 + 1 / ppm, corridor = 0.5;
        int revealed = 0;
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c) {
                const double x = (c + 0.5) / ppm, y = (b.height - r - 0.5) / ppm;
                const bool inBleed = x > copyTrim.left - bleed && x < copyTrim.right + bleed
                    && y > copyTrim.bottom - bleed && y < copyTrim.top + bleed;
                const bool onMarkLine = std::abs(x - copyTrim.left) < corridor
                    || std::abs(x - copyTrim.right) < corridor || std::abs(y - copyTrim.bottom) < corridor
                    || std::abs(y - copyTrim.top) < corridor;
                if (inBleed || onMarkLine || !b.inked(c, r))
                    continue;
                const int oc = c - dx, or_ = r - dy;
                revealed += !(oc >= 0 && or_ >= 0 && oc < a.width && or_ < a.height && a.inked(oc, or_));
            }
        QCOMPARE(revealed, 0);

        // The copy is the original with its boxes and marks: the page's
        // drawing is not stored a second time.
        const qint64 grown = sizeOf(copy) - sizeOf(in);
        QVERIFY2(grown <= kGrowthPerPage * qint64(fixCase.document.pages.size()),
                 qPrintable(QString("%1 → %2 bytes").arg(sizeOf(in)).arg(sizeOf(copy))));
    }
};

QTEST_GUILESS_MAIN(TestFixInvariants)
#include "tst_fix_invariants.moc"
