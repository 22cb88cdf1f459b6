// The rule that reads a page's text, the information on the pin-hole field,
// and the advice on fonts, colour spaces and images: the house's texts give
// no figures for these, so the common references stand beside the values.

#include <algorithm>
#include <cmath>

#include "pdf_check/findings.h"
#include "pdf_check/rules.h"
#include "pdf_check/texts.h"

namespace pdf_check::rules {

namespace {

constexpr std::size_t kMaxTextFindings = 20;

// Print levels of effective resolution, in ppi. A contone image's warning is
// the house's own reference (Conditions::resolutionReference).
constexpr double kContoneErrorNewspaper = 100;
constexpr double kContoneErrorMagazine = 150;
constexpr double kBitmapError = 550;
constexpr double kBitmapWarning = 800;
// Smaller images are rules, dots and the like that layout programs place as
// pictures: their resolution says nothing of the print.
constexpr int kSmallestJudged = 16; // pixels a side

bool judged(const ImageUse &image)
{
    const double ppi = std::min(image.ppiX, image.ppiY);
    return std::min(image.pixelsWide, image.pixelsHigh) >= kSmallestJudged && std::isfinite(ppi) && ppi > 0;
}

bool bitmap(const ImageUse &image)
{
    return image.mask || image.bits == 1;
}

double contoneError(const Conditions &c)
{
    return c.isMagazine() ? kContoneErrorMagazine : kContoneErrorNewspaper;
}
constexpr std::size_t kTextShown = 40; // bytes of a text quoted in a finding

Finding told(FindingKind kind, std::string subject = {})
{
    Finding f;
    f.kind = kind;
    f.subject = std::move(subject);
    f.fault = false;
    return f;
}

bool overlaps(const RectMm &a, const RectMm &b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The first bytes of a text, never cutting a UTF-8 sequence.
std::string quoted(const std::string &text)
{
    if (text.size() <= kTextShown)
        return text;
    std::size_t end = kTextShown;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "…";
}

// Layout programs may set a line glyph by glyph, each with an operator of
// its own (Scribus does): neighbours in the content's order that stand on
// one line are one place, with a space where the gap is a word space's.
std::vector<TextBox> runs(const std::vector<TextBox> &text)
{
    std::vector<TextBox> out;
    for (const TextBox &next : text) {
        if (!out.empty()) {
            TextBox &run = out.back();
            const RectMm &a = run.box, &b = next.box;
            const double height = std::min(a.height(), b.height());
            const double shared = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
            const double gap = b.left - a.right;
            if (height > 0 && shared >= 0.5 * height && gap >= -0.2 * height && gap <= 0.6 * height) {
                if (gap > 0.15 * height && !run.text.empty() && run.text.back() != ' ' && !next.text.empty()
                    && next.text.front() != ' ')
                    run.text += ' ';
                run.text += next.text;
                run.box = { std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
                            std::max(a.top, b.top) };
                continue;
            }
        }
        out.push_back(next);
    }
    return out;
}

} // namespace

std::vector<Finding> safeTextRule(const PageBoxes &b, const PageContent &content)
{
    std::vector<Finding> findings;
    std::size_t tooClose = 0;
    // The rest past those listed, on each side.
    std::pair<Side, int> rest[] = { { Side::Left, 0 }, { Side::Right, 0 }, { Side::Top, 0 }, { Side::Bottom, 0 } };
    const RectMm &t = b.trim;
    for (const TextBox &text : runs(content.text)) {
        const RectMm &box = text.box;
        if (!overlaps(box, t))
            continue; // outside the trim: slug lines and the like are not judged
        const std::pair<Side, double> distances[] = {
            { Side::Left, box.left - t.left },
            { Side::Right, t.right - box.right },
            { Side::Top, t.top - box.top },
            { Side::Bottom, box.bottom - t.bottom },
        };
        const auto nearest = *std::min_element(std::begin(distances), std::end(distances),
                                               [](const auto &x, const auto &y) { return x.second < y.second; });
        if (nearest.second >= safeTextMm - kBoxTolerance)
            continue;
        if (++tooClose > kMaxTextFindings) {
            for (auto &[side, count] : rest)
                count += side == nearest.first;
            continue;
        }
        Finding f;
        f.kind = FindingKind::TextNearTrim;
        f.side = nearest.first;
        f.subject = quoted(text.text);
        f.found = nearest.second;
        f.required = safeTextMm;
        f.bound = Bound::AtLeast;
        f.where = box;
        findings.push_back(f);
    }
    for (const auto &[side, count] : rest) {
        if (count == 0)
            continue;
        Finding f;
        f.kind = FindingKind::TextNearTrim;
        f.side = side;
        f.count = count;
        f.rest = true;
        findings.push_back(f);
    }
    return findings;
}

std::vector<Finding> pinHoleInformation(const Conditions &c, const std::string &press)
{
    using layout_rules::PinHoleStrip;
    if (c.pinHoleStrip == PinHoleStrip::None)
        return {};
    Finding f = told(FindingKind::PinHoles, press);
    f.range = std::pair { double(c.pinHolesFrom), double(c.pinHolesTo) };
    f.side = c.pinHoleStrip == PinHoleStrip::Vertical ? Side::Right : Side::Bottom;
    return { f };
}

std::vector<Finding> fontAdvice(const PageContent &content)
{
    std::vector<Finding> findings;
    for (const std::string &font : content.fontsNotEmbedded)
        findings.push_back(told(FindingKind::FontNotEmbedded, font));
    return findings;
}

std::vector<Finding> colourAdvice(const PageBoxes &b, const PageContent &content)
{
    std::vector<Finding> findings;
    for (const RgbUse &use : content.rgbUses) {
        Finding f = told(FindingKind::RgbUsed,
                         use.where ? objectName(use.object, *use.where, b.trim)
                                   : std::string(objectWord(use.object)));
        f.object = use.object;
        f.where = use.where;
        findings.push_back(f);
    }
    // The press prints the four process inks only.
    for (const std::string &spot : content.spotColours) {
        Finding f = told(FindingKind::SpotColour, spot);
        f.severity = Level::Error;
        findings.push_back(f);
    }
    return findings;
}

std::vector<Finding> resolutionAdvice(const PageBoxes &b, const PageContent &content, const Conditions &c)
{
    std::vector<Finding> findings;
    for (const ImageUse &image : content.images) {
        const double effective = std::min(image.ppiX, image.ppiY);
        const ObjectKind object = image.inlineImage ? ObjectKind::InlineImage : ObjectKind::Image;
        Finding f = told(FindingKind::ImageResolution, objectName(object, image.box, b.trim));
        f.object = object;
        f.magazine = c.isMagazine();
        f.found = effective;
        f.required = c.resolutionReference;
        f.bound = Bound::Reference;
        f.unit = Unit::Ppi;
        f.where = image.box;
        // Below the house's reference and above what prints wrong (the next
        // row's): it may print soft.
        if (judged(image) && !bitmap(image) && effective < c.resolutionReference && effective >= contoneError(c))
            f.severity = Level::Warning;
        findings.push_back(f);
    }
    return findings;
}

std::vector<Finding> printResolutionAdvice(const PageBoxes &b, const PageContent &content, const Conditions &c)
{
    std::vector<Finding> findings;
    for (const ImageUse &image : content.images) {
        if (!judged(image))
            continue;
        const double effective = std::min(image.ppiX, image.ppiY);
        const bool oneBit = bitmap(image);
        Level level = Level::None;
        double required = 0;
        if (oneBit) {
            level = effective < kBitmapError ? Level::Error
                : effective < kBitmapWarning ? Level::Warning
                                             : Level::None;
            required = level == Level::Error ? kBitmapError : kBitmapWarning;
        } else if (effective < contoneError(c)) {
            level = Level::Error;
            required = contoneError(c);
        }
        if (level == Level::None)
            continue;
        const ObjectKind object = image.inlineImage ? ObjectKind::InlineImage : ObjectKind::Image;
        Finding f = told(oneBit ? FindingKind::BitmapTooCoarse : FindingKind::ContoneTooCoarse,
                         objectName(object, image.box, b.trim));
        f.object = object;
        f.magazine = c.isMagazine();
        f.severity = level;
        f.found = effective;
        f.required = required;
        f.bound = Bound::AtLeast;
        f.unit = Unit::Ppi;
        f.where = image.box;
        findings.push_back(f);
    }
    return findings;
}

} // namespace pdf_check::rules
