// FIXME: temporary, until the Ghostscript rendering lands; delete this file
// and its lines in CMakeLists.txt then. Every render fails with one
// sentence, so a check refuses the file after its structure is read.

#include "pdf_check/render.h"

namespace pdf_check {

namespace {
constexpr char kPending[] = "Отрисовка страниц ещё не подключена.";
}

bool InkMap::inked(int x, int y) const
{
    const std::uint8_t *p = &cmyk[(std::size_t(y) * width + x) * 4];
    // Above 2 % of 255.
    return p[0] > 5 || p[1] > 5 || p[2] > 5 || p[3] > 5;
}

int InkMap::totalInk(int x, int y) const
{
    const std::uint8_t *p = &cmyk[(std::size_t(y) * width + x) * 4];
    return (int(p[0]) + p[1] + p[2] + p[3]) * 100 / 255;
}

bool renderInk(const std::filesystem::path &, int, const RenderOptions &, const InkCallback &,
               const std::atomic<bool> *, RenderError *error)
{
    error->sentence = kPending;
    return false;
}

bool renderRgb(const std::filesystem::path &, int, double, int, RgbImage *,
               const std::atomic<bool> *, RenderError *error)
{
    error->sentence = kPending;
    return false;
}

bool readContent(const std::filesystem::path &, int, const RenderOptions &,
                 std::vector<PageContent> *, const std::atomic<bool> *, RenderError *error)
{
    error->sentence = kPending;
    return false;
}

} // namespace pdf_check
