// A mark is a hairline with paper on both sides that begins at a page edge
// (or a little inside it) and runs inward at least the shortest mark's
// length; artwork running to the edge has no paper beside it. Each side edge
// then holds a line for the trim's top and one for its bottom, and the other
// side edge the same lines; likewise the top and bottom edges for the left
// and right trim lines.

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

class Scan {
public:
    Scan(const InkMap &ink, const RectMm &page) : m_ink(ink), m_ppm(ink.pixelsPerMm)
    {
        m_c0 = std::max(0, int(std::floor(page.left * m_ppm)));
        m_c1 = std::min(ink.width - 1, int(std::ceil(page.right * m_ppm)) - 1);
        m_r0 = std::max(0, ink.height - int(std::ceil(page.top * m_ppm)));
        m_r1 = std::min(ink.height - 1, ink.height - 1 - int(std::floor(page.bottom * m_ppm)));
    }

    // The centres, in mm across, of the marks that start at one edge: along
    // rows from the left (+1) or right (-1) edge when horizontal, along
    // columns from the top (+1) or bottom (-1) edge when not.
    std::vector<double> lines(bool horizontal, int direction) const
    {
        const int clearance = std::max(1, int(std::lround(kClearance * m_ppm)));
        const int reach = int(std::lround(kEdgeReach * m_ppm));
        const int length = int(std::ceil(kMinLength * m_ppm));
        const int acrossFirst = horizontal ? m_r0 : m_c0, acrossLast = horizontal ? m_r1 : m_c1;
        const int alongFirst = horizontal ? m_c0 : m_r0, alongLast = horizontal ? m_c1 : m_r1;
        const int start = direction > 0 ? alongFirst : alongLast;
        const int span = alongLast - alongFirst + 1;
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
        for (int across = acrossFirst; across <= acrossLast; ++across) {
            int step = 0;
            while (step <= reach && step < span && !hairline(start + direction * step, across))
                ++step;
            if (step > reach || step >= span)
                continue;
            int run = step;
            while (run + 1 < span
                   && (hairline(start + direction * (run + 1), across)
                       || (run + 2 < span && hairline(start + direction * (run + 2), across))))
                ++run;
            if (run - step + 1 >= length)
                marked.push_back(across);
        }
        // Neighbouring rows or columns are one line; too thick is no hairline.
        std::vector<double> centres;
        const int thickest = std::max(2, int(std::ceil(kMaxThickness * m_ppm)) + 1);
        for (std::size_t i = 0; i < marked.size();) {
            std::size_t j = i;
            while (j + 1 < marked.size() && marked[j + 1] == marked[j] + 1)
                ++j;
            if (marked[j] - marked[i] + 1 <= thickest) {
                const double middle = (marked[i] + marked[j] + 1) / 2.0;
                centres.push_back(horizontal ? (m_ink.height - middle) / m_ppm : middle / m_ppm);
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
std::vector<double> agreed(const std::vector<double> &one, const std::vector<double> &other)
{
    std::vector<double> both;
    for (double a : one)
        for (double b : other)
            if (std::abs(a - b) <= rules::kSizeAllowance)
                both.push_back((a + b) / 2);
    std::sort(both.begin(), both.end());
    return both;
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
    if (ys.size() != 2 || xs.size() != 2)
        return std::nullopt;
    const RectMm trim { xs[0], ys[0], xs[1], ys[1] };
    if (trim.width() < 2 * kMinLength || trim.height() < 2 * kMinLength)
        return std::nullopt;
    return trim;
}

} // namespace pdf_check
