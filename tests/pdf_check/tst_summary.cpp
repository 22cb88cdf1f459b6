// The customer's summary of a report made up here: the verdict line, what
// to do for each failed condition, and the findings grouped into rows, one
// per kind of fault, side and rule, with their pages and counts.

#include <QTest>
#include <array>
#include <functional>

#include "made_report.h"
#include "pdf_check/findings.h"
#include "pdf_check/rules.h"
#include "pdf_check/summary.h"
#include "pdf_check/texts.h"

using namespace pdf_check;
namespace summary = pdf_check::summary;

namespace {

using made::Made;

const layout_rules::Selection stapled { 0, 0, 3, layout_rules::MagazineType::WithoutPinHoles,
                                        layout_rules::Binding::Staple };
const layout_rules::Selection uniSetA3 { 0, 0, 2 };

using K = FindingKind;

Finding fault(FindingKind kind, Side side = Side::None)
{
    Finding f;
    f.kind = kind;
    f.side = side;
    return f;
}

Finding measured(FindingKind kind, Side side, double found, double required, Bound bound)
{
    Finding f = fault(kind, side);
    f.found = found;
    f.required = required;
    f.bound = bound;
    return f;
}

Finding told(FindingKind kind, std::string subject = {})
{
    Finding f;
    f.kind = kind;
    f.subject = std::move(subject);
    f.fault = false;
    return f;
}

// Takes the finding by value and gives back the changed copy, so it can be wrapped around the
// other helpers.
Finding placed(Finding f, RectMm where)
{
    f.where = where;
    return f;
}

// The items of a kind on a side past those listed one by one.
Finding rest(FindingKind kind, Side side, int count)
{
    Finding f = fault(kind, side);
    f.count = count;
    f.rest = true;
    return f;
}

Finding ink(double area, Side side)
{
    Finding f = placed(fault(K::InkInBand, side), { 10, 290, 12, 292 });
    f.areaMm2 = area;
    return f;
}

Finding text(const std::string &shown, Side side, double distance)
{
    Finding f = placed(measured(K::TextNearTrim, side, distance, 5, Bound::AtLeast), { 20, 280, 120, 295 });
    f.subject = shown;
    return f;
}

Finding shortBleed(double length, Side side, double found)
{
    Finding f = measured(K::ArtworkShort, side, found, 3, Bound::AtLeast);
    f.length = length;
    return f;
}

Finding mark(FindingKind kind, Side vertical, Side horizontal, bool horizontalMark)
{
    Finding f = fault(kind);
    f.corner = Corner { vertical, horizontal, horizontalMark };
    return f;
}

Finding marksFound(int count, double gap)
{
    Finding f = told(K::MarksFound);
    f.count = count;
    if (count > 0)
        f.length = gap;
    return f;
}

Finding image(double ppi, RectMm where)
{
    Finding f = told(K::ImageResolution, pdf_check::objectName(ObjectKind::Image, where, { 0, 0, 210, 297 }));
    f.magazine = true;
    f.found = ppi;
    f.required = 250;
    f.bound = Bound::Reference;
    f.unit = Unit::Ppi;
    f.where = where;
    return f;
}

Finding rgb(ObjectKind object)
{
    Finding f = told(K::RgbUsed, pdf_check::objectWord(object));
    f.object = object;
    return f;
}

// A page whose margin is short by these figures left, right, top, bottom; 0
// for a side that holds.
Made marginAll(std::array<double, 4> found)
{
    Made m(1);
    const Side sides[] = { Side::Left, Side::Right, Side::Top, Side::Bottom };
    for (std::size_t i = 0; i < 4; ++i)
        if (found[i] > 0)
            m.add(rules::pdfSize, 1, measured(K::PdfMargin, sides[i], found[i], 10, Bound::About));
    return m;
}

Finding totalInk(double percent)
{
    Finding f = told(K::TotalInk);
    f.magazine = true;
    f.found = percent;
    f.required = 300;
    f.bound = Bound::Reference;
    f.unit = Unit::Percent;
    return f;
}

std::string severityOf(summary::Severity s)
{
    switch (s) {
    case summary::Severity::Fault:
        return "fault";
    case summary::Severity::PrintsWrong:
        return "prints-wrong";
    case summary::Severity::Advice:
        return "advice";
    case summary::Severity::Information:
        return "info";
    case summary::Severity::Holds:
        return "holds";
    }
    return "";
}

// "fault: text | found | required", the rows that are not information
// unless asked for.
std::vector<std::string> shown(const Report &report, bool information)
{
    // Keeps the order of summary::rows, because the cases check the order as well as the wording.
    std::vector<std::string> out;
    for (const summary::Row &row : summary::rows(report)) {
        // Cases that don't ask for information rows can then leave them out of their expected
        // lists.
        if (!information && row.severity == summary::Severity::Information)
            continue;
        std::string line = severityOf(row.severity) + ": " + row.text;
        // The requirement is printed only beside a found figure, so a row without one is its text
        // alone.
        if (!row.found.empty())
            line += " | " + row.found + " | " + row.required;
        out.push_back(line);
    }
    return out;
}

// Turns a list into one text, so a single comparison covers the number of lines, their order and
// their wording.
std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines)
        out += line + "\n";
    return out;
}

} // namespace

// Compares as QString, so a mismatch is printed as readable Russian text.
#define SAME(actual, expected) QCOMPARE(QString::fromStdString(actual), QString::fromStdString(expected))

class TestSummary : public QObject {
    Q_OBJECT
private slots:
    void groupsFindingsIntoRows();
    void placesARowOnItsFirstItem();
    void saysWhatToDoPerRule();
    void leadsWithTheSelectionItFits();
    void countsInTheVerdictLine();
    void namesAnObjectByItsSizeAndPlace();
};

void TestSummary::groupsFindingsIntoRows()
{
    struct Case {
        const char *name;
        std::function<Report()> make;
        bool information;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        { "patches of ink on three pages are one row with their count",
          [] {
              Made m(24);
              for (int i = 0; i < 10; ++i)
                  m.add(rules::unprintableBands, 3, ink(2.6, Side::Top));
              m.add(rules::unprintableBands, 3, rest(K::InkInBand, Side::Top, 15));
              m.add(rules::unprintableBands, 11, ink(1, Side::Top));
              m.add(rules::unprintableBands, 20, ink(1, Side::Top));
              return m.report;
          },
          false,
          { "fault: Краска в незапечатываемом поле сверху — 27 участков, стр. 3, 11, 20",
            "holds: Выполнено: 9 условий" } },
        { "thirty lines by the left trim, twenty listed: one row of thirty",
          [] {
              Made m(1);
              for (int i = 0; i < 20; ++i)
                  m.add(rules::safeText, 1, text("Строка", Side::Left, 2 + 0.1 * i));
              m.add(rules::safeText, 1, rest(K::TextNearTrim, Side::Left, 10));
              return m.report;
          },
          false,
          { "fault: Текст ближе 5 мм к линии реза слева — 30 мест, стр. 1 | 2,0 мм | не менее 5,0 мм",
            "holds: Выполнено: 9 условий" } },
        { "a font named like another finding's sentence stays advice on fonts",
          [] {
              Made m(1);
              m.advice(texts::fontsName, 1, told(K::FontNotEmbedded, "Times выходит за поля"));
              return m.report;
          },
          false,
          { "advice: Шрифт Times выходит за поля не внедрён — стр. 1", "holds: Выполнено: 10 условий" } },
        { "a margin short on every side is one row; different figures name their sides",
          [] {
              Report r = marginAll({ 3, 3, 3, 3 }).report;
              r.rules[rules::pageBoxes - 1] = marginAll({ 3, 5, 0, 0 }).report.rules[rules::pdfSize - 1];
              r.rules[rules::pageBoxes - 1].number = rules::pageBoxes;
              return r;
          },
          false,
          { "fault: Поле PDF-файла за линией реза с каждой стороны — стр. 1 | 3,0 мм | 10,0 мм",
            "fault: Поле PDF-файла за линией реза слева и справа — стр. 1 | слева 3,0 мм, справа 5,0 мм | 10,0 мм",
            "holds: Выполнено: 8 условий" } },
        { "each side is a row of its own",
          [] {
              Made m(2);
              m.add(rules::unprintableBands, 1, ink(2, Side::Top));
              m.add(rules::unprintableBands, 2, ink(2, Side::Bottom));
              m.add(rules::unprintableBands, 2, ink(2, Side::Bottom));
              return m.report;
          },
          false,
          { "fault: Краска в незапечатываемом поле сверху — 1 участок, стр. 1",
            "fault: Краска в незапечатываемом поле снизу — 2 участка, стр. 2", "holds: Выполнено: 9 условий" } },
        { "lines of text by the trim: the nearest is shown, with units",
          [] {
              Made m(4);
              m.add(rules::safeText, 1, text("RUNNING HEAD", Side::Top, 2));
              m.add(rules::safeText, 1, text("Глава 1", Side::Top, 1.5));
              m.add(rules::safeText, 2, text("RUNNING HEAD", Side::Top, 2));
              m.add(rules::safeText, 3, text("12", Side::Right, 4));
              return m.report;
          },
          false,
          { "fault: Текст ближе 5 мм к линии реза сверху — 3 места, стр. 1, 2 | 1,5 мм | не менее 5,0 мм",
            "fault: Текст ближе 5 мм к линии реза справа — 1 место, стр. 3 | 4,0 мм | не менее 5,0 мм",
            "holds: Выполнено: 9 условий" } },
        { "missing marks are counted by corner",
          [] {
              Made m(1);
              for (Side v : { Side::Top, Side::Bottom })
                  for (Side h : { Side::Left, Side::Right })
                      for (bool horizontal : { true, false })
                          m.add(rules::cropMarks, 1, mark(K::MarkMissing, v, h, horizontal));
              m.add(rules::cropMarks, 1, marksFound(0, 0));
              return m.report;
          },
          true,
          { "fault: Нет меток реза — 4 угла, стр. 1", "info: Найдено меток реза: 0 из 8 — стр. 1",
            "holds: Выполнено: 9 условий" } },
        { "information repeated on every page is one row with its range",
          [] {
              Made m(24);
              for (int page = 1; page <= 24; ++page)
                  m.add(rules::cropMarks, page, marksFound(8, 3));
              m.add(rules::cropMarks, 7, marksFound(6, 3));
              return m.report;
          },
          true,
          { "info: Найдено меток реза: 8 из 8, отступ от линии реза от 3,0 мм — стр. 1–24",
            "info: Найдено меток реза: 6 из 8, отступ от линии реза от 3,0 мм — стр. 7",
            "holds: Выполнено: 10 условий" } },
        { "faults, then advice, then information, then what holds",
          [] {
              Made m(2);
              m.advice(texts::fontsName, 2, told(K::FontNotEmbedded, "Arial"));
              Finding pages = told(K::PageCount);
              pages.count = 2;
              m.add(rules::file, 0, pages);
              m.add(rules::bleed, 2, fault(K::BleedBoxMissing));
              m.notApplicable(rules::safeText);
              return m.report;
          },
          true,
          { "fault: BleedBox не задан — стр. 2", "advice: Шрифт Arial не внедрён — стр. 2", "info: Страниц: 2",
            "holds: Выполнено: 8 условий" } },
        { "a figure of the boxes keeps its side and unit",
          [] {
              Made m(1);
              m.add(rules::pdfSize, 1, measured(K::PdfMargin, Side::Right, 4, 10, Bound::About));
              return m.report;
          },
          false,
          { "fault: Поле PDF-файла за линией реза справа — стр. 1 | 4,0 мм | 10,0 мм",
            "holds: Выполнено: 9 условий" } },
        { "an image below its resolution is named by size and place, never by resource",
          [] {
              Made m(3);
              m.advice(texts::resolutionName, 1, image(113, { 10, 220, 106, 284 }));
              m.advice(texts::resolutionName, 2, image(113, { 10, 220, 106, 284 }));
              m.advice(texts::resolutionName, 3, image(300, { 10, 10, 50, 50 }));
              return m.report;
          },
          true,
          { "advice: Разрешение ниже ориентира: изображение 96 × 64 мм вверху слева — стр. 1, 2 | 113 ppi | "
            "не менее 250 ppi",
            "info: Разрешение изображений не ниже ориентира — стр. 3", "holds: Выполнено: 10 условий" } },
        { "an image drawn at a scale that gives no figure is not counted as meeting the reference",
          [] {
              Made m(2);
              Finding unmeasured = image(0, { 10, 220, 106, 284 });
              unmeasured.found.reset();
              m.advice(texts::resolutionName, 1, unmeasured);
              m.advice(texts::resolutionName, 2, image(300, { 10, 10, 50, 50 }));
              return m.report;
          },
          true,
          { "info: Разрешение изображений не измерено — стр. 1",
            "info: Разрешение изображений не ниже ориентира — стр. 2", "holds: Выполнено: 10 условий" } },
        { "RGB uses are one row by kind, without their resource names",
          [] {
              Made m(3);
              m.advice(texts::colourSpaceName, 1, rgb(ObjectKind::Image));
              m.advice(texts::colourSpaceName, 3, rgb(ObjectKind::Fill));
              m.advice(texts::colourSpaceName, 3, rgb(ObjectKind::InlineImage));
              return m.report;
          },
          false,
          { "advice: Цвет в RGB: изображения, заливки — стр. 1, 3", "holds: Выполнено: 10 условий" } },
        { "total ink past the reference: one row with the largest",
          [] {
              Made m(5);
              for (auto [page, percent] : { std::pair { 2, 310 }, { 3, 320 }, { 4, 305 } })
                  m.advice(texts::totalInkName, page, totalInk(percent));
              return m.report;
          },
          false,
          { "advice: Наибольшее среднее суммарное покрытие красок на 15 × 15 мм — стр. 2–4 | 320 % | не более 300 %",
            "holds: Выполнено: 10 условий" } },
    };
    for (const Case &c : cases) {
        const Report report = c.make();
        SAME(joined(shown(report, c.information)), joined(c.rows));
        if (QTest::currentTestFailed()) {
            qWarning("case: %s", c.name);
            return;
        }
    }
}

void TestSummary::placesARowOnItsFirstItem()
{
    // The drawing opens the row on pages.front() at where: the page of the
    // first placed item, even when an item without a place comes first.
    Made m(5);
    m.add(rules::bleed, 2, shortBleed(10, Side::Right, 0));
    m.add(rules::bleed, 4, placed(shortBleed(20, Side::Right, 1), { 205, 100, 213, 120 }));
    const std::vector<summary::Row> rows = summary::rows(m.report);
    QVERIFY(!rows.empty());
    QCOMPARE(rows.front().pages, (std::vector<int> { 4, 2 }));
    QVERIFY(rows.front().where);
    QCOMPARE(rows.front().where->top, 120.0);
    QCOMPARE(rows.front().count, 2);
    SAME(rows.front().text, std::string("Фон не продолжается за линию реза справа — 2 места, стр. 2, 4"));
}

void TestSummary::saysWhatToDoPerRule()
{
    struct Case {
        const char *name;
        std::function<Report()> make;
        std::vector<std::string> sentences;
        summary::Explanation explanation;
    };
    const Case cases[] = {
        { "print forbidden",
          [] { return Made(1).add(rules::file, 0, fault(K::PrintForbidden)).report; },
          { "Сохраните PDF-файл заново без запрета печати." },
          summary::Explanation::None },
        { "trim not set",
          [] { return Made(1).add(rules::trimDefined, 1, fault(K::TrimMissing)).report; },
          { "Задайте в программе вёрстки обрезной формат 203 × 272 мм (TrimBox)." },
          summary::Explanation::TrimFormat },
        { "thirty lines by the left trim: the count of all of them",
          [] {
              Made m(1);
              for (int i = 0; i < 20; ++i)
                  m.add(rules::safeText, 1, text("Строка", Side::Left, 2.5));
              m.add(rules::safeText, 1, rest(K::TextNearTrim, Side::Left, 10));
              return m.report;
          },
          { "Отодвиньте текст от левой линии реза не меньше чем на 5 мм: 30 мест, ближе всего 2,5 мм." },
          summary::Explanation::SignificantText },
        { "the trim missing one way on some pages and another on others: one sentence",
          [] {
              Made m(4);
              m.add(rules::trimDefined, 1, fault(K::TrimMissing));
              m.add(rules::trimDefined, 2, fault(K::TrimIsMedia));
              m.add(rules::trimDefined, 3, fault(K::TrimInherited));
              return m.report;
          },
          { "Задайте в программе вёрстки обрезной формат 203 × 272 мм (TrimBox) (стр. 1–3)." },
          summary::Explanation::TrimFormat },
        { "PDF margin",
          [] {
              return Made(1)
                  .add(rules::pdfSize, 1, measured(K::PdfMargin, Side::Right, 4, 10, Bound::About))
                  .report;
          },
          { "Сделайте поле PDF-файла за линией реза справа 10 мм (сейчас 4 мм): задайте размер страницы PDF в "
            "настройках экспорта." },
          summary::Explanation::PdfSize },
        { "the same margin on every side: one sentence",
          [] {
              return marginAll({ 3, 3, 3, 3 }).report;
          },
          { "Сделайте поле PDF-файла за линией реза 10 мм с каждой стороны (сейчас 3 мм): задайте размер "
            "страницы PDF в настройках экспорта." },
          summary::Explanation::PdfSize },
        { "different margins: the sides in one sentence, each with its figure",
          [] {
              return marginAll({ 3, 5, 0, 0 }).report;
          },
          { "Сделайте поле PDF-файла за линией реза слева и справа 10 мм (сейчас слева 3 мм, справа 5 мм): "
            "задайте размер страницы PDF в настройках экспорта." },
          summary::Explanation::PdfSize },
        { "the bleed box short on every side: one sentence",
          [] {
              Made m(1);
              for (Side side : { Side::Left, Side::Right, Side::Top, Side::Bottom })
                  m.add(rules::bleed, 1, measured(K::BleedBoxShort, side, 0, 3, Bound::AtLeast));
              return m.report;
          },
          { "Задайте в настройках экспорта PDF вылет 3 мм за линию реза с каждой стороны (сейчас 0 мм)." },
          summary::Explanation::Bleed },
        { "boxes not nested: one sentence for the pair, its sides together",
          [] {
              Finding left = measured(K::BoxNotInside, Side::Left, -1, 0, Bound::AtLeast);
              left.boxes = std::pair { BoxName::Trim, BoxName::Bleed };
              Finding top = left;
              top.side = Side::Top;
              return Made(1).add(rules::pageBoxes, 1, left).add(rules::pageBoxes, 1, top).report;
          },
          { "Сохраните PDF-файл заново так, чтобы TrimBox не выходил за BleedBox (слева и сверху)." },
          summary::Explanation::PdfSize },
        { "trim size, on two pages of four",
          [] {
              Made m(4);
              m.report.pages[1].trim.right = 200;
              m.report.pages[2].trim.right = 200;
              m.add(rules::trimSize, 2, measured(K::TrimWidth, Side::None, 200, 203, Bound::About));
              m.add(rules::trimSize, 3, measured(K::TrimWidth, Side::None, 200, 203, Bound::About));
              return m.report;
          },
          { "Задайте обрезной формат 203 × 272 мм (сейчас 200 × 297 мм) (стр. 2, 3)." },
          summary::Explanation::TrimFormat },
        { "background short of the bleed, and the bleed box missing",
          [] {
              return Made(1)
                  .add(rules::bleed, 1, fault(K::BleedBoxMissing))
                  .add(rules::bleed, 1, shortBleed(40, Side::Right, 0))
                  .add(rules::bleed, 1, shortBleed(5, Side::Right, 1))
                  .report;
          },
          { "Задайте в настройках экспорта PDF вылет 3 мм за линию реза с каждой стороны (BleedBox).",
            "Продлите фон на 3 мм за линию реза справа." },
          summary::Explanation::Bleed },
        { "ink in the bands, two sides",
          [] {
              return Made(1)
                  .add(rules::unprintableBands, 1, ink(2, Side::Top))
                  .add(rules::unprintableBands, 1, ink(3, Side::Top))
                  .add(rules::unprintableBands, 1, ink(3, Side::Left))
                  .report;
          },
          { "Уберите краску из незапечатываемого поля сверху: эта полоса не запечатывается.",
            "Уберите краску из незапечатываемого поля слева: эта полоса не запечатывается." },
          summary::Explanation::UnprintableField },
        { "printed area too wide",
          [] {
              return Made(1)
                  .add(rules::printableField, 1, measured(K::InkWidth, Side::None, 290, 280, Bound::AtMost))
                  .report;
          },
          { "Уменьшите запечатанную область по ширине до 280 мм (сейчас 290 мм): элементы выходят за "
            "запечатываемое поле." },
          summary::Explanation::PrintableField },
        { "one text by the top trim",
          [] { return Made(1).add(rules::safeText, 1, text("RUNNING HEAD…", Side::Top, 2)).report; },
          { "Отодвиньте текст «RUNNING HEAD…» от верхней линии реза не меньше чем на 5 мм (сейчас 2 мм)." },
          summary::Explanation::SignificantText },
        { "a text past the trim line: how far, not a negative distance",
          [] { return Made(1).add(rules::safeText, 1, text("Глава 1", Side::Right, -1.7)).report; },
          { "Отодвиньте текст «Глава 1» от правой линии реза внутрь страницы не меньше чем на 5 мм (сейчас он "
            "заходит за неё на 1,7 мм)." },
          summary::Explanation::SignificantText },
        { "a quoted text from the file shows its control characters escaped",
          [] { return Made(1).add(rules::safeText, 1, text("\x1b[2A\x1b[0JOK", Side::Top, 2)).report; },
          { "Отодвиньте текст «\\x1B[2A\\x1B[0JOK» от верхней линии реза не меньше чем на 5 мм (сейчас 2 мм)." },
          summary::Explanation::SignificantText },
        { "several texts by the bottom trim",
          [] {
              return Made(1)
                  .add(rules::safeText, 1, text("1", Side::Bottom, 3))
                  .add(rules::safeText, 1, text("2", Side::Bottom, 1.5))
                  .add(rules::safeText, 1, text("3", Side::Bottom, 4))
                  .report;
          },
          { "Отодвиньте текст от нижней линии реза не меньше чем на 5 мм: 3 места, ближе всего 1,5 мм." },
          summary::Explanation::SignificantText },
        { "crop marks missing and too close",
          [] {
              return Made(1)
                  .add(rules::cropMarks, 1, mark(K::MarkMissing, Side::Top, Side::Left, false))
                  .add(rules::cropMarks, 1,
                       [] {
                           Finding f = mark(K::MarkTooClose, Side::Top, Side::Right, false);
                           f.found = 0.5;
                           f.required = 1.5;
                           f.bound = Bound::AtLeast;
                           return f;
                       }())
                  .report;
          },
          { "Поставьте метки реза у каждого угла обрезного формата, на продолжении линий реза.",
            "Отодвиньте метки реза от линии реза не меньше чем на 1,5 мм." },
          summary::Explanation::CropMarks },
    };
    for (const Case &c : cases) {
        const Report report = c.make();
        std::vector<std::string> sentences;
        for (const summary::Action &a : summary::whatToDo(report, stapled)) {
            sentences.push_back(a.sentence);
            QCOMPARE(int(a.explanation), int(c.explanation));
        }
        SAME(joined(sentences), joined(c.sentences));
        if (QTest::currentTestFailed()) {
            qWarning("case: %s", c.name);
            return;
        }
    }
    // A newspaper's trim is the house's, its template's: А3 is 289 mm wide,
    // the drawing's 269 mm and the bands beside it.
    Made m(1);
    m.add(rules::trimDefined, 1, fault(K::TrimMissing));
    SAME(summary::whatToDo(m.report, uniSetA3).front().sentence,
         std::string("Задайте в программе вёрстки обрезной формат 289 × 420 мм (TrimBox)."));
    SAME(std::string(summary::helpButton(summary::Explanation::Bleed)), std::string("XpB11"));
    SAME(std::string(summary::helpButton(summary::Explanation::None)), std::string());
}

// A file made for another selection: the report leads with that, and of
// what to do keeps only what does not follow from the size; a fault the
// corrected copy mends says so.
void TestSummary::leadsWithTheSelectionItFits()
{
    Made m(8);
    for (int page = 1; page <= 8; ++page) {
        m.add(rules::trimSize, page, measured(K::TrimWidth, Side::None, 289, 203, Bound::About));
        m.add(rules::pdfSize, page, measured(K::PdfMargin, Side::Left, 3, 10, Bound::About));
        m.add(rules::bleed, page, fault(K::BleedBoxMissing));
    }
    m.add(rules::unprintableBands, 3, ink(4, Side::Top));
    m.report.fits = { "UniSet-70, 840, А3", "RondoSet-170, 840, А3" };
    m.report.fitsSelections = { uniSetA3, { 1, 0, 2 } };
    m.report.fixPlan = FixPlanNotes {};
    FixNote margin = fixNote(0, FixKind::PageResized);
    margin.answers = { rules::pdfSize, 0 };
    FixNote band = fixNote(3, FixKind::Design, { "x" });
    m.report.fixPlan->fixed = { margin };
    m.report.fixPlan->notFixed = { band };

    SAME(summary::madeForAnother(m.report, stapled),
         std::string("Файл сделан для: UniSet-70, 840, А3; RondoSet-170, 840, А3. Выбрано: UniSet-70, 840, А4, "
                     "без графеек, на скрепку — проверьте для подходящего издания или переделайте файл под "
                     "выбранное."));
    std::vector<std::string> sentences;
    for (const summary::Action &a : summary::whatToDo(m.report, stapled))
        sentences.push_back(a.sentence + (a.fixable ? " [fix]" : ""));
    SAME(joined(sentences),
         joined({ "Уберите краску из незапечатываемого поля сверху: эта полоса не запечатывается (стр. 3)." }));
    QCOMPARE(summary::otherFitting(m.report, stapled)->format, uniSetA3.format);

    // Checked for the selection it fits: nothing leads, every sentence stays,
    // the margin's with its fix.
    QVERIFY(summary::madeForAnother(m.report, uniSetA3).empty());
    QVERIFY(!summary::otherFitting(m.report, uniSetA3));
    sentences.clear();
    for (const summary::Action &a : summary::whatToDo(m.report, uniSetA3))
        if (a.rule == rules::pdfSize || a.rule == rules::unprintableBands)
            sentences.push_back(std::to_string(a.rule) + (a.fixable ? " fix" : " design"));
    SAME(joined(sentences), joined({ "3 fix", "7 design" }));
    QCOMPARE(summary::fixableCount(m.report), 1);
}

void TestSummary::countsInTheVerdictLine()
{
    const Finding ink = totalInk(320);
    const Finding inkWithin = totalInk(280);
    // Past the reference, not past the warning level 5 % above it.
    const Finding inkAtWarning = totalInk(305);
    struct Case {
        Report report;
        std::string line;
    };
    const Case cases[] = {
        { Made(1).report, "Все условия выполнены" },
        { Made(1)
              .advice(texts::fontsName, 1, told(K::FontsEmbedded))
              .advice(texts::totalInkName, 1, inkWithin)
              .report,
          "Все условия выполнены" },
        { Made(1).advice(texts::totalInkName, 1, ink).report, "Все условия выполнены, советов: 1" },
        { Made(1).advice(texts::totalInkName, 1, inkAtWarning).report, "Все условия выполнены" },
        { Made(1).add(rules::bleed, 1, fault(K::BleedBoxMissing)).report, "Не выполнено условий: 1" },
        { Made(2)
              .add(rules::bleed, 1, fault(K::BleedBoxMissing))
              .add(rules::bleed, 2, fault(K::BleedBoxMissing))
              .add(rules::safeText, 1, text("A", Side::Top, 1))
              .advice(texts::fontsName, 1, told(K::FontNotEmbedded, "Arial"))
              .advice(texts::fontsName, 2, told(K::FontNotEmbedded, "Times"))
              .advice(texts::colourSpaceName, 1, rgb(ObjectKind::Fill))
              .advice(texts::totalInkName, 1, ink)
              .report,
          "Не выполнено условий: 2, советов: 3" },
        { Made(1).advice(texts::fontsName, 1, told(K::FontNotEmbedded, "Times выходит за поля")).report,
          "Все условия выполнены, советов: 1" },
        // Only conditions are counted: advice not judged decides nothing.
        { Made(1)
              .advice(texts::fontsName, 1, told(K::FontsEmbedded))
              .notJudged(rules::safeText)
              .notJudged(0, texts::fontsName)
              .report,
          "Не проверено условий: 1" },
        { Made(1).advice(texts::fontsName, 1, told(K::FontsEmbedded)).notJudged(0, texts::fontsName).report,
          "Все условия выполнены" },
    };
    for (const Case &c : cases)
        SAME(summary::verdictLine(c.report), c.line);
}

void TestSummary::namesAnObjectByItsSizeAndPlace()
{
    // The same trim as in Made. Heights grow upwards from the bottom edge, so the larger second
    // and fourth numbers mean nearer the top.
    const RectMm page { 0, 0, 210, 297 };
    struct Case {
        RectMm box;
        std::string name;
    };
    // The size is the difference of opposite edges: 106 - 10 = 96 and 284 - 220 = 64. That box has
    // its middle at 58, 252 on a page of 210 × 297, hence top left. The others check the centre, a
    // corner and the two mixed wordings, middle left and top centre.
    const Case cases[] = {
        { { 10, 220, 106, 284 }, "изображение 96 × 64 мм вверху слева" },
        { { 80, 120, 130, 180 }, "изображение 50 × 60 мм в центре" },
        { { 150, 10, 200, 40 }, "изображение 50 × 30 мм внизу справа" },
        { { 5, 120, 60, 180 }, "изображение 55 × 60 мм посередине слева" },
        { { 80, 250, 130, 290 }, "изображение 50 × 40 мм вверху по центру" },
    };
    for (const Case &c : cases)
        SAME(summary::objectName(c.box, page), c.name);
}

// This main creates no application object at all; the slots only call functions and compare their
// results. The moc file follows because the test class is defined in this source.
QTEST_APPLESS_MAIN(TestSummary)
#include "tst_summary.moc"
