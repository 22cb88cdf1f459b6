// The rules of the check as functions of a page's facts: boxes, ink drawn
// from a description at 5 pixels a millimetre, and text places, against the
// figures of the schematic (10 mm of PDF margin, 3 mm of bleed, the bands,
// the printable field, 5 mm to significant text, 1.5 mm to a crop mark).
// No file is read and no process started.

#include <QTest>

#include "fixture.h"
#include "pdf_check/findings.h"
#include "pdf_check/rules.h"

using namespace fixture;
using namespace pdf_check;
using layout_rules::Selection;

namespace {

// A page on the description's own terms: no rotation, boxes as given.
PageBoxes boxesOf(const Page &page)
{
    // The media rectangle must be present. The others fall back in order, crop to media, then
    // bleed and trim to crop, so crop has to be set before them. The source is Missing in that
    // case, which lets a rule tell a fallback from a box that was given. Inherited and Invalid
    // never come from here; the rows that need them set them by hand.
    PageBoxes b;
    b.media = *page.media.rect;
    b.crop = page.crop.rect.value_or(b.media);
    b.cropSource = page.crop.rect ? BoxSource::Own : BoxSource::Missing;
    b.bleed = page.bleed.rect.value_or(b.crop);
    b.bleedSource = page.bleed.rect ? BoxSource::Own : BoxSource::Missing;
    b.trim = page.trim.rect.value_or(b.crop);
    b.trimSource = page.trim.rect ? BoxSource::Own : BoxSource::Missing;
    return b;
}

// The page laid out for a selection, with its items replaced by others.
Page pageFor(const Selection &s, std::vector<Item> items)
{
    // Only the boxes of the conforming page survive. Its background, text and crop marks go with
    // the old items, so a row that needs marks has to pass them in.
    Page page = conformingPage(layout_rules::conditionsOf(s));
    page.items = std::move(items);
    return page;
}

Page withItems(Page page, const std::vector<Item> &items)
{
    // Added items come last and are drawn over what is there: in totalInk() a 320 % patch on the
    // 110 % background is expected to give 320, not the sum.
    page.items.insert(page.items.end(), items.begin(), items.end());
    return page;
}

// A rule's faults as "side found/required"; found is rounded to the pixel
// (0.2 mm) here, so that the rows can say what the figures give.
QStringList faults(const std::vector<Finding> &findings)
{
    // Information and advice are skipped, so an empty list means no fault at all. A list with one
    // empty string means one fault that has neither side nor figures, such as a missing box.
    QStringList out;
    for (const Finding &f : findings) {
        if (!f.fault)
            continue;
        QString line = QString::fromUtf8(pdf_check::nameOf(f.side).word);
        // Multiplying by 5 and dividing again rounds to 0.2 mm: 2.94 becomes round(14.7) / 5 =
        // 3.0. A row can therefore show \"3.0/3.0\" for a fault, and the verdict itself is made on
        // the unrounded value.
        if (f.found)
            line += QString(" %1").arg(std::round(*f.found * 5) / 5, 0, 'f', 1);
        if (f.required)
            line += QString("/%1").arg(*f.required, 0, 'f', 1);
        // Findings without a side start with the space of the figure, so \" 200.0/203.0\" is
        // trimmed to \"200.0/203.0\".
        out << line.trimmed();
    }
    return out;
}

std::vector<Finding> run(int rule, const Page &page, const Selection &s)
{
    const layout_rules::Conditions c = layout_rules::conditionsOf(s);
    const PageBoxes b = boxesOf(page);
    // One pixel is 0.2 mm, the step to which faults() rounds. Edges that lie between two pixels
    // come out on the grid.
    const InkMap ink = inkOf(page, 5);
    switch (rule) {
    case rules::bleed: {
        // Rule 6 has two halves, the BleedBox and the ink that should fill it. The findings of the
        // box come first, and on a page with a conforming BleedBox only those of the artwork
        // remain.
        std::vector<Finding> f = rules::bleedBoxRule(b);
        for (Finding &x : rules::bleedArtworkRule(b, ink))
            f.push_back(x);
        return f;
    }
    case rules::unprintableBands:
        return rules::unprintableBandsRule(b, ink, c);
    case rules::printableField:
        return rules::printableFieldRule(b, ink, c);
    case rules::safeText:
        return rules::safeTextRule(b, contentOf(page));
    case rules::cropMarks:
        return rules::cropMarksRule(b, ink).findings;
    }
    // A rule without a case above gives no findings, which looks like a pass. A new row must name
    // one of the five rules handled here, or get a case of its own.
    return {};
}

} // namespace

Q_DECLARE_METATYPE(PageBoxes)
Q_DECLARE_METATYPE(Selection)
Q_DECLARE_METATYPE(Page)
Q_DECLARE_METATYPE(RectMm)

class TestCheckRules : public QObject {
    Q_OBJECT

private slots:
    // Rules 2 to 5 and the BleedBox part of rule 6, on the boxes alone.
    void boxRules_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<PageBoxes>("boxes");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("saying");

        // The stapled magazine: trim 203 × 272 with 10 mm around and 3 mm of bleed.
        const PageBoxes good = boxesOf(conformingPage(layout_rules::conditionsOf(stapled)));
        auto with = [&](auto change) {
            PageBoxes b = good;
            change(b);
            return b;
        };
        const QStringList none;
        // clang-format off
        QTest::newRow("conforming: trim given")       << stapled << good << 2 << none << "";
        QTest::newRow("conforming: PDF size")         << stapled << good << 3 << none << "";
        QTest::newRow("conforming: boxes nest")       << stapled << good << 4 << none << "";
        QTest::newRow("conforming: trim size")        << stapled << good << 5 << none << "";
        QTest::newRow("conforming: BleedBox")         << stapled << good << 6 << none << "";
        QTest::newRow("trim missing")   << stapled << with([](PageBoxes &b) { b.trimSource = BoxSource::Missing; b.trim = b.crop; }) << 2 << QStringList { "" } << "не задан";
        QTest::newRow("trim on the parent node") << stapled << with([](PageBoxes &b) { b.trimSource = BoxSource::Inherited; }) << 2 << QStringList { "" } << "родительском";
        QTest::newRow("trim equal to the media") << stapled << with([](PageBoxes &b) { b.trim = b.media; }) << 2 << QStringList { "" } << "совпадает";
        QTest::newRow("trim not a rectangle")    << stapled << with([](PageBoxes &b) { b.trimSource = BoxSource::Invalid; b.trim = b.crop; }) << 2 << QStringList { "" } << "не прямоугольник";
        QTest::newRow("left margin 8 mm")        << stapled << with([](PageBoxes &b) { b.media.left = 2; b.crop = b.media; }) << 3 << QStringList { "слева 8.0/10.0" } << "";
        QTest::newRow("margins 10.4 and 9.6 pass") << stapled << with([](PageBoxes &b) { b.media.left = -0.4; b.media.top = 291.6; b.crop = b.media; }) << 3 << none << "";
        QTest::newRow("right margin 10.6 fails") << stapled << with([](PageBoxes &b) { b.media.right = 223.6; b.crop = b.media; }) << 3 << QStringList { "справа 10.6/10.0" } << "";
        QTest::newRow("page is the CropBox")     << stapled << with([](PageBoxes &b) { b.media.top = 297; b.crop = b.media; b.crop.top = 294; b.cropSource = BoxSource::Own; }) << 3 << QStringList { "сверху 12.0/10.0" } << "";
        QTest::newRow("inherited CropBox is the page") << stapled << with([](PageBoxes &b) { b.crop.top = 294; b.media.top = 294; b.cropSource = BoxSource::Inherited; }) << 3 << QStringList { "сверху 12.0/10.0" } << "";
        QTest::newRow("trim past the bleed at the bottom") << stapled << with([](PageBoxes &b) { b.bleed.bottom = 11; }) << 4 << QStringList { "снизу -1.0/0.0" } << "";
        QTest::newRow("bleed past the media on the left") << stapled << with([](PageBoxes &b) { b.bleed.left = -2; }) << 4 << QStringList { "слева -2.0/0.0" } << "";
        QTest::newRow("magazine 203.4 × 271.6 passes") << stapled << with([](PageBoxes &b) { b.trim.right = 213.4; b.trim.bottom = 10.4; }) << 5 << none << "";
        QTest::newRow("glued width on a stapled magazine") << stapled << with([](PageBoxes &b) { b.trim.right = 210; }) << 5 << QStringList { "200.0/203.0" } << "";
        QTest::newRow("landscape magazine")      << stapled << with([](PageBoxes &b) { b.trim = { 10, 10, 282, 213 }; }) << 5 << QStringList { "272.0/203.0", "203.0/272.0" } << "";
        QTest::newRow("pin holes want 280 high") << withHoles << good << 5 << QStringList { "272.0/280.0" } << "";
        QTest::newRow("bleed 2 mm at the top")   << stapled << with([](PageBoxes &b) { b.bleed.top = 284; }) << 6 << QStringList { "сверху 2.0/3.0" } << "";
        QTest::newRow("BleedBox missing")        << stapled << with([](PageBoxes &b) { b.bleedSource = BoxSource::Missing; b.bleed = b.crop; }) << 6 << QStringList { "" } << "не задан";
        QTest::newRow("BleedBox on the parent node") << stapled << with([](PageBoxes &b) { b.bleedSource = BoxSource::Inherited; }) << 6 << QStringList { "" } << "родительском";
        QTest::newRow("bleed 2.96 mm, as producers round 3") << stapled << with([](PageBoxes &b) { b.bleed.top = 284.96; }) << 6 << none << "";
        QTest::newRow("bleed 2.94 mm at the top") << stapled << with([](PageBoxes &b) { b.bleed.top = 284.94; }) << 6 << QStringList { "сверху 3.0/3.0" } << "";
        QTest::newRow("trim 0.04 mm past the bleed") << stapled << with([](PageBoxes &b) { b.bleed.bottom = 10.04; }) << 4 << none << "";
        QTest::newRow("trim 0.06 mm past the bleed") << stapled << with([](PageBoxes &b) { b.bleed.bottom = 10.06; }) << 4 << QStringList { "снизу 0.0/0.0" } << "";
        // clang-format on
    }
    void boxRules()
    {
        QFETCH(Selection, selection);
        QFETCH(PageBoxes, boxes);
        QFETCH(int, rule);
        QFETCH(QStringList, expected);
        QFETCH(QString, saying);
        const layout_rules::Conditions c = layout_rules::conditionsOf(selection);
        const std::vector<Finding> found = rule == 2 ? rules::trimDefinedRule(boxes)
            : rule == 3                              ? rules::pdfSizeRule(boxes, c)
            : rule == 4                              ? rules::pageBoxesRule(boxes, boxes)
            : rule == 5                              ? rules::trimSizeRule(boxes, c)
                                                     : rules::bleedBoxRule(boxes);
        QCOMPARE(faults(found), expected);
        if (!saying.isEmpty())
            QVERIFY2(QString::fromStdString(sentence(found.front())).contains(saying),
                     sentence(found.front()).c_str());
    }

    void cropBoxSmallerIsTold()
    {
        PageBoxes b = boxesOf(conformingPage(layout_rules::conditionsOf(stapled)));
        b.media = { -5, -5, 228, 297 };
        b.cropSource = BoxSource::Own;
        const std::vector<Finding> found = rules::pdfSizeRule(b, layout_rules::conditionsOf(stapled));
        QCOMPARE(found.size(), std::size_t(1));
        QVERIFY(!found[0].fault);
        QVERIFY(QString::fromStdString(sentence(found[0])).contains("CropBox меньше MediaBox"));
    }

    void sameTrimOnEveryPage()
    {
        const PageBoxes first = boxesOf(conformingPage(layout_rules::conditionsOf(stapled)));
        PageBoxes other = first;
        // The page is 200 mm wide against 203 on the first page, which gives one fault without
        // figures. The first page compared with itself must stay clean of it.
        other.trim.right -= 3;
        QCOMPARE(faults(rules::pageBoxesRule(first, first)), QStringList());
        QCOMPARE(faults(rules::pageBoxesRule(other, first)), QStringList { "" });
        other.trim.right += 2.6; // 0.4 mm narrower: the same size
        QCOMPARE(faults(rules::pageBoxesRule(other, first)), QStringList());
    }

    // For the newspaper formats the trim size gets no verdict: a trim other
    // than the one the house proposes stands beside the figures, and the
    // house's own gets no advice.
    void newspaperTrimIsAdvice_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("expected");
        QTest::newRow("А3 the printable field")
            << uniSetA3 << 269.0 << 420.0 << "Обрезной формат 269,0 × 420,0 мм; на чертеже 269 × 420 мм.";
        QTest::newRow("А3 the house's template") << uniSetA3 << 289.0 << 420.0 << "";
        QTest::newRow("А3 the template, rounded") << uniSetA3 << 289.3 << 419.8 << "";
        QTest::newRow("А2 the figures") << rondoSetA2 << 420.0 << 594.0 << "";
        QTest::newRow("А2 wider") << rondoSetA2 << 440.0 << 594.0
                                  << "Обрезной формат 440,0 × 594,0 мм; на чертеже 420 × 594 мм.";
    }
    void newspaperTrimIsAdvice()
    {
        QFETCH(Selection, selection);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QString, expected);
        const layout_rules::Conditions c = layout_rules::conditionsOf(selection);
        PageBoxes b = boxesOf(conformingPage(c));
        b.trim.right = b.trim.left + width;
        b.trim.top = b.trim.bottom + height;
        const std::vector<Finding> found = rules::trimSizeRule(b, c);
        QCOMPARE(faults(found), QStringList());
        QString told;
        for (const Finding &f : found)
            told += QString::fromStdString(sentence(f));
        QCOMPARE(told, expected);
    }

    // Rules 6 to 10 on ink and text drawn from a description.
    void pageRules_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QStringList>("expected");

        const layout_rules::Conditions magazine = layout_rules::conditionsOf(stapled);
        const Page good = conformingPage(magazine);
        const RectMm trim = *good.trim.rect, media = *good.media.rect;
        const std::vector<Item> marks = cropMarks(trim, media, 3);
        // Adds the crop marks after the given items, so the rows of rule 6 have artwork and marks
        // on the page as a real one would.
        auto magazinePage = [&](std::vector<Item> items) {
            items.insert(items.end(), marks.begin(), marks.end());
            return pageFor(stapled, items);
        };
        // The UniSet-70 840 А3 newspaper: trim 269 × 420, bands of 10 mm.
        const Page paper = conformingPage(layout_rules::conditionsOf(uniSetA3));
        const RectMm pt = *paper.trim.rect;
        auto paperPage = [&](std::vector<Item> items) { return pageFor(uniSetA3, items); };
        // The same with the trim wider than the width figure by both bands.
        auto widePaper = [&](std::vector<Item> items) {
            // The trim is 291 mm wide, which leaves 291 - 2 × 10 = 271 mm between the bands.
            // Artwork 270 mm wide from 20 to 290 thus fits between them and can only break the
            // width limit of 269 mm.
            Page page = pageFor(uniSetA3, items);
            page.trim.rect = RectMm { 10, 10, 301, 430 };
            page.media.rect = RectMm { 0, 0, 311, 440 };
            return page;
        };
        // RondoSet-170 А2: bands 13 at the sides and 18 at top and bottom.
        const Page rondo = conformingPage(layout_rules::conditionsOf(rondoSetA2));
        const RectMm rt = *rondo.trim.rect;
        const QStringList none;

        // clang-format off
        QTest::newRow("bleed: background 3 mm past the trim") << stapled << good << 6 << none;
        QTest::newRow("bleed: 1 mm past on the right")    << stapled << magazinePage({ fill({ 7, 7, 214, 285 }) }) << 6 << QStringList { "справа 1.0/3.0" };
        // The photo touches the left trim line and has no bleed there. Its other edges end well
        // inside the page, and an edge that does not reach the trim needs no bleed, so only the
        // left side is at fault.
        QTest::newRow("bleed: photo ends at the left trim") << stapled << magazinePage({ fill({ 10, 100, 60, 150 }) }) << 6 << QStringList { "слева 0.0/3.0" };
        // The edge at 7.5 falls in the middle of the pixel from 7.4 to 7.6, and a pixel touched by
        // ink counts as a whole. The bleed found is therefore 10 - 7.4 = 2.6 mm and not 2.5.
        QTest::newRow("bleed: 2.5 mm past at the bottom") << stapled << magazinePage({ fill({ 7, 7.5, 216, 285 }) }) << 6 << QStringList { "снизу 2.6/3.0" };
        QTest::newRow("bleed: artwork short of the trim") << stapled << magazinePage({ fill({ 11, 11, 212, 281 }) }) << 6 << none;
        QTest::newRow("bands: artwork in the printable field") << uniSetA3 << paper << 7 << none;
        // The band is 10 mm wide and the ink begins at 9.6, so it reaches 0.4 mm into it and is
        // let through. One millimetre in the next row is not.
        QTest::newRow("bands: ink 0.4 mm into the left band") << uniSetA3 << paperPage({ fill({ pt.left + 9.6, pt.bottom + 11, pt.right - 11, pt.top - 11 }) }) << 7 << none;
        QTest::newRow("bands: ink 1 mm into the left band") << uniSetA3 << paperPage({ fill({ pt.left + 9, pt.bottom + 11, pt.right - 11, pt.top - 11 }) }) << 7 << QStringList { "слева" };
        QTest::newRow("bands: logo 2 mm from the left trim") << uniSetA3 << paperPage({ fill({ pt.left + 2, 200, pt.left + 6, 210 }) }) << 7 << QStringList { "слева" };
        QTest::newRow("bands: background over the whole page") << uniSetA3 << paperPage({ fill({ 0, 0, pt.right + 10, pt.top + 10 }) }) << 7 << QStringList { "сверху", "снизу", "слева", "справа" };
        // The same strip, 15 to 16 mm below the top trim, is clear of the 10 mm band of UniSet-70
        // but lies inside the 18 mm band of RondoSet-170 in the next row.
        QTest::newRow("bands: 15 mm from the top, UniSet-70") << uniSetA3 << paperPage({ fill({ 100, pt.top - 16, 150, pt.top - 15 }) }) << 7 << none;
        QTest::newRow("bands: 15 mm from the top, RondoSet-170") << rondoSetA2 << pageFor(rondoSetA2, { fill({ 100, rt.top - 16, 150, rt.top - 15 }) }) << 7 << QStringList { "сверху" };
        QTest::newRow("printable: 269.4 wide on А3") << uniSetA3 << widePaper({ fill({ 20, 100, 289.4, 200 }) }) << 8 << none;
        QTest::newRow("printable: 270 wide on А3") << uniSetA3 << widePaper({ fill({ 20, 100, 290, 200 }) }) << 8 << QStringList { "270.0/269.0" };
        QTest::newRow("printable: 270 wide in middle rows only") << uniSetA3 << widePaper({ fill({ 100, 380, 120, 400 }), fill({ 20, 200, 290, 210 }), fill({ 100, 30, 120, 50 }) }) << 8 << QStringList { "270.0/269.0" };
        // The left end at 20 and the right end at 290 belong to two items on different rows,
        // neither of them too wide by itself. The width is that of all the ink together, so 270 mm
        // is still reported.
        QTest::newRow("printable: 270 from two ends on other rows") << uniSetA3 << widePaper({ fill({ 100, 380, 120, 400 }), fill({ 20, 300, 100, 310 }), fill({ 200, 100, 290, 110 }) }) << 8 << QStringList { "270.0/269.0" };
        QTest::newRow("text: 10 mm inside")      << stapled << good << 9 << none;
        // A 12 pt em is 4.23 mm and the text rises 0.8 of it, 3.39 mm, above the baseline.
        // Subtracting that as well as the 3 mm puts the top of the letters, not the baseline, 3 mm
        // below the trim.
        QTest::newRow("text: 3 mm from the top") << stapled << pageFor(stapled, { text(50, trim.top - 3 - 0.8 * 12 / (72 / 25.4), 12, "Title") }) << 9 << QStringList { "сверху 3.0/5.0" };
        // The whole line lies below the trim edge at 10 mm and will be cut off, so its distance to
        // that edge is of no interest. Text that crosses the line, as in the row \"across the left
        // trim line\", is judged and gets a negative distance.
        QTest::newRow("text: in the margin is not judged") << stapled << pageFor(stapled, { text(20, 3, 8, "slug line") }) << 9 << none;
        QTest::newRow("text: 4.96 mm from the top, as rounded") << stapled << pageFor(stapled, { text(50, trim.top - 4.96 - 0.8 * 12 / (72 / 25.4), 12, "Title") }) << 9 << none;
        QTest::newRow("text: 4.9 mm from the top") << stapled << pageFor(stapled, { text(50, trim.top - 4.9 - 0.8 * 12 / (72 / 25.4), 12, "Title") }) << 9 << QStringList { "сверху 4.8/5.0" };
        QTest::newRow("text: across the left trim line") << stapled << pageFor(stapled, { text(8, 150, 12, "Wide") }) << 9 << QStringList { "слева -2.0/5.0" };
        QTest::newRow("marks: 3 mm out, registration") << stapled << good << 10 << none;
        // Exactly 1.5 mm is enough. At 1 mm each of the eight marks is a fault of its own, so the
        // expected list repeats the same entry eight times.
        QTest::newRow("marks: 1.5 mm out") << stapled << pageFor(stapled, cropMarks(trim, media, 1.5)) << 10 << none;
        QTest::newRow("marks: 1 mm out") << stapled << pageFor(stapled, cropMarks(trim, media, 1)) << 10 << QStringList(8, "1.0/1.5");
        // clang-format on
        {
            std::vector<Item> seven = cropMarks(trim, media, 3);
            // Takes out the first of the eight marks. A missing mark has no distance to quote, so
            // its fault appears as an empty string, and the seven others must still be recognised
            // without it.
            seven.erase(seven.begin());
            QTest::newRow("marks: the top left horizontal one missing")
                << stapled << pageFor(stapled, seven) << 10 << QStringList { "" };
        }
        {
            std::vector<Item> black = cropMarks(trim, media, 3);
            // Turns the marks into plain fills in black only. They must still be found as marks by
            // place and shape, not only by registration ink. The background goes in at the front
            // so that it is drawn first and the marks stay on top.
            for (Item &mark : black) {
                mark.kind = Item::Fill;
                mark.cmyk = kBlack;
            }
            black.insert(black.begin(), fill({ 7, 7, 216, 285 }));
            QTest::newRow("marks: black hairlines past the bleed")
                << stapled << pageFor(stapled, black) << 10 << none;
        }
        {
            // Marks drawn over the bleed right up to the trim corner.
            std::vector<Item> over = cropMarks(trim, media, 0);
            // With a gap of 0 the marks begin at the trim corner and cross the 3 mm of bleed. They
            // have to be told from the background under them, and each is then a fault at 0.0 mm.
            over.insert(over.begin(), fill({ 7, 7, 216, 285 }));
            QTest::newRow("marks: registration from the trim corner over the bleed")
                << stapled << pageFor(stapled, over) << 10 << QStringList(8, "0.0/1.5");
        }
        {
            // Only the background is drawn. Each of the eight places where a mark belongs gives
            // its own fault without figures.
            std::vector<Item> none8 = { fill({ 7, 7, 216, 285 }) };
            QTest::newRow("marks: none") << stapled << pageFor(stapled, none8) << 10 << QStringList(8, "");
        }
    }
    void pageRules()
    {
        QFETCH(Selection, selection);
        QFETCH(Page, page);
        QFETCH(int, rule);
        QFETCH(QStringList, expected);
        const std::vector<Finding> found = run(rule, page, selection);
        // For the bands the entries may carry figures after the side. The loop below cuts each at
        // its first space, so the rows can name sides only, while bandFindingArea() checks the
        // measures.
        QStringList sides = faults(found);
        // The band findings are judged by side: their areas follow below.
        if (rule == rules::unprintableBands)
            for (QString &side : sides)
                side = side.section(' ', 0, 0);
        QCOMPARE(sides, expected);
    }

    // Each piece of ink in a band is one finding with its area and bounds.
    void bandFindingArea()
    {
        const Page paper = conformingPage(layout_rules::conditionsOf(uniSetA3));
        const RectMm t = *paper.trim.rect;
        const Page page = pageFor(
            uniSetA3,
            { fill({ t.left + 2, 200, t.left + 6, 210 }), fill({ t.right - 5, 300, t.right - 4, 301 }) });
        // Both pieces have edges on the 0.2 mm grid, so the areas come out even: 4 × 10 mm is 20 ×
        // 50 pixels of 0.04 mm², that is 40, and 1 × 1 mm is 25 pixels, that is 1. They lie 2 mm
        // from the left trim and 5 mm from the right one, both inside the bands of 10 mm.
        const std::vector<Finding> found = run(rules::unprintableBands, page, uniSetA3);
        QCOMPARE(found.size(), std::size_t(2));
        QCOMPARE(found[0].side, pdf_check::Side::Left);
        QCOMPARE(found[0].areaMm2, 40.0);
        QCOMPARE(found[0].where->left, t.left + 2);
        QCOMPARE(found[0].where->top, 210.0);
        QCOMPARE(found[1].side, pdf_check::Side::Right);
        QCOMPARE(found[1].areaMm2, 1.0);
    }

    // The trim is made 650 mm high, so 650 - 2 × 18 = 614 mm remain between the bands and the 600
    // mm of ink touch neither of them. What is left to fail is the height of the printable field,
    // 594 mm.
    void printableFieldHeight()
    {
        const Page rondo = conformingPage(layout_rules::conditionsOf(rondoSetA2));
        Page tall = rondo;
        // 600 mm printed between the bands of 18 mm at top and bottom.
        tall.trim.rect = RectMm { 10, 10, 430, 660 };
        tall.media.rect = RectMm { 0, 0, 440, 670 };
        tall.items = { fill({ 100, 30, 200, 630 }) };
        QCOMPARE(faults(run(rules::printableField, tall, rondoSetA2)), QStringList { "600.0/594.0" });
    }

    // The mean over the worst 15 × 15 mm square, with the photo colour's
    // 110 % around: a stamp of dark ink is diluted by it, a sky is not.
    void totalInk_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("reference");
        QTest::addColumn<bool>("advised");
        QTest::addColumn<RectMm>("within"); // the square lies inside it
        const Page good = conformingPage(layout_rules::conditionsOf(stapled));
        const Page newspaper = conformingPage(layout_rules::conditionsOf(uniSetA3));
        const Cmyk rich { 0.8, 0.8, 0.8, 0.8 };
        const Cmyk sky { 0.65, 0.65, 0.65, 0.65 };
        const RectMm anywhere { -1e9, -1e9, 1e9, 1e9 };
        QTest::newRow("photo colour, marks left out") << good << 110.0 << 300 << false << anywhere;
        // 10 × 10 mm of 320 % in 15 × 15 mm: (100 × 320 + 125 × 110) / 225.
        QTest::newRow("320 % stamp, magazine") << withItems(good, { fill({ 50, 50, 60, 60 }, rich) }) << 203.3
                                               << 300 << false << RectMm { 45, 45, 65, 65 };
        QTest::newRow("320 % stamp, newspaper") << withItems(newspaper, { fill({ 50, 50, 60, 60 }, rich) })
                                                << 203.3 << 240 << false << RectMm { 45, 45, 65, 65 };
        QTest::newRow("260 % sky of 100 × 50 mm, newspaper")
            << withItems(newspaper, { fill({ 40, 40, 140, 90 }, sky) }) << 260.0 << 240 << true
            << RectMm { 40, 40, 140, 90 };
        QTest::newRow("260 % sky of 100 × 50 mm, magazine") << withItems(good, { fill({ 40, 40, 140, 90 }, sky) })
                                                            << 260.0 << 300 << false << RectMm { 40, 40, 140, 90 };
        QTest::newRow("320 % in the margin is not counted")
            << withItems(good, { fill({ 1, 100, 5, 110 }, rich) }) << 110.0 << 300 << false << anywhere;
        {
            // Registration ink beside the marks in the margin, where a page
            // without a BleedBox would reach.
            Page noBleed = withItems(good, { registration({ 1, 100, 5, 110 }) });
            noBleed.bleed = {};
            QTest::newRow("no BleedBox: the trim stands for it") << noBleed << 110.0 << 300 << false << anywhere;
        }
        QTest::newRow("newsprint reference") << newspaper << 110.0 << 240 << false << anywhere;
    }
    void totalInk()
    {
        QFETCH(Page, page);
        QFETCH(double, expected);
        QFETCH(int, reference);
        QFETCH(bool, advised);
        QFETCH(RectMm, within);
        const bool magazine = reference == 300;
        const layout_rules::Conditions c = layout_rules::conditionsOf(magazine ? stapled : uniSetA3);
        const PageBoxes b = boxesOf(page);
        const InkMap ink = inkOf(page, 5);
        const rules::CropMarks marks = rules::cropMarksRule(b, ink);
        QCOMPARE(marks.marks.size(), std::size_t(8));
        const Finding f = rules::totalInkAdvice(b, ink, marks.marks, c);
        QVERIFY(!f.fault);
        QCOMPARE(std::round(*f.found * 10) / 10, expected);
        QCOMPARE(*f.required, double(reference));
        QCOMPARE(rules::totalInkPast(f), advised);
        QVERIFY(f.where);
        QCOMPARE(f.where->width(), rules::kTotalInkSquareMm);
        QCOMPARE(f.where->height(), rules::kTotalInkSquareMm);
        QVERIFY2(f.where->left >= within.left && f.where->right <= within.right && f.where->bottom >= within.bottom
                     && f.where->top <= within.top,
                 "the square lies outside the patch that decides it");
    }

    // The mean on ink made by hand, 4 px/mm: the square is 60 × 60 px.
    void totalInkMean_data()
    {
        QTest::addColumn<double>("pageWidth"); // mm; the page is 40 mm high, its BleedBox the whole
        QTest::addColumn<RectMm>("patch"); // at 400 %
        QTest::addColumn<RectMm>("mark"); // left out; empty for none
        QTest::addColumn<double>("expected");
        QTest::addColumn<RectMm>("where");
        const RectMm none {};
        QTest::newRow("half a square at 400 %")
            << 40.0 << RectMm { 10, 10, 25, 17.5 } << none << 200.0 << RectMm { 10, 10, 25, 25 };
        QTest::newRow("a whole square at 400 % in the corner")
            << 40.0 << RectMm { 25, 25, 40, 40 } << none << 400.0 << RectMm { 25, 25, 40, 40 };
        QTest::newRow("a quarter square")
            << 40.0 << RectMm { 0, 0, 7.5, 7.5 } << none << 100.0 << RectMm { 0, 0, 15, 15 };
        QTest::newRow("a mark is paper")
            << 40.0 << RectMm { 0, 0, 15, 15 } << RectMm { 0, 0, 7.5, 15 } << 200.0 << RectMm { 0, 0, 15, 15 };
        QTest::newRow("a page narrower than the square")
            << 10.0 << RectMm { 0, 0, 10, 40 } << none << 400.0 << RectMm { 0, 25, 10, 40 };
    }
    void totalInkMean()
    {
        QFETCH(double, pageWidth);
        QFETCH(RectMm, patch);
        QFETCH(RectMm, mark);
        QFETCH(double, expected);
        QFETCH(RectMm, where);
        const double ppm = 4, pageHeight = 40;
        InkMap ink;
        ink.pixelsPerMm = ppm;
        ink.width = int(pageWidth * ppm);
        ink.height = int(pageHeight * ppm);
        ink.cmyk.assign(std::size_t(ink.width) * ink.height * 4, 0);
        for (int r = 0; r < ink.height; ++r)
            for (int col = 0; col < ink.width; ++col) {
                const double x = (col + 0.5) / ppm, y = (ink.height - r - 0.5) / ppm;
                if (x > patch.left && x < patch.right && y > patch.bottom && y < patch.top)
                    std::fill_n(ink.cmyk.begin() + (std::size_t(r) * ink.width + col) * 4, 4, 255);
            }
        PageBoxes b;
        b.media = b.crop = b.trim = RectMm { 0, 0, pageWidth, pageHeight };
        // The BleedBox leaves its edge pixel to the marks: one beyond the page.
        b.bleed = RectMm { -1 / ppm, -1 / ppm, pageWidth + 1 / ppm, pageHeight + 1 / ppm };
        b.bleedSource = b.trimSource = b.cropSource = BoxSource::Own;
        std::vector<RectMm> marks;
        if (mark.width() > 0)
            marks.push_back(mark);
        const Finding f = rules::totalInkAdvice(b, ink, marks, layout_rules::conditionsOf(stapled));
        QCOMPARE(*f.found, expected);
        QCOMPARE(*f.where, where);
    }

    // The summary names the nearest mark's distance, and no distance when
    // there is no mark to measure.
    void marksSummary_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<QString>("summary");
        QTest::newRow("eight at 3 mm") << 3.0 << u"Найдено меток реза: 8 из 8, отступ от линии реза от 3,0 мм."_qs;
        QTest::newRow("none") << -1.0 << u"Найдено меток реза: 0 из 8."_qs;
    }
    void marksSummary()
    {
        QFETCH(double, gap);
        QFETCH(QString, summary);
        const Page good = conformingPage(layout_rules::conditionsOf(stapled));
        const Page page = pageFor(
            stapled, gap < 0 ? std::vector<Item> {} : cropMarks(*good.trim.rect, *good.media.rect, gap));
        const rules::CropMarks marks = rules::cropMarksRule(boxesOf(page), inkOf(page, 5));
        QVERIFY(!marks.findings.empty());
        QVERIFY(!marks.findings.front().fault);
        QCOMPARE(QString::fromStdString(sentence(marks.findings.front())), summary);
    }

    void advice()
    {
        const layout_rules::Conditions magazine = layout_rules::conditionsOf(stapled);
        const layout_rules::Conditions paper = layout_rules::conditionsOf(uniSetA3);
        const Page page = pageFor(stapled,
                                  { text(30, 100, 10, "Helvetica text"), rgbFill({ 30, 30, 60, 60 }),
                                    image({ 30, 150, 30 + 25.4, 150 + 25.4 }, 200, 300) });
        const PageContent content = contentOf(page);
        const std::vector<Finding> fonts = rules::fontAdvice(content);
        QCOMPARE(fonts.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(sentence(fonts[0])).contains("Helvetica"));
        QVERIFY(!fonts[0].fault);
        QCOMPARE(rules::colourAdvice(boxesOf(page), content).size(), std::size_t(1));
        // 200 × 300 pixels over an inch: the smaller resolution counts.
        const std::vector<Finding> images = rules::resolutionAdvice(boxesOf(page), content, magazine);
        QCOMPARE(images.size(), std::size_t(1));
        QCOMPARE(std::lround(*images[0].found), 200L);
        QCOMPARE(*images[0].required, 250.0);
        QCOMPARE(*rules::resolutionAdvice(boxesOf(page), content, paper)[0].required, 150.0);
    }

    void pinHoleInformation_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UniSet-70 А3")
            << uniSetA3
            << "снизу: Графейки лежат в нижнем незапечатываемом поле, в 10–11 мм от линии рубки полотна (UniSet-70); это поле срезается.";
        QTest::newRow("RondoSet-170 А2")
            << rondoSetA2
            << "справа: Графейки лежат в правом незапечатываемом поле, в 13–15 мм от линии рубки полотна (RondoSet-170); это поле срезается.";
        QTest::newRow("magazine with pin holes")
            << withHoles
            << "снизу: Графейки лежат в нижнем незапечатываемом поле, в 10–11 мм от линии рубки полотна (UniSet-70); это поле срезается.";
        QTest::newRow("magazine without") << stapled << "";
    }
    void pinHoleInformation()
    {
        QFETCH(Selection, selection);
        QFETCH(QString, expected);
        const std::vector<Finding> found = rules::pinHoleInformation(layout_rules::conditionsOf(selection),
                                                                     layout_rules::pressNames[selection.press]);
        QString told;
        for (const Finding &f : found)
            told = QString::fromUtf8(pdf_check::nameOf(f.side).word) + ": " + QString::fromStdString(sentence(f));
        QCOMPARE(told, expected);
    }
};

// A QCoreApplication is enough here, as no window is opened. The moc code is included after the
// class because the class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCheckRules)
#include "tst_check_rules.moc"
