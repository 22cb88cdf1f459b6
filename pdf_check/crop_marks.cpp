// A mark is a hairline with paper on both sides that begins at a page edge
// (or a little inside it) and runs inward at least the shortest mark's
// length; artwork running to the edge has no paper beside it. Each side edge
// then holds a line for the trim's top and one for its bottom, and the other
// side edge the same lines; likewise the top and bottom edges for the left
// and right trim lines. LaTeX's crop package draws its marks short of the
// edge: the corners' short lines (cam), or the trim's own outline (frame).
// Where no mark starts at the edge, the first ink met from it counts when
// it is a hairline that stops outside the trim it gives or runs along its
// whole side.

#include "pdf_check/crop_marks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf_check/rules.h"

namespace pdf_check {

namespace {

constexpr double kEdgeReach = 3.0; // a mark may stop this short of the page edge
constexpr double kClearance = 1.0; // paper this far either side of a mark
constexpr double kMaxThickness = 0.5;
constexpr double kMinLength = 2.0;
constexpr int kRegistrationLevel = 230;

// A mark found: its centre across, in mm, and where it runs along.
struct Line {
    double at, from, to;
};

class Scan {
public:
    Scan(const InkMap &ink, const RectMm &page) : m_ink(ink), m_ppm(ink.pixelsPerMm)
    {
        m_c0 = std::max(0, int(std::floor(page.left * m_ppm)));
        m_c1 = std::min(ink.width - 1, int(std::ceil(page.right * m_ppm)) - 1);
        m_r0 = std::max(0, ink.height - int(std::ceil(page.top * m_ppm)));
        m_r1 = std::min(ink.height - 1, ink.height - 1 - int(std::floor(page.bottom * m_ppm)));
    }

    // The marks that start at one edge: along rows from the left (+1) or
    // right (-1) edge when horizontal, along columns from the top (+1) or
    // bottom (-1) edge when not; anywhere from it when anywhere.
    std::vector<Line> lines(bool horizontal, int direction, bool anywhere = false) const
    {
        const int clearance = std::max(1, int(std::lround(kClearance * m_ppm)));
        const int span = (horizontal ? m_c1 - m_c0 : m_r1 - m_r0) + 1;
        const int reach = anywhere ? span : int(std::lround(kEdgeReach * m_ppm));
        const int length = int(std::ceil(kMinLength * m_ppm));
        const int acrossFirst = horizontal ? m_r0 : m_c0, acrossLast = horizontal ? m_r1 : m_c1;
        const int alongFirst = horizontal ? m_c0 : m_r0, alongLast = horizontal ? m_c1 : m_r1;
        const int start = direction > 0 ? alongFirst : alongLast;
        const int thickest = std::max(2, int(std::ceil(kMaxThickness * m_ppm)) + 1);
        auto hairline = [&](int along, int across) {
            const int c = horizontal ? along : across, r = horizontal ? across : along;
            if (!inked(c, r))
                return false;
            if (registration(c, r))
                return true;
            return horizontal ? !inked(c, r - clearance) && !inked(c, r + clearance)
                              : !inked(c - clearance, r) && !inked(c + clearance, r);
        };
        std::vector<int> marked;
        std::vector<std::pair<int, int>> runs;
        for (int across = acrossFirst; across <= acrossLast; ++across) {
            int step = 0;
            // Anywhere, the first ink met must be the hairline itself.
            while (step <= reach && step < span
                   && (anywhere ? !inked(horizontal ? start + direction * step : across,
                                         horizontal ? across : start + direction * step)
                                : !hairline(start + direction * step, across)))
                ++step;
            // Where an outline's sides meet, its line has ink beside it for
            // the clearance; past that it is a hairline.
            for (int beside = anywhere ? clearance + thickest : 0;
                 beside > 0 && step < span && !hairline(start + direction * step, across); --beside)
                ++step;
            if (step > reach || step >= span || !hairline(start + direction * step, across))
                continue;
            int run = step;
            while (run + 1 < span
                   && (hairline(start + direction * (run + 1), across)
                       || (run + 2 < span && hairline(start + direction * (run + 2), across))))
                ++run;
            if (run - step + 1 >= length) {
                marked.push_back(across);
                runs.push_back({ step, run });
            }
        }
        // Neighbouring rows or columns are one line; too thick is no hairline.
        std::vector<Line> centres;
        // From a pixel index along, the mm of the page it starts at.
        auto along = [&](int step) {
            const int index = start + direction * step;
            return horizontal ? index / m_ppm : (m_ink.height - index) / m_ppm;
        };
        for (std::size_t i = 0; i < marked.size();) {
            std::size_t j = i;
            while (j + 1 < marked.size() && marked[j + 1] == marked[j] + 1)
                ++j;
            if (marked[j] - marked[i] + 1 <= thickest) {
                const double middle = (marked[i] + marked[j] + 1) / 2.0;
                const double a = along(runs[i].first), b = along(runs[i].second);
                centres.push_back({ horizontal ? (m_ink.height - middle) / m_ppm : middle / m_ppm, std::min(a, b),
                                    std::max(a, b) });
            }
            i = j + 1;
        }
        return centres;
    }

private:
    bool inked(int c, int r) const
    {
        return c >= 0 && r >= 0 && c < m_ink.width && r < m_ink.height && m_ink.inked(c, r);
    }
    bool registration(int c, int r) const
    {
        const std::uint8_t *p = m_ink.pixel(c, r);
        return std::all_of(p, p + 4, [](std::uint8_t v) { return v >= kRegistrationLevel; });
    }

    const InkMap &m_ink;
    double m_ppm;
    int m_c0 = 0, m_c1 = -1, m_r0 = 0, m_r1 = -1;
};

// The lines both edges hold, each within the allowance of one on the other.
std::vector<double> agreed(const std::vector<Line> &one, const std::vector<Line> &other)
{
    std::vector<double> both;
    for (const Line &a : one)
        for (const Line &b : other)
            if (std::abs(a.at - b.at) <= rules::kSizeAllowance)
                both.push_back((a.at + b.at) / 2);
    std::sort(both.begin(), both.end());
    return both;
}

std::optional<RectMm> trimOf(const std::vector<double> &ys, const std::vector<double> &xs)
{
    if (ys.size() != 2 || xs.size() != 2)
        return std::nullopt;
    const RectMm trim { xs[0], ys[0], xs[1], ys[1] };
    if (trim.width() < 2 * kMinLength || trim.height() < 2 * kMinLength)
        return std::nullopt;
    return trim;
}

// A line met anywhere from the edge that belongs to the trim: one on the
// trim line, stopping outside the trim (a corner's short line) or running
// along the whole side (the outline).
bool belongs(const Line &l, double at, double low, double high)
{
    const double a = rules::kSizeAllowance, corner = kClearance + kMaxThickness + a;
    if (std::abs(l.at - at) > a)
        return false;
    return l.to <= low + a || l.from >= high - a || (l.from <= low + corner && l.to >= high - corner);
}

// The outermost lines both edges hold, when every line of the edges that
// lies on them belongs to the trim they give.
std::optional<RectMm> trimAnywhere(const Scan &scan)
{
    const std::vector<Line> left = scan.lines(true, +1, true), right = scan.lines(true, -1, true);
    const std::vector<Line> top = scan.lines(false, +1, true), bottom = scan.lines(false, -1, true);
    std::vector<double> ys = agreed(left, right), xs = agreed(top, bottom);
    if (ys.size() < 2 || xs.size() < 2)
        return std::nullopt;
    ys = { ys.front(), ys.back() };
    xs = { xs.front(), xs.back() };
    const std::optional<RectMm> trim = trimOf(ys, xs);
    if (!trim)
        return std::nullopt;
    for (const auto *lines : { &left, &right })
        for (const Line &l : *lines)
            for (double y : ys)
                if (std::abs(l.at - y) <= rules::kSizeAllowance && !belongs(l, y, trim->left, trim->right))
                    return std::nullopt;
    for (const auto *lines : { &top, &bottom })
        for (const Line &l : *lines)
            for (double x : xs)
                if (std::abs(l.at - x) <= rules::kSizeAllowance && !belongs(l, x, trim->bottom, trim->top))
                    return std::nullopt;
    return trim;
}

} // namespace

std::optional<RectMm> trimFromMarks(const InkMap &ink, const RectMm &page)
{
    if (ink.width <= 0 || ink.height <= 0 || ink.pixelsPerMm <= 0
        || ink.size() < std::size_t(ink.width) * ink.height * 4)
        return std::nullopt;
    const Scan scan(ink, page);
    const std::vector<double> ys = agreed(scan.lines(true, +1), scan.lines(true, -1));
    const std::vector<double> xs = agreed(scan.lines(false, +1), scan.lines(false, -1));
    if (const std::optional<RectMm> trim = trimOf(ys, xs))
        return trim;
    // No marks from the edges at all: those drawn short of them.
    if (ys.empty() && xs.empty())
        return trimAnywhere(scan);
    return std::nullopt;
}

} // namespace pdf_check
