// The rules that read a page's ink: artwork that touches the trim line runs
// on past it, no ink lies in the unprintable bands, the printed area stays
// within the figures, and the crop marks stand where they belong. A pixel
// belongs to a region when its centre does; one pixel is the precision of
// every measurement here, and the trim line's own pixels are left to the
// side that owns them.

#include <algorithm>
#include <array>
#include <cmath>

#include "pdf_check/crop_marks.h"
#include "pdf_check/rules.h"
#include "pdf_check/texts.h"

namespace pdf_check::rules {

namespace {

// Beyond this many findings of one kind on one page, the rest are counted.
constexpr std::size_t kMaxFindings = 10;
constexpr double kMarkCorridor = 0.5; // a mark lies within this of the trim line's extension
constexpr double kMarkClearance = 1.0; // and has paper this far either side of it
constexpr double kMarkMinLength = 2.0;
constexpr int kRegistrationLevel = 230; // of 255, in every separation

struct PixelRange {
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
};

class Raster {
public:
    explicit Raster(const InkMap &ink) : m_ink(ink), m_ppm(ink.pixelsPerMm) {}

    double ppm() const { return m_ppm; }
    double pixel() const { return 1 / m_ppm; }
    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < m_ink.width && r < m_ink.height; }
    bool inked(int c, int r) const { return inside(c, r) && m_ink.inked(c, r); }
    bool registration(int c, int r) const
    {
        const std::uint8_t *p = m_ink.pixel(c, r);
        return std::all_of(p, p + 4, [](std::uint8_t v) { return v >= kRegistrationLevel; });
    }

    // Columns and rows whose centres lie in [from, to] mm.
    PixelRange columns(double from, double to) const
    {
        return clamp({ int(std::ceil(from * m_ppm - 0.5)), int(std::floor(to * m_ppm - 0.5)) }, m_ink.width);
    }
    PixelRange rows(double from, double to) const
    {
        const double h = m_ink.height;
        return clamp({ int(std::ceil(h - 0.5 - to * m_ppm)), int(std::floor(h - 0.5 - from * m_ppm)) },
                     m_ink.height);
    }
    int column(double x) const { return int(std::floor(x * m_ppm)); }
    int row(double y) const { return m_ink.height - 1 - int(std::floor(y * m_ppm)); }
    double x(int c) const { return (c + 0.5) / m_ppm; }
    double y(int r) const { return (m_ink.height - r - 0.5) / m_ppm; }

    RectMm rect(int c0, int r0, int c1, int r1) const
    {
        return { std::min(c0, c1) / m_ppm, (m_ink.height - std::max(r0, r1) - 1) / m_ppm,
                 (std::max(c0, c1) + 1) / m_ppm, (m_ink.height - std::min(r0, r1)) / m_ppm };
    }

private:
    static PixelRange clamp(PixelRange r, int size)
    {
        return { std::max(r.first, 0), std::min(r.last, size - 1) };
    }

    const InkMap &m_ink;
    double m_ppm;
};

bool usable(const InkMap &ink)
{
    return ink.width > 0 && ink.height > 0 && ink.pixelsPerMm > 0
        && ink.size() >= std::size_t(ink.width) * ink.height * 4;
}

// One side of the trim as pixels: the positions along the trim line, and for
// each the first pixel inside it and the step outward.
struct Edge {
    Side side;
    PixelRange along;
    bool alongColumns; // positions are columns (top, bottom) or rows (left, right)
    int insideLine; // the column or row just inside the trim line
    int outward; // -1 or +1, in pixel index
};

std::vector<Edge> edges(const Raster &raster, const RectMm &trim)
{
    const PixelRange cols = raster.columns(trim.left, trim.right);
    const PixelRange rows = raster.rows(trim.bottom, trim.top);
    return {
        { Side::Left, rows, false, cols.first, -1 },
        { Side::Right, rows, false, cols.last, +1 },
        { Side::Top, cols, true, rows.first, -1 },
        { Side::Bottom, cols, true, rows.last, +1 },
    };
}

std::pair<int, int> at(const Edge &e, int position, int step)
{
    const int across = e.insideLine + e.outward * step;
    return e.alongColumns ? std::pair { position, across } : std::pair { across, position };
}

// The pixels wholly inside the BleedBox: a crop mark begins at its edge, and
// the pixel it shares with the box is the mark's. Without a BleedBox of its
// own the page's would be the whole page, marks and slug included: the trim
// stands for it.
std::pair<PixelRange, PixelRange> insideBleed(const Raster &raster, const PageBoxes &b)
{
    const bool given = b.bleedSource == BoxSource::Own || b.bleedSource == BoxSource::Inherited;
    const RectMm &box = given ? b.bleed : b.trim;
    const double px = raster.pixel();
    return { raster.columns(box.left + px, box.right - px), raster.rows(box.bottom + px, box.top - px) };
}

// The rest of a kind on a side, past those listed one by one.
Finding more(FindingKind kind, Side side, std::size_t count)
{
    Finding f;
    f.kind = kind;
    f.side = side;
    f.count = int(count);
    f.rest = true;
    return f;
}

// Where each of the eight crop marks belongs: along the trim line it
// extends, from the trim corner out to the page edge.
struct MarkLine {
    Side vertical, horizontal; // the corner
    bool alongX; // the mark runs along x (a horizontal mark)
    double line; // the trim line it extends: y for horizontal marks
    double from; // the trim corner, along the mark
    int direction; // outward along the mark, in mm
    double limit; // the page edge it runs to
};

std::array<MarkLine, 8> markLines(const RectMm &t, const RectMm &page)
{
    // clang-format off
    return { {
        { Side::Top,    Side::Left,  true,  t.top,    t.left,   -1, page.left },
        { Side::Top,    Side::Left,  false, t.left,   t.top,    +1, page.top },
        { Side::Top,    Side::Right, true,  t.top,    t.right,  +1, page.right },
        { Side::Top,    Side::Right, false, t.right,  t.top,    +1, page.top },
        { Side::Bottom, Side::Left,  true,  t.bottom, t.left,   -1, page.left },
        { Side::Bottom, Side::Left,  false, t.left,   t.bottom, -1, page.bottom },
        { Side::Bottom, Side::Right, true,  t.bottom, t.right,  +1, page.right },
        { Side::Bottom, Side::Right, false, t.right,  t.bottom, -1, page.bottom },
    } };
    // clang-format on
}

Finding markFinding(FindingKind kind, const MarkLine &m)
{
    Finding f;
    f.kind = kind;
    f.corner = Corner { m.vertical, m.horizontal, m.alongX };
    return f;
}

// The corridor of a mark found from gap to end, in mm from the trim corner.
RectMm markPlace(const MarkLine &m, double gap, double end)
{
    const double near = m.from + m.direction * gap, far = m.from + m.direction * end;
    return m.alongX
        ? RectMm { std::min(near, far), m.line - kMarkCorridor, std::max(near, far), m.line + kMarkCorridor }
        : RectMm { m.line - kMarkCorridor, std::min(near, far), m.line + kMarkCorridor, std::max(near, far) };
}

// With no mark there is no distance to name.
Finding marksSummary(int found, double smallestGap)
{
    Finding f;
    f.kind = FindingKind::MarksFound;
    f.fault = false;
    f.count = found;
    if (found)
        f.length = smallestGap;
    return f;
}

// The trim's own outline in hairlines, as LaTeX's crop package draws its
// frame: each side's line inked along nearly all its length, with paper a
// clearance away on both sides of it, which artwork ending at the trim has
// not.
bool outlined(const Raster &raster, const RectMm &t)
{
    const double px = raster.pixel();
    const int corridor = int(std::floor(kMarkCorridor * raster.ppm()));
    const struct {
        bool alongX;
        double line, from, to;
    } sides[] = { { true, t.top, t.left, t.right },
                  { true, t.bottom, t.left, t.right },
                  { false, t.left, t.bottom, t.top },
                  { false, t.right, t.bottom, t.top } };
    for (const auto &side : sides) {
        const int steps = int((side.to - side.from) / px);
        if (steps <= 0)
            return false;
        int lined = 0;
        for (int i = 0; i < steps; ++i) {
            const double along = side.from + (i + 0.5) * px;
            auto inkedAt = [&](double across) {
                return side.alongX ? raster.inked(raster.column(along), raster.row(across))
                                   : raster.inked(raster.column(across), raster.row(along));
            };
            bool on = false;
            for (int k = -corridor; k <= corridor && !on; ++k)
                on = inkedAt(side.line + k * px);
            if (on && !inkedAt(side.line - kMarkClearance) && !inkedAt(side.line + kMarkClearance))
                ++lined;
        }
        if (lined < steps * 9 / 10)
            return false;
    }
    return true;
}

} // namespace

std::vector<Finding> bleedArtworkRule(const PageBoxes &b, const InkMap &ink)
{
    std::vector<Finding> findings;
    if (!usable(ink))
        return findings;
    const Raster raster(ink);
    const int needed = int(std::ceil(bleedMm * raster.ppm()));
    const double enough = bleedMm - raster.pixel();

    for (const Edge &e : edges(raster, b.trim)) {
        struct Stretch {
            int first, last;
            double shortest;
        };
        std::vector<Stretch> stretches;
        for (int p = e.along.first; p <= e.along.last; ++p) {
            const auto [c, r] = at(e, p, 0);
            if (!raster.inked(c, r))
                continue;
            int run = 0;
            while (run < needed) {
                const auto [oc, or_] = at(e, p, run + 1);
                if (!raster.inked(oc, or_))
                    break;
                ++run;
            }
            const double continued = run * raster.pixel();
            if (continued >= enough)
                continue;
            if (!stretches.empty() && p - stretches.back().last <= 2) {
                stretches.back().last = p;
                stretches.back().shortest = std::min(stretches.back().shortest, continued);
            } else {
                stretches.push_back({ p, p, continued });
            }
        }
        std::size_t reported = 0;
        for (const Stretch &s : stretches) {
            if (s.last - s.first + 1 < 2)
                continue; // a lone pixel is the edge of a slanted shape, not a stretch
            if (++reported > kMaxFindings)
                continue;
            const double length = (s.last - s.first + 1) * raster.pixel();
            Finding f;
            f.kind = FindingKind::ArtworkShort;
            f.side = e.side;
            f.length = length;
            f.found = s.shortest;
            f.required = bleedMm;
            f.bound = Bound::AtLeast;
            const auto [c0, r0] = at(e, s.first, 0);
            const auto [c1, r1] = at(e, s.last, needed);
            f.where = raster.rect(c0, r0, c1, r1);
            findings.push_back(f);
        }
        if (reported > kMaxFindings)
            findings.push_back(more(FindingKind::ArtworkShort, e.side, reported - kMaxFindings));
    }
    return findings;
}

std::vector<Finding> unprintableBandsRule(const PageBoxes &b, const InkMap &ink, const Conditions &c)
{
    std::vector<Finding> findings;
    if (!usable(ink))
        return findings;
    const Raster raster(ink);
    const RectMm &t = b.trim;
    const double px = raster.pixel(), a = kSizeAllowance;
    // Top and bottom bands run the trim's width; the side bands lie between.
    const double topInner = t.top - c.bands.top + a, bottomInner = t.bottom + c.bands.bottom - a;
    const std::pair<Side, RectMm> strips[] = {
        { Side::Top, { t.left + px, topInner, t.right - px, t.top - px } },
        { Side::Bottom, { t.left + px, t.bottom + px, t.right - px, bottomInner } },
        { Side::Left, { t.left + px, bottomInner + px, t.left + c.bands.left - a, topInner - px } },
        { Side::Right, { t.right - c.bands.right + a, bottomInner + px, t.right - px, topInner - px } },
    };

    for (const auto &[side, strip] : strips) {
        const PixelRange cols = raster.columns(strip.left, strip.right);
        const PixelRange rows = raster.rows(strip.bottom, strip.top);
        if (cols.empty() || rows.empty())
            continue;
        const int w = cols.last - cols.first + 1, h = rows.last - rows.first + 1;
        std::vector<std::uint8_t> ink(std::size_t(w) * h);
        for (int r = 0; r < h; ++r)
            for (int col = 0; col < w; ++col)
                ink[std::size_t(r) * w + col] = raster.inked(cols.first + col, rows.first + r);

        struct Blob {
            int pixels = 0;
            int c0, r0, c1, r1;
        };
        std::vector<Blob> blobs;
        std::vector<int> stack;
        for (int start = 0; start < w * h; ++start) {
            if (!ink[start])
                continue;
            Blob blob { 0, w, h, -1, -1 };
            ink[start] = 0;
            stack.assign(1, start);
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int col = i % w, r = i / w;
                ++blob.pixels;
                blob.c0 = std::min(blob.c0, col);
                blob.c1 = std::max(blob.c1, col);
                blob.r0 = std::min(blob.r0, r);
                blob.r1 = std::max(blob.r1, r);
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int nc = col + dc, nr = r + dr;
                        if (nc < 0 || nr < 0 || nc >= w || nr >= h)
                            continue;
                        const int n = nr * w + nc;
                        if (ink[n]) {
                            ink[n] = 0;
                            stack.push_back(n);
                        }
                    }
            }
            blobs.push_back(blob);
        }
        std::sort(blobs.begin(), blobs.end(), [](const Blob &x, const Blob &y) { return x.pixels > y.pixels; });
        for (std::size_t i = 0; i < blobs.size() && i < kMaxFindings; ++i) {
            const Blob &blob = blobs[i];
            Finding f;
            f.kind = FindingKind::InkInBand;
            f.side = side;
            f.areaMm2 = blob.pixels * px * px;
            f.where = raster.rect(cols.first + blob.c0, rows.first + blob.r0, cols.first + blob.c1,
                                  rows.first + blob.r1);
            findings.push_back(f);
        }
        if (blobs.size() > kMaxFindings)
            findings.push_back(more(FindingKind::InkInBand, side, blobs.size() - kMaxFindings));
    }
    return findings;
}

std::vector<Finding> printableFieldRule(const PageBoxes &b, const InkMap &ink, const Conditions &c)
{
    std::vector<Finding> findings;
    if (!usable(ink) || c.widthFigure <= 0)
        return findings;
    const Raster raster(ink);
    const double px = raster.pixel();
    const RectMm &t = b.trim;
    const layout_rules::Sides bands = c.bandsShown ? c.bands : layout_rules::Sides {};
    const PixelRange cols = raster.columns(t.left + std::max<double>(bands.left, px),
                                           t.right - std::max<double>(bands.right, px));
    const PixelRange rows = raster.rows(t.bottom + std::max<double>(bands.bottom, px),
                                        t.top - std::max<double>(bands.top, px));
    if (cols.empty() || rows.empty())
        return findings;
    // The first and the last inked row, then each row between from both
    // ends only as far as the bounds found so far: the rule runs on every
    // page of a file, and most of a page lies inside the bounds.
    auto rowInked = [&](int r) {
        for (int col = cols.first; col <= cols.last; ++col)
            if (raster.inked(col, r))
                return true;
        return false;
    };
    int r0 = rows.first, r1 = rows.last;
    while (r0 <= rows.last && !rowInked(r0))
        ++r0;
    while (r1 > r0 && !rowInked(r1))
        --r1;
    int c0 = cols.last + 1, c1 = cols.first - 1;
    for (int r = r0; r <= r1; ++r) {
        for (int col = cols.first; col < c0; ++col)
            if (raster.inked(col, r)) {
                c0 = col;
                break;
            }
        for (int col = cols.last; col > c1; --col)
            if (raster.inked(col, r)) {
                c1 = col;
                break;
            }
    }
    if (c1 < c0)
        return findings;
    const RectMm printed = raster.rect(c0, r0, c1, r1);
    const std::pair<double, int> extents[] = { { printed.width(), c.widthFigure },
                                               { printed.height(), c.heightFigure } };
    for (int i = 0; i < 2; ++i) {
        const auto [found, figure] = extents[i];
        if (found <= figure + kSizeAllowance)
            continue;
        Finding f;
        f.kind = i == 0 ? FindingKind::InkWidth : FindingKind::InkHeight;
        f.found = found;
        f.required = figure;
        f.bound = Bound::AtMost;
        f.where = printed;
        findings.push_back(f);
    }
    return findings;
}

CropMarks cropMarksRule(const PageBoxes &b, const InkMap &ink)
{
    CropMarks result;
    if (!usable(ink))
        return result;
    // Without a trim of its own the marks are looked for by their pattern,
    // and judged against the trim they give.
    result.searched = b.trimSource == BoxSource::Missing || b.trimSource == BoxSource::Invalid;
    if (result.searched)
        if (const std::optional<RectMm> marked = trimFromMarks(ink, pageArea(b))) {
            PageBoxes withTrim = b;
            withTrim.trim = *marked;
            withTrim.trimSource = BoxSource::Own;
            result = cropMarksRule(withTrim, ink);
            Finding told;
            told.fault = false;
            told.kind = FindingKind::TrimFromMarks;
            told.size = SizeMm { marked->width(), marked->height() };
            result.findings.insert(result.findings.begin() + 1, told);
            result.searched = true;
            result.marked = marked;
            return result;
        }
    const Raster raster(ink);
    const double px = raster.pixel();
    int found = 0;
    double smallestGap = 1e9;
    for (const MarkLine &m : markLines(b.trim, pageArea(b))) {
        // Pixel of a point given along the mark and across it.
        auto pixel = [&](double along, double across) {
            return m.alongX ? std::pair { raster.column(along), raster.row(across) }
                            : std::pair { raster.column(across), raster.row(along) };
        };
        const int steps = int(std::floor(std::abs(m.limit - m.from) * raster.ppm()));
        const int corridor = int(std::floor(kMarkCorridor * raster.ppm()));
        // A mark pixel is ink with paper at the clearance on both sides, as a
        // hairline in the margin has and artwork running past the trim has
        // not; ink in the registration colour is a mark wherever it lies.
        auto markAt = [&](int step) {
            const double along = m.from + m.direction * (step + 0.5) * px;
            for (int k = -corridor; k <= corridor; ++k) {
                const double across = m.line + k * px;
                const auto [c, r] = pixel(along, across);
                if (!raster.inked(c, r))
                    continue;
                if (raster.registration(c, r))
                    return true;
                const auto [c1, r1] = pixel(along, m.line - kMarkClearance);
                const auto [c2, r2] = pixel(along, m.line + kMarkClearance);
                if (!raster.inked(c1, r1) && !raster.inked(c2, r2))
                    return true;
            }
            return false;
        };
        // The first run of mark pixels long enough to be a mark, across
        // gaps of one pixel.
        int start = -1, end = -1;
        for (int step = 0; step < steps && start < 0;) {
            if (!markAt(step)) {
                ++step;
                continue;
            }
            int runEnd = step + 1;
            while (runEnd < steps && (markAt(runEnd) || (runEnd + 1 < steps && markAt(runEnd + 1))))
                ++runEnd;
            if ((runEnd - step) * px >= kMarkMinLength) {
                start = step;
                end = runEnd;
            }
            step = runEnd;
        }
        if (start < 0) {
            result.findings.push_back(markFinding(FindingKind::MarkMissing, m));
            continue;
        }
        ++found;
        const double gap = start * px;
        smallestGap = std::min(smallestGap, gap);
        const RectMm where = markPlace(m, gap, end * px);
        result.marks.push_back(where);
        if (gap < kMarkGap - px) {
            Finding f = markFinding(FindingKind::MarkTooClose, m);
            f.found = gap;
            f.required = kMarkGap;
            f.bound = Bound::AtLeast;
            f.where = where;
            result.findings.push_back(f);
        }
    }
    // An outline of the trim stands for all eight, without a gap to name.
    if (found == 0 && outlined(raster, b.trim)) {
        Finding frame = marksSummary(8, 0);
        frame.length.reset();
        result.findings = { frame };
        const double c = kMarkCorridor;
        const RectMm &t = b.trim;
        result.marks = { { t.left, t.top - c, t.right, t.top + c },
                         { t.left, t.bottom - c, t.right, t.bottom + c },
                         { t.left - c, t.bottom, t.left + c, t.top },
                         { t.right - c, t.bottom, t.right + c, t.top } };
        return result;
    }
    result.findings.insert(result.findings.begin(), marksSummary(found, smallestGap));
    return result;
}

std::vector<Finding> emptyPageInformation(const PageBoxes &b, const InkMap &ink)
{
    if (!usable(ink) || !ink.incomplete.empty())
        return {};
    const Raster raster(ink);
    const auto [cols, rows] = insideBleed(raster, b);
    for (int r = rows.first; r <= rows.last; ++r)
        for (int col = cols.first; col <= cols.last; ++col)
            if (raster.inked(col, r))
                return {};
    Finding f;
    f.kind = FindingKind::PageEmpty;
    f.fault = false;
    return { f };
}

Finding totalInkAdvice(const PageBoxes &b, const InkMap &ink, const std::vector<RectMm> &marks,
                       const Conditions &c)
{
    Finding f;
    f.fault = false;
    f.kind = FindingKind::TotalInk;
    f.magazine = c.isMagazine();
    f.required = c.totalInkReference;
    f.bound = Bound::Reference;
    f.unit = Unit::Percent;
    if (!usable(ink))
        return f;
    const Raster raster(ink);
    const auto [cols, rows] = insideBleed(raster, b);
    if (cols.empty() || rows.empty()) {
        f.found = 0;
        return f;
    }
    const int w = cols.last - cols.first + 1, h = rows.last - rows.first + 1;
    // A page narrower than the square is measured across what it has.
    const int side = std::max(1, int(std::lround(kTotalInkSquareMm * raster.ppm())));
    const int sw = std::min(side, w), sh = std::min(side, h);
    // InkMap::percent in arithmetic the compiler can do on many pixels at
    // once, where a table's look-ups go one by one.
    constexpr auto pc = [](std::uint32_t v) { return (v * 100 + 127) / 255; };
    static_assert([pc] {
        for (int v = 0; v < 256; ++v)
            if (int(pc(std::uint32_t(v))) != InkMap::percent(std::uint8_t(v)))
                return false;
        return true;
    }());
    // The marks' pixels, column ranges by row, count as paper.
    struct MarkPixels {
        PixelRange cols, rows;
    };
    std::vector<MarkPixels> markPixels;
    for (const RectMm &m : marks) {
        const PixelRange mc = raster.columns(m.left, m.right);
        const MarkPixels mp { { std::max(mc.first, cols.first), std::min(mc.last, cols.last) },
                              raster.rows(m.bottom, m.top) };
        if (!mp.cols.empty() && !mp.rows.empty())
            markPixels.push_back(mp);
    }
    // The last sh rows' totals, and each column's sum over them: a square's
    // sum is then a sliding sum along the row of column sums. The rows start
    // as paper, so that the first sh need no case of their own.
    std::vector<std::uint16_t> window(std::size_t(sh) * w, 0);
    std::vector<std::int32_t> columnSums(w, 0); // 400 % × the square's side at most
    std::int64_t best = -1;
    int bestC = 0, bestR = 0;
    for (int i = 0; i < h; ++i) {
        const int r = rows.first + i;
        std::uint16_t *totals = window.data() + std::size_t(i % sh) * w;
        std::int32_t *sums = columnSums.data();
        const std::uint8_t *p = ink.pixel(cols.first, r);
        for (int k = 0; k < w; ++k) {
            const std::uint8_t *q = p + std::size_t(k) * 4;
            const std::uint16_t t = std::uint16_t(pc(q[0]) + pc(q[1]) + pc(q[2]) + pc(q[3]));
            sums[k] += std::int32_t(t) - totals[k];
            totals[k] = t;
        }
        for (const MarkPixels &mp : markPixels)
            if (r >= mp.rows.first && r <= mp.rows.last)
                for (int k = mp.cols.first - cols.first; k <= mp.cols.last - cols.first; ++k) {
                    sums[k] -= totals[k];
                    totals[k] = 0;
                }
        if (i + 1 < sh)
            continue;
        std::int64_t sum = 0;
        for (int k = 0; k < sw; ++k)
            sum += sums[k];
        std::int64_t rowBest = sum;
        int rowBestC = 0;
        for (int k = sw; k < w; ++k) {
            sum += sums[k] - sums[k - sw];
            if (sum > rowBest) {
                rowBest = sum;
                rowBestC = k + 1 - sw;
            }
        }
        if (rowBest > best) {
            best = rowBest;
            bestC = cols.first + rowBestC;
            bestR = r + 1 - sh;
        }
    }
    f.found = double(best) / (double(sw) * sh);
    f.where = raster.rect(bestC, bestR, bestC + sw - 1, bestR + sh - 1);
    return f;
}

} // namespace pdf_check::rules
