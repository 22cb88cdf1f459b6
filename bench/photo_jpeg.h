#pragma once

// A CMYK photograph's worth of JPEG for the benchmarks' pages: smooth tones
// with grain, so that it compresses (and renders) about as a photo does.
// Each seed gives other tones.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_DCT.hh>

namespace bench_photo {

inline std::string photoJpeg(int width, int height, int seed = 0)
{
    std::vector<unsigned char> raw(std::size_t(width) * std::size_t(height) * 4);
    std::uint32_t noise = 0x9E3779B9u * std::uint32_t(seed + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char *p = &raw[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 27) - 16;
            for (int c = 0; c < 4; ++c) {
                const double wave = std::sin(x * 0.004 * (c + 1) + seed) * std::cos(y * 0.003 * (4 - c) - seed);
                p[c] = static_cast<unsigned char>(std::clamp(int(110 + 90 * wave) + grain, 0, 255));
            }
        }
    Pl_Buffer buffer("jpeg");
    Pl_DCT dct("dct", &buffer, JDIMENSION(width), JDIMENSION(height), 4, JCS_CMYK);
    dct.write(raw.data(), raw.size());
    dct.finish();
    auto data = buffer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
}

} // namespace bench_photo
