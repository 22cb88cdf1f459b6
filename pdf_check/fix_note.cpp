#include "pdf_check/fix_note.h"

#include <cstddef>
#include <iterator>

#include "pdf_check/report.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

struct Row {
    FixKind kind;
    FixKindName name;
};

// clang-format off
constexpr Row kKinds[] = {
    { FixKind::TrimFromMarks,         { "trim-from-marks",        texts::fixedTrimFromMarks } },
    { FixKind::TrimFromInherited,     { "trim-from-inherited",    texts::fixedTrimFromInherited } },
    { FixKind::TrimFromPage,          { "trim-from-page",         texts::fixedTrimFromMedia } },
    { FixKind::TrimFromMargin,        { "trim-from-margin",       texts::fixedTrimFromMargin } },
    { FixKind::TrimReplaced,          { "trim-replaced",          texts::fixedTrimReplaced } },
    { FixKind::PageResized,           { "page-resized",           texts::fixedPage } },
    { FixKind::PageResizedClipped,    { "page-resized-clipped",   texts::fixedPageClipped } },
    { FixKind::CropClipped,           { "crop-clipped",           texts::fixedCropClipped } },
    { FixKind::BleedClipped,          { "bleed-clipped",          texts::fixedBleedClipped } },
    { FixKind::TrimClipped,           { "trim-clipped",           texts::fixedTrimClipped } },
    { FixKind::BleedBoxSet,           { "bleed-box-set",          texts::fixedBleedBox } },
    { FixKind::MirroredBleed,         { "mirrored-bleed",         texts::fixedMirroredBleed } },
    { FixKind::SignatureOverridden,   { "signature-overridden",   texts::signatureOverridden } },
    { FixKind::PermissionsOverridden, { "permissions-overridden", texts::permissionsOverridden } },
    { FixKind::MarksAdded,            { "marks-added",            texts::fixedMarks } },
    { FixKind::TrimUnknown,           { "trim-unknown",           texts::notFixedTrim } },
    { FixKind::PageNotResized,        { "page-not-resized",       texts::notFixedPage } },
    { FixKind::BoxesNotNested,        { "boxes-not-nested",       texts::notFixedNesting } },
    { FixKind::BleedBoxNotSet,        { "bleed-box-not-set",      texts::notFixedBleedBox } },
    { FixKind::ArtworkShort,          { "artwork-short",          texts::notFixedArtwork } },
    { FixKind::NoBleedRoom,           { "no-bleed-room",          texts::notFixedBleedRoom } },
    { FixKind::MarksLeft,             { "marks-left",             texts::marksLeft } },
    { FixKind::NoMarksRoom,           { "no-marks-room",          texts::notFixedMarks } },
    { FixKind::MirroredBefore,        { "mirrored-before",        texts::notFixedMirroredBefore } },
    { FixKind::Design,                { "design",                 texts::notChanged } },
};
// clang-format on

constexpr bool inOrder()
{
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        if (std::size_t(kKinds[i].kind) != i)
            return false;
    return std::size(kKinds) == std::size_t(FixKind::Design) + 1;
}
static_assert(inOrder());

} // namespace

FixKindName nameOf(FixKind kind)
{
    const std::size_t i = std::size_t(kind);
    return i < std::size(kKinds) ? kKinds[i].name : FixKindName { "", "" };
}

FixNote fixNote(int page, FixKind kind, std::initializer_list<std::string_view> figures)
{
    return { page, kind, texts::fill(nameOf(kind).sentence, figures) };
}

std::string noteOf(const char *header, const FixNote &note)
{
    std::string line = std::string(header) + " ";
    if (note.page > 0)
        line += std::string(texts::pageAbbreviation) + " " + std::to_string(note.page) + ": ";
    return line + note.text;
}

std::vector<std::string> fixLines(const Report &report)
{
    std::vector<std::string> lines;
    for (const FixNote &note : report.fixed)
        lines.push_back(noteOf(texts::fixedHeader, note));
    for (const FixNote &note : report.notFixed)
        lines.push_back(noteOf(texts::notFixedHeader, note));
    return lines;
}

} // namespace pdf_check
