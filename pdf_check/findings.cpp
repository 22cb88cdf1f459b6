#include "pdf_check/findings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "pdf_check/report_format.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

using K = FindingKind;

std::string mm(double value)
{
    return format::number(value, Unit::Mm);
}

std::string whole(double value)
{
    return std::to_string(long(std::lround(value)));
}

SizeMm sizeOf(const std::optional<SizeMm> &size)
{
    return size.value_or(SizeMm {});
}

std::string markSentence(const char *pattern, const Finding &f)
{
    const Corner corner = f.corner.value_or(Corner {});
    return texts::fill(pattern,
                       { nameOf(corner.vertical).word, nameOf(corner.horizontal).word,
                         corner.horizontalMark ? texts::horizontalMark : texts::verticalMark });
}

std::string boxesSentence(const Finding &f)
{
    const auto boxes = f.boxes.value_or(std::pair { BoxName::Trim, BoxName::Bleed });
    return texts::fill(texts::notInside, { keyOf(boxes.first), keyOf(boxes.second) });
}

struct KindRow {
    FindingKind kind;
    const char *key;
    std::string (*sentence)(const Finding &);
};

// clang-format off
constexpr KindRow kKinds[] = {
    { K::PageCount,         "page-count",          [](const Finding &f) { return texts::fill(texts::pageCount, { std::to_string(f.count) }); } },
    { K::PrintForbidden,    "print-forbidden",     [](const Finding &) { return std::string(texts::printForbidden); } },
    { K::TrimMissing,       "trim-missing",        [](const Finding &) { return std::string(texts::trimMissing); } },
    { K::TrimInvalid,       "trim-invalid",        [](const Finding &) { return std::string(texts::trimInvalid); } },
    { K::TrimInherited,     "trim-inherited",      [](const Finding &) { return std::string(texts::trimInherited); } },
    { K::TrimIsMedia,       "trim-is-media",       [](const Finding &) { return std::string(texts::trimIsMedia); } },
    { K::PdfMargin,         "pdf-margin",          [](const Finding &) { return std::string(texts::pdfMargin); } },
    { K::CropSmaller,       "crop-smaller",        [](const Finding &) { return std::string(texts::cropSmaller); } },
    { K::BoxNotInside,      "box-not-inside",      boxesSentence },
    { K::TrimDiffers,       "trim-differs",        [](const Finding &f) { return texts::fill(texts::trimDiffers, { mm(sizeOf(f.size).width), mm(sizeOf(f.size).height) }); } },
    { K::TrimWidth,         "trim-width",          [](const Finding &) { return std::string(texts::trimWidth); } },
    { K::TrimHeight,        "trim-height",         [](const Finding &) { return std::string(texts::trimHeight); } },
    { K::TrimFound,         "trim-found",          [](const Finding &f) { return texts::fill(texts::trimFound, { mm(sizeOf(f.size).width), mm(sizeOf(f.size).height), whole(sizeOf(f.drawn).width), whole(sizeOf(f.drawn).height) }); } },
    { K::AgreeTrim,         "agree-trim",          [](const Finding &) { return std::string(texts::agreeTrim); } },
    { K::BleedBoxMissing,   "bleed-box-missing",   [](const Finding &) { return std::string(texts::bleedBoxMissing); } },
    { K::BleedBoxInherited, "bleed-box-inherited", [](const Finding &) { return std::string(texts::bleedBoxInherited); } },
    { K::BleedBoxInvalid,   "bleed-box-invalid",   [](const Finding &) { return std::string(texts::bleedBoxInvalid); } },
    { K::BleedBoxShort,     "bleed-box-short",     [](const Finding &) { return std::string(texts::bleedBox); } },
    { K::ArtworkShort,      "artwork-short",       [](const Finding &f) { return f.rest ? texts::fill(texts::moreShortBleed, { std::to_string(f.count) }) : texts::fill(texts::shortBleed, { mm(f.length.value_or(0)) }); } },
    { K::InkInBand,         "ink-in-band",         [](const Finding &f) { return f.rest ? texts::fill(texts::moreInBand, { std::to_string(f.count) }) : texts::fill(texts::inkInBand, { mm(f.areaMm2) }); } },
    { K::InkWidth,          "ink-width",           [](const Finding &) { return std::string(texts::inkWidth); } },
    { K::InkHeight,         "ink-height",          [](const Finding &) { return std::string(texts::inkHeight); } },
    { K::TextNearTrim,      "text-near-trim",      [](const Finding &f) { return f.rest ? texts::fill(texts::moreText, { std::to_string(f.count) }) : texts::fill(texts::textTooClose, { f.subject }); } },
    { K::MarkMissing,       "mark-missing",        [](const Finding &f) { return markSentence(texts::markMissing, f); } },
    { K::MarkTooClose,      "mark-too-close",      [](const Finding &f) { return markSentence(texts::markTouches, f); } },
    { K::MarksFound,        "marks-found",         [](const Finding &f) { return f.count == 0 ? std::string(texts::noMarksFound) : f.length ? texts::fill(texts::marksFound, { std::to_string(f.count), mm(*f.length) }) : std::string(texts::marksFrame); } },
    { K::TrimFromMarks,     "trim-from-marks",     [](const Finding &f) { return texts::fill(texts::trimFromMarks, { mm(sizeOf(f.size).width), mm(sizeOf(f.size).height) }); } },
    { K::PinHoles,          "pin-holes",           [](const Finding &f) { const auto r = f.range.value_or(std::pair { 0.0, 0.0 }); return texts::fill(f.side == Side::Right ? texts::pinHolesVertical : texts::pinHolesHorizontal, { whole(r.first), whole(r.second), f.subject }); } },
    { K::PageEmpty,         "page-empty",          [](const Finding &) { return std::string(texts::pageEmpty); } },
    { K::FontNotEmbedded,   "font-not-embedded",   [](const Finding &f) { return texts::fill(texts::fontNotEmbedded, { f.subject }); } },
    { K::FontsEmbedded,     "fonts-embedded",      [](const Finding &) { return std::string(texts::fontsEmbedded); } },
    { K::NoFonts,           "no-fonts",            [](const Finding &) { return std::string(texts::noFonts); } },
    { K::RgbUsed,           "rgb-used",            [](const Finding &f) { return texts::fill(texts::rgbUsed, { f.subject }); } },
    { K::NoRgb,             "no-rgb",              [](const Finding &) { return std::string(texts::noRgb); } },
    { K::TotalInk,          "total-ink",           [](const Finding &f) { return std::string(f.magazine ? texts::maxInkMagazine : texts::maxInkNewsprint); } },
    { K::ImageResolution,   "image-resolution",    [](const Finding &f) { return texts::fill(f.magazine ? texts::imageResolutionMagazine : texts::imageResolutionNewspaper, { f.subject }); } },
    { K::NoImages,          "no-images",           [](const Finding &) { return std::string(texts::noImages); } },
    { K::ContoneTooCoarse,  "contone-too-coarse",  [](const Finding &f) { return texts::fill(texts::contoneTooCoarse, { f.subject }); } },
    { K::BitmapTooCoarse,   "bitmap-too-coarse",   [](const Finding &f) { return texts::fill(texts::bitmapTooCoarse, { f.subject }); } },
    { K::SpotColour,        "spot-colour",         [](const Finding &f) { return texts::fill(texts::spotColour, { f.subject }); } },
};

struct Keyed {
    const char *key;
    const char *word;
};
constexpr Keyed kBoxes[] = {
    { "TrimBox",  "TrimBox" },
    { "BleedBox", "BleedBox" },
    { "CropBox",  "CropBox" },
    { "MediaBox", "MediaBox" },
};
// What RGB is used for is also said of several at once, in the plural.
struct Object {
    const char *key;
    const char *word;
    const char *plural;
};
constexpr Object kObjects[] = {
    { "",                   "",                       texts::summary::otherRgb },
    { "image",              texts::imageObject,       texts::summary::rgbImages },
    { "inline-image",       texts::inlineImageObject, texts::summary::rgbImages },
    { "fill",               texts::fillObject,        texts::summary::rgbFills },
    { "stroke",             texts::strokeObject,      texts::summary::rgbStrokes },
    { "shading",            texts::shadingObject,     texts::summary::rgbShadings },
    { "pattern",            texts::patternObject,     texts::summary::rgbPatterns },
    { "transparency-group", texts::groupObject,       texts::summary::rgbGroups },
};
// clang-format on

constexpr bool kindsInOrder()
{
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        if (std::size_t(kKinds[i].kind) != i || !kKinds[i].sentence)
            return false;
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        for (std::size_t j = i + 1; j < std::size(kKinds); ++j)
            if (std::string_view(kKinds[i].key) == kKinds[j].key)
                return false;
    return true;
}
static_assert(kindsInOrder() && std::size(kKinds) == std::size_t(lastFindingKind) + 1);
static_assert(std::size(kBoxes) == std::size_t(BoxName::Media) + 1);
static_assert(std::size(kObjects) == std::size_t(ObjectKind::TransparencyGroup) + 1);

template<typename Enum, typename Row, std::size_t N>
std::optional<Enum> byKey(const Row (&rows)[N], std::string_view key)
{
    for (std::size_t i = 0; i < N; ++i)
        if (key == rows[i].key)
            return Enum(i);
    return std::nullopt;
}

} // namespace

const char *keyOf(FindingKind kind)
{
    const std::size_t i = std::size_t(kind);
    return i < std::size(kKinds) ? kKinds[i].key : "";
}

std::optional<FindingKind> findingKindOf(std::string_view key)
{
    for (const KindRow &row : kKinds)
        if (key == row.key)
            return row.kind;
    return std::nullopt;
}

const char *keyOf(BoxName box)
{
    return kBoxes[std::size_t(box)].key;
}

std::optional<BoxName> boxNameOf(std::string_view key)
{
    return byKey<BoxName>(kBoxes, key);
}

const char *keyOf(ObjectKind object)
{
    return kObjects[std::size_t(object)].key;
}

std::optional<ObjectKind> objectKindOf(std::string_view key)
{
    return byKey<ObjectKind>(kObjects, key);
}

const char *objectWord(ObjectKind object)
{
    return kObjects[std::size_t(object)].word;
}

const char *objectPlural(ObjectKind object)
{
    return kObjects[std::size_t(object)].plural;
}

std::string sentence(const Finding &f)
{
    const std::size_t i = std::size_t(f.kind);
    return i < std::size(kKinds) ? kKinds[i].sentence(f) : std::string();
}

bool sameStatement(const Finding &a, const Finding &b)
{
    // Every argument a sentence is made from, figures as they read.
    auto shown = [](const std::optional<double> &v) { return v ? mm(*v) : std::string(); };
    auto shownSize = [](const std::optional<SizeMm> &v) {
        return v ? mm(v->width) + "x" + mm(v->height) : std::string();
    };
    return a.kind == b.kind && a.side == b.side && a.subject == b.subject && a.count == b.count && a.rest == b.rest
        && a.boxes == b.boxes && a.corner == b.corner && shownSize(a.size) == shownSize(b.size)
        && a.drawn == b.drawn && a.range == b.range && shown(a.length) == shown(b.length) && a.object == b.object
        && a.magazine == b.magazine && a.severity == b.severity && mm(a.areaMm2) == mm(b.areaMm2);
}

std::string objectName(ObjectKind object, const RectMm &box, const RectMm &page)
{
    const double x = (box.left + box.right) / 2, y = (box.bottom + box.top) / 2;
    const double w = std::max(page.width(), 1e-9), h = std::max(page.height(), 1e-9);
    const int column = std::clamp(int((x - page.left) / w * 3), 0, 2);
    const int row = std::clamp(int((page.top - y) / h * 3), 0, 2);
    const char *rows[] = { texts::upper, texts::middle, texts::lower };
    const char *columns[] = { texts::atLeft, texts::atCentre, texts::atRight };
    const std::string place = row == 1 && column == 1 ? std::string(texts::centre)
                                                      : std::string(rows[row]) + " " + columns[column];
    return texts::fill(texts::sizedObject, { objectWord(object), whole(box.width()), whole(box.height()), place });
}

} // namespace pdf_check
