// FIXME: temporary stand-in for the page drawing through Ghostscript, until
// its branch is merged: every page reports that it cannot be drawn.

#include "pdf_check/render.h"

namespace pdf_check {

bool renderRgb(const std::filesystem::path &, int, double, int, RgbImage *,
               const std::atomic<bool> *, RenderError *error)
{
    if (error)
        error->sentence = "Изображение страницы в этой сборке ещё не подключено.";
    return false;
}

} // namespace pdf_check
