#include "pdf_check/plates.h"

#include <algorithm>
#include <cmath>

#include "pdf_check/page_limits.h"

namespace pdf_check {

namespace {

class Reader {
public:
    explicit Reader(const std::string &bytes) : m_bytes(bytes) {}
    bool has(std::size_t n) const { return m_at <= m_bytes.size() && m_bytes.size() - m_at >= n; }
    std::uint32_t number(int size)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < size; ++i)
            v = v << 8 | std::uint8_t(m_bytes[m_at++]);
        return v;
    }
    bool skip(std::size_t n)
    {
        if (!has(n))
            return false;
        m_at += n;
        return true;
    }
    std::size_t at() const { return m_at; }
    const char *here() const { return m_bytes.data() + m_at; }

private:
    const std::string &m_bytes;
    std::size_t m_at = 0;
};

// Ghostscript's names for its spot channels: Pascal strings one after the
// other.
std::vector<std::string> pascalStrings(const char *data, std::size_t size)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = std::uint8_t(data[at++]);
        if (length > size - at)
            break;
        names.emplace_back(data + at, length);
        at += length;
    }
    return names;
}

} // namespace

bool readPsdPlates(const std::string &bytes, Plates *plates)
{
    constexpr std::uint32_t kSignature = 0x38425053; // "8BPS"
    constexpr std::uint32_t kResource = 0x3842494d; // "8BIM"
    constexpr int kChannelNames = 1006, kDisplayInfo = 1007;
    constexpr int kCmykMode = 4;
    Reader r(bytes);
    if (!r.has(26) || r.number(4) != kSignature || r.number(2) != 1 || !r.skip(6))
        return false;
    const int channels = int(r.number(2));
    const std::uint32_t height = r.number(4), width = r.number(4);
    if (r.number(2) != 8 || r.number(2) != kCmykMode || channels < 4 || width == 0 || height == 0
        || std::int64_t(width) * height > kMaxPixels)
        return false;
    if (!r.has(4) || !r.skip(r.number(4))) // colour mode data
        return false;
    if (!r.has(4))
        return false;
    const std::uint32_t resourcesSize = r.number(4);
    if (!r.has(resourcesSize))
        return false;
    const std::size_t resourcesEnd = r.at() + resourcesSize;
    std::vector<std::string> spotNames;
    std::vector<std::array<double, 4>> spotLooks;
    while (r.at() + 12 <= resourcesEnd) {
        if (r.number(4) != kResource)
            return false;
        const int id = int(r.number(2));
        const std::size_t nameLength = std::uint8_t(*r.here());
        if (!r.skip((nameLength + 2) & ~std::size_t(1)) || !r.has(4))
            return false;
        const std::uint32_t size = r.number(4);
        if (!r.has(size) || r.at() + size > resourcesEnd)
            return false;
        if (id == kChannelNames) {
            spotNames = pascalStrings(r.here(), size);
        } else if (id == kDisplayInfo) {
            // Per spot: a colour space (2 for CMYK), four inverted 16-bit
            // components, an opacity and a kind.
            const std::string infoBytes(r.here(), size);
            Reader info(infoBytes);
            while (info.has(14)) {
                const std::uint32_t space = info.number(2);
                std::array<double, 4> look {};
                for (double &v : look)
                    v = 1 - info.number(2) / 65535.0;
                info.skip(4);
                spotLooks.push_back(space == 2 ? look : std::array<double, 4> { 0, 0, 0, 0.6 });
            }
        }
        r.skip((size + 1) & ~std::uint32_t(1));
    }
    if (!r.skip(resourcesEnd - r.at()) || !r.has(4) || !r.skip(r.number(4))) // layers
        return false;
    if (!r.has(2) || r.number(2) != 0) // raw image data only
        return false;
    const std::size_t plane = std::size_t(width) * height;
    if (!r.has(plane * std::size_t(channels)))
        return false;
    static const char *const kProcess[4] = { "C", "M", "Y", "K" };
    plates->width = int(width);
    plates->height = int(height);
    plates->plates.clear();
    for (int c = 0; c < channels; ++c) {
        Plate p;
        if (c < 4) {
            p.name = kProcess[c];
            p.look[std::size_t(c)] = 1;
        } else {
            const std::size_t spot = std::size_t(c - 4);
            p.name = spot < spotNames.size() ? spotNames[spot] : "Spot " + std::to_string(spot + 1);
            p.look = spot < spotLooks.size() ? spotLooks[spot] : std::array<double, 4> { 0, 0, 0, 0.6 };
        }
        // Stored as Photoshop keeps CMYK: 255 is paper.
        const auto *in = reinterpret_cast<const std::uint8_t *>(r.here());
        p.ink.resize(plane);
        std::transform(in, in + plane, p.ink.begin(), [](std::uint8_t v) { return std::uint8_t(255 - v); });
        r.skip(plane);
        plates->plates.push_back(std::move(p));
    }
    // Ghostscript's order of the spots follows its own tables, not the page:
    // by name, the same page lists them the same way every time.
    std::stable_sort(plates->plates.begin() + 4, plates->plates.end(),
                     [](const Plate &a, const Plate &b) { return a.name < b.name; });
    return true;
}

RgbImage compositePlates(const Plates &plates, const std::vector<std::string> &shown)
{
    RgbImage image;
    image.width = plates.width;
    image.height = plates.height;
    image.pixelsPerMm = plates.pixelsPerMm;
    const std::size_t count = std::size_t(plates.width) * std::size_t(plates.height);
    // Each plate's ink takes away the light its look absorbs: red for cyan,
    // green for magenta, blue for yellow, all of it for black. A pixel at a
    // time, so that a large page needs no more than its picture.
    struct Shown {
        const Plate *plate;
        std::array<std::array<float, 3>, 256> kept;
    };
    std::vector<Shown> shownPlates;
    for (const Plate &p : plates.plates) {
        if (std::find(shown.begin(), shown.end(), p.name) == shown.end() || p.ink.size() != count)
            continue;
        const double k = p.look[3];
        const double absorbs[3] = { 1 - (1 - p.look[0]) * (1 - k), 1 - (1 - p.look[1]) * (1 - k),
                                    1 - (1 - p.look[2]) * (1 - k) };
        Shown s { &p, {} };
        for (int v = 0; v < 256; ++v)
            for (int ch = 0; ch < 3; ++ch)
                s.kept[std::size_t(v)][std::size_t(ch)] = float(1 - absorbs[ch] * v / 255.0);
        shownPlates.push_back(s);
    }
    image.rgb.resize(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        float light[3] = { 1, 1, 1 };
        for (const Shown &s : shownPlates)
            for (int ch = 0; ch < 3; ++ch)
                light[ch] *= s.kept[s.plate->ink[i]][std::size_t(ch)];
        for (int ch = 0; ch < 3; ++ch)
            image.rgb[i * 3 + std::size_t(ch)] = std::uint8_t(std::lround(light[ch] * 255));
    }
    return image;
}

RgbImage inkMapImage(const InkMap &ink, int reference)
{
    RgbImage image;
    image.width = ink.width;
    image.height = ink.height;
    image.pixelsPerMm = ink.pixelsPerMm;
    const int w = ink.width, h = ink.height;
    if (w <= 0 || h <= 0)
        return image;
    const int side = std::max(1, int(std::lround(kInkMeanSideMm * ink.pixelsPerMm)));
    const int bw = std::min(side, w), bh = std::min(side, h);
    const int cols = w - bw + 1, rows = h - bh + 1;
    const std::uint64_t limit = std::uint64_t(reference) * std::uint64_t(bw) * std::uint64_t(bh);

    // Which squares, by their top left pixel, are above the reference: a
    // running sum down each column, then along the row.
    std::vector<std::uint8_t> above(std::size_t(cols) * std::size_t(rows), 0);
    std::vector<std::uint32_t> column(std::size_t(w), 0);
    auto addRow = [&](int y, int sign) {
        for (int x = 0; x < w; ++x)
            column[std::size_t(x)] += std::uint32_t(sign * ink.totalInk(x, y));
    };
    for (int y = 0; y < bh - 1; ++y)
        addRow(y, 1);
    for (int top = 0; top < rows; ++top) {
        addRow(top + bh - 1, 1);
        std::uint64_t sum = 0;
        for (int x = 0; x < bw; ++x)
            sum += column[std::size_t(x)];
        for (int left = 0;; ++left) {
            above[std::size_t(top) * std::size_t(cols) + std::size_t(left)] = sum > limit;
            if (left + 1 >= cols)
                break;
            sum += column[std::size_t(left + bw)];
            sum -= column[std::size_t(left)];
        }
        addRow(top, -1);
    }

    // A pixel is shaded when a square above the reference covers it: along
    // each row, then down each column, the nearest such square before it.
    std::vector<std::uint8_t> across(std::size_t(w) * std::size_t(rows), 0);
    for (int y = 0; y < rows; ++y) {
        int last = -1 << 30;
        for (int x = 0; x < w; ++x) {
            if (x < cols && above[std::size_t(y) * std::size_t(cols) + std::size_t(x)])
                last = x;
            across[std::size_t(y) * std::size_t(w) + std::size_t(x)] = x - last < bw;
        }
    }
    std::vector<int> lastRow(std::size_t(w), -1 << 30);
    image.rgb.resize(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (y < rows && across[std::size_t(y) * std::size_t(w) + std::size_t(x)])
                lastRow[std::size_t(x)] = y;
            const std::uint8_t *p = ink.pixel(x, y);
            const double k = 1 - p[3] / 255.0;
            const double lum = 0.299 * (1 - p[0] / 255.0) * k + 0.587 * (1 - p[1] / 255.0) * k
                + 0.114 * (1 - p[2] / 255.0) * k;
            const int grey = int(std::lround(lum * 255));
            std::uint8_t *out = &image.rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
            if (y - lastRow[std::size_t(x)] < bh) {
                // Half the shade over the grey: what lies under it still reads.
                for (int ch = 0; ch < 3; ++ch)
                    out[ch] = std::uint8_t((kInkMapShade[ch] + grey) / 2);
            } else {
                out[0] = out[1] = out[2] = std::uint8_t(grey);
            }
        }
    }
    return image;
}

} // namespace pdf_check
