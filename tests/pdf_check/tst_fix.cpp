// Fixes of mechanical faults: the crop-mark search on a page without a trim,
// the corrected copy (each fix where its condition holds, a sentence where
// not), the copy's bytes and renders against the original's, and the
// selections a file's trim fits.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <optional>

#include "fixture.h"
#include "pdf_check/crop_marks.h"
#include "pdf_check/rules.h"

using namespace fixture;
using layout_rules::Selection;

Q_DECLARE_METATYPE(Page)
Q_DECLARE_METATYPE(std::optional<RectMm>)

namespace {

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

std::vector<Item> moved(std::vector<Item> marks, std::size_t index, double dy)
{
    marks[index].rect.bottom += dy;
    marks[index].rect.top += dy;
    return marks;
}

} // namespace

class TestFix : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    std::filesystem::path written(const Document &document, const QString &name = "in.pdf")
    {
        const std::filesystem::path file = QDir(m_dir.path()).filePath(name).toStdString();
        std::string error;
        if (!write(document, file, &error))
            qFatal("fixture not written: %s", error.c_str());
        return file;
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
        const QString told = QString::fromStdString(marks.findings.at(0).text);
        QVERIFY2(told.startsWith(summary), qPrintable(told));
        // Only the correct eight pass.
        QCOMPARE(marks.verdict,
                 summary.endsWith("3,0 мм.") ? pdf_check::Verdict::Passed : pdf_check::Verdict::Failed);
    }
};

QTEST_GUILESS_MAIN(TestFix)
#include "tst_fix.moc"
