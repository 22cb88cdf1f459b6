#include "web/png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace web {

namespace {

void put32(std::string *out, std::uint32_t v)
{
    for (int shift : { 24, 16, 8, 0 })
        out->push_back(char((v >> shift) & 0xFF));
}

void chunk(std::string *out, const char *type, const std::string &data)
{
    put32(out, std::uint32_t(data.size()));
    const std::size_t start = out->size();
    out->append(type, 4);
    out->append(data);
    const uLong crc = ::crc32(0, reinterpret_cast<const Bytef *>(out->data() + start), uInt(out->size() - start));
    put32(out, std::uint32_t(crc));
}

} // namespace

std::optional<std::string> pngFromPpm(const std::string &ppm)
{
    int width = 0, height = 0, depth = 0, used = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &used) != 3 || depth != 255
        || width <= 0 || height <= 0 || used >= int(ppm.size()))
        return std::nullopt;
    const std::size_t row = std::size_t(width) * 3;
    const std::size_t start = std::size_t(used) + 1;
    if (ppm.size() - start != row * std::size_t(height))
        return std::nullopt;

    // Filter type 0 before each row; a drawing is flat colour mostly, so the
    // default level packs it well enough at a fraction of the time of 9.
    z_stream z {};
    if (::deflateInit(&z, 6) != Z_OK)
        return std::nullopt;
    std::string packed;
    std::vector<unsigned char> line(row + 1);
    std::vector<unsigned char> buffer(1 << 16);
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        if (!last) {
            line[0] = 0;
            std::copy_n(ppm.data() + start + row * std::size_t(y), row, line.begin() + 1);
            z.next_in = line.data();
            z.avail_in = uInt(line.size());
        } else {
            z.next_in = nullptr;
            z.avail_in = 0;
        }
        int status;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            status = ::deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(reinterpret_cast<const char *>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    ::deflateEnd(&z);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(&header, std::uint32_t(width));
    put32(&header, std::uint32_t(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter choice, no interlace
    chunk(&png, "IHDR", header);
    chunk(&png, "IDAT", packed);
    chunk(&png, "IEND", "");
    return png;
}

} // namespace web
