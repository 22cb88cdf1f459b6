// Prints what every reader takes from a report, without its words: each
// row's severity, rule, kind, count, pages, place and explanation, each
// what-to-do sentence's rule, and the verdict's counts. Built twice, once
// with every text of the check marked, so that a test can tell that
// rewording a sentence moves no row and changes no count or verdict.
// With --texts it prints the texts instead, one a line.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "made_report.h"
#include "pdf_check/findings.h"
#include "pdf_check/rules.h"
#include "pdf_check/summary.h"
#include "pdf_check/texts.h"

using namespace pdf_check;
namespace summary = pdf_check::summary;
using K = FindingKind;

namespace {

const layout_rules::Selection stapled { 0, 0, 3, layout_rules::MagazineType::WithoutPinHoles,
                                        layout_rules::Binding::Staple };
const layout_rules::Selection uniSetA3 { 0, 0, 2 };

using made::Made;

// The rows after the rules, by their names: information, then advice.
const char *const pinHoles = texts::pinHoleFieldName, *const emptyPages = texts::emptyPagesName,
                  *const fonts = texts::fontsName, *const colours = texts::colourSpaceName,
                  *const totalInk = texts::totalInkName, *const resolution = texts::resolutionName;

Finding of(K kind, Side side = Side::None, bool fault = true)
{
    Finding f;
    f.kind = kind;
    f.side = side;
    f.fault = fault;
    return f;
}

Finding figured(Finding f, double found, double required, Bound bound, Unit unit = Unit::Mm)
{
    f.found = found;
    f.required = required;
    f.bound = bound;
    f.unit = unit;
    return f;
}

Finding with(Finding f, std::string subject, RectMm where)
{
    f.subject = std::move(subject);
    f.where = where;
    return f;
}

Finding rest(K kind, Side side, int count)
{
    Finding f = of(kind, side);
    f.count = count;
    f.rest = true;
    return f;
}

// Every kind of finding, on four pages.
Report everyKind()
{
    Made m(4);
    Finding pages = of(K::PageCount, Side::None, false);
    pages.count = 4;
    m.add(rules::file, 0, pages).add(rules::file, 0, of(K::PrintForbidden));
    for (K kind : { K::TrimMissing, K::TrimInvalid, K::TrimInherited, K::TrimIsMedia })
        m.add(rules::trimDefined, 1 + int(kind) % 4, of(kind));
    for (Side side : { Side::Left, Side::Right, Side::Top, Side::Bottom })
        m.add(rules::pdfSize, 2, figured(of(K::PdfMargin, side), 3, 10, Bound::About));
    m.add(rules::pdfSize, 2, of(K::CropSmaller, Side::None, false));
    for (BoxName outer : { BoxName::Bleed, BoxName::Crop })
        for (Side side : { Side::Left, Side::Top }) {
            Finding f = figured(of(K::BoxNotInside, side), -1, 0, Bound::AtLeast);
            f.boxes = std::pair { outer == BoxName::Bleed ? BoxName::Trim : BoxName::Bleed, outer };
            m.add(rules::pageBoxes, 3, f);
        }
    Finding differs = of(K::TrimDiffers);
    differs.size = SizeMm { 200, 297 };
    m.add(rules::pageBoxes, 4, differs);
    m.add(rules::trimSize, 4, figured(of(K::TrimWidth), 200, 203, Bound::About));
    m.add(rules::trimSize, 4, figured(of(K::TrimHeight), 297, 272, Bound::About));
    Finding found = of(K::TrimFound, Side::None, false);
    found.size = SizeMm { 280, 400 };
    found.drawn = SizeMm { 269, 420 };
    m.add(rules::trimSize, 1, found).add(rules::trimSize, 0, of(K::AgreeTrim, Side::None, false));
    for (K kind : { K::BleedBoxMissing, K::BleedBoxInherited, K::BleedBoxInvalid })
        m.add(rules::bleed, 1 + int(kind) % 3, of(kind));
    m.add(rules::bleed, 4, figured(of(K::BleedBoxShort, Side::Right), 2, 3, Bound::AtLeast));
    for (int i = 0; i < 10; ++i) {
        Finding f = figured(of(K::ArtworkShort, Side::Left), 0.1 * i, 3, Bound::AtLeast);
        f.length = 5 + i;
        f.where = RectMm { -3, 10.0 * i, 0, 10.0 * i + 5 };
        m.add(rules::bleed, 1, f);
    }
    m.add(rules::bleed, 1, rest(K::ArtworkShort, Side::Left, 7));
    for (int page = 1; page <= 3; ++page)
        for (int i = 0; i < 10; ++i) {
            Finding f = of(K::InkInBand, Side::Top);
            f.areaMm2 = 2.5 + i;
            f.where = RectMm { 10.0 + 12 * i, 290, 20.0 + 12 * i, 292 };
            m.add(rules::unprintableBands, page, f);
        }
    m.add(rules::unprintableBands, 3, rest(K::InkInBand, Side::Top, 15));
    m.add(rules::unprintableBands, 2, rest(K::InkInBand, Side::Bottom, 4));
    m.add(rules::printableField, 2, figured(of(K::InkWidth), 290, 280, Bound::AtMost));
    m.add(rules::printableField, 2, figured(of(K::InkHeight), 300, 290, Bound::AtMost));
    // Thirty lines of text by the left trim: twenty listed, the rest counted.
    for (int i = 0; i < 20; ++i)
        m.add(rules::safeText, 1,
              with(figured(of(K::TextNearTrim, Side::Left), 2 + 0.05 * i, 5, Bound::AtLeast),
                   "Строка " + std::to_string(i + 1), { 2, 280.0 - 8 * i, 60, 284.0 - 8 * i }));
    m.add(rules::safeText, 1, rest(K::TextNearTrim, Side::Left, 10));
    m.add(rules::safeText, 2,
          with(figured(of(K::TextNearTrim, Side::Right), -1.5, 5, Bound::AtLeast), "12", { 205, 10, 212, 14 }));
    for (Side vertical : { Side::Top, Side::Bottom })
        for (bool horizontal : { true, false }) {
            Finding f = of(K::MarkMissing);
            f.corner = Corner { vertical, Side::Left, horizontal };
            m.add(rules::cropMarks, 1, f);
            Finding close = figured(of(K::MarkTooClose), 0.5, 1.5, Bound::AtLeast);
            close.corner = Corner { vertical, Side::Right, horizontal };
            close.where = RectMm { 210.5, 297, 213, 297.2 };
            m.add(rules::cropMarks, 2, close);
        }
    Finding marks = of(K::MarksFound, Side::None, false);
    marks.count = 4;
    marks.length = 0.5;
    m.add(rules::cropMarks, 1, marks);
    Finding none = marks;
    none.count = 0;
    none.length.reset();
    m.add(rules::cropMarks, 3, none);
    Finding byMarks = of(K::TrimFromMarks, Side::None, false);
    byMarks.size = SizeMm { 203, 272 };
    m.add(rules::cropMarks, 4, byMarks);
    Finding holes = of(K::PinHoles, Side::Right, false);
    holes.subject = "UniSet-70";
    holes.range = std::pair { 5.0, 15.0 };
    m.advice(pinHoles, 0, holes).advice(emptyPages, 4, of(K::PageEmpty, Side::None, false));
    // A font whose name reads as another finding's sentence.
    for (const char *font : { "Times выходит за поля", "Arial", "Times выходит за поля" }) {
        Finding f = of(K::FontNotEmbedded, Side::None, false);
        f.subject = font;
        m.advice(fonts, 1, f);
    }
    m.advice(fonts, 0, of(K::FontsEmbedded, Side::None, false))
        .advice(fonts, 0, of(K::NoFonts, Side::None, false));
    for (ObjectKind object :
         { ObjectKind::Image, ObjectKind::Fill, ObjectKind::InlineImage, ObjectKind::Shading }) {
        Finding f = of(K::RgbUsed, Side::None, false);
        f.object = object;
        f.subject = objectWord(object);
        m.advice(colours, 1 + int(object) % 4, f);
    }
    m.advice(colours, 0, of(K::NoRgb, Side::None, false));
    for (auto [page, percent] : { std::pair { 1, 310.0 }, { 2, 250.0 }, { 3, 330.0 } }) {
        Finding f = figured(of(K::TotalInk, Side::None, false), percent, 300, Bound::Reference, Unit::Percent);
        f.magazine = true;
        m.advice(totalInk, page, f);
    }
    for (auto [page, ppi] : { std::pair { 1, 113.0 }, { 2, 113.0 }, { 3, 300.0 } }) {
        const RectMm where { 10, 220, 106, 284 };
        Finding f = figured(of(K::ImageResolution, Side::None, false), ppi, 250, Bound::Reference, Unit::Ppi);
        f.subject = objectName(ObjectKind::Image, where, { 0, 0, 210, 297 });
        f.where = where;
        m.advice(resolution, page, f);
    }
    Finding unmeasured = of(K::ImageResolution, Side::None, false);
    unmeasured.required = 250;
    m.advice(resolution, 4, unmeasured).advice(resolution, 0, of(K::NoImages, Side::None, false));
    // What prints wrong: an image on two pages, a one-bit warning, a spot
    // colour whose name reads as a sentence.
    for (auto [page, kind, level, ppi, required] :
         { std::tuple { 1, K::ContoneTooCoarse, Level::Error, 90.0, 150.0 },
           { 2, K::ContoneTooCoarse, Level::Error, 90.0, 150.0 },
           { 3, K::BitmapTooCoarse, Level::Warning, 700.0, 800.0 } }) {
        const RectMm where { 10, 20, 50, 60 };
        Finding f = figured(of(kind, Side::None, false), ppi, required, Bound::AtLeast, Unit::Ppi);
        f.severity = level;
        f.subject = objectName(ObjectKind::Image, where, { 0, 0, 210, 297 });
        f.where = where;
        m.advice(resolution, page, f);
    }
    Finding spot = of(K::SpotColour, Side::None, false);
    spot.subject = "Краска выходит за поля";
    spot.severity = Level::Error;
    m.advice(colours, 2, spot);
    m.report.notes = { texts::repaired };
    m.report.pages[1].notes = { texts::fill(texts::userUnit, { "2" }) };
    return m.report;
}

std::string pagesOf(const std::vector<int> &pages)
{
    std::string out;
    for (int page : pages)
        out += (out.empty() ? "" : ",") + std::to_string(page);
    return out;
}

void digest(const Report &report, const layout_rules::Selection &selection, bool texts)
{
    for (const summary::Row &row : summary::rows(report)) {
        if (texts) {
            std::printf("%s\n", row.text.c_str());
            continue;
        }
        std::string where = "-";
        if (row.where)
            where = std::to_string(row.where->left) + "," + std::to_string(row.where->top);
        std::printf("row %d rule %d kind %s count %d pages %s where %s figure %d held %zu explains %d\n",
                    int(row.severity), row.rule, row.kind ? keyOf(*row.kind) : "-", row.count,
                    pagesOf(row.pages).c_str(), where.c_str(), !row.found.empty(), row.held.size(),
                    int(row.explanation));
    }
    for (const summary::Action &action : summary::whatToDo(report, selection)) {
        if (texts)
            std::printf("%s\n", action.sentence.c_str());
        else
            std::printf("action rule %d explains %d\n", action.rule, int(action.explanation));
    }
    if (!texts)
        std::printf("failed %d not judged %d advice %d passed %d\n", report.failedCount(), report.notJudgedCount(),
                    summary::adviceCount(report), report.passed());
}

} // namespace

int main(int argc, char **argv)
{
    const bool texts = argc > 1 && std::strcmp(argv[1], "--texts") == 0;
    const Report report = everyKind();
    for (const layout_rules::Selection &selection : { stapled, uniSetA3 })
        digest(report, selection, texts);
    return 0;
}
