/*
 * Paints single pixels and runs of pixels straight into a QImage, without a QPainter. Filled
 * shapes, borders and straight lines end in fillRect, which clips to the image; slanted lines,
 * blits and the disabled look end in setPixel, which drops points outside, so coordinates may lie
 * beyond the surface. Rows are cast to QRgb with no check of the format, so a surface must hold 32
 * bits per pixel.
 */
#include "platform/gdi.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

bool inside(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

} // namespace

void fillRect(QImage &surface, const Rect &r, BgrColor color)
{
    const QRgb rgb = toRgb(color);
    const int left = std::max(r.left, 0), right = std::min(r.right, surface.width());
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, surface.height());
    // Tested after clipping, so an empty, reversed or wholly outside rectangle returns before
    // bits() can detach the image.
    if (left >= right || top >= bottom)
        return;
    // One detach for the whole block, then plain row arithmetic.
    uchar *bits = surface.bits();
    // The stride counts bytes, so it is applied to the uchar pointer before the cast to pixels.
    const qsizetype stride = surface.bytesPerLine();
    for (int y = top; y < bottom; ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill(row + left, row + right, rgb);
    }
}

void frameRect(QImage &surface, const Rect &r, BgrColor color)
{
    // Without this an empty rectangle would still leave marks: with left and right both 5, the
    // edges below would fill columns 5 and 4.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    fillRect(surface, { r.left, r.top, r.right, r.top + 1 }, color);
    fillRect(surface, { r.left, r.bottom - 1, r.right, r.bottom }, color);
    fillRect(surface, { r.left, r.top, r.left + 1, r.bottom }, color);
    fillRect(surface, { r.right - 1, r.top, r.right, r.bottom }, color);
}

void drawLine(QImage &surface, int x1, int y1, int x2, int y2, BgrColor color)
{
    // Straight lines are the common case: one run of pixels, start included,
    // end excluded, whichever way the line runs.
    if (y1 == y2) {
        // Running left, the range moves by one to keep the start and drop the end: from 5 to 2 it
        // is 3 to 6 exclusive, painting 3, 4 and 5. Equal points give an empty range.
        const int from = x1 < x2 ? x1 : x2 + 1, to = x1 < x2 ? x2 : x1 + 1;
        fillRect(surface, { from, y1, to, y1 + 1 }, color);
        return;
    }
    if (x1 == x2) {
        const int from = y1 < y2 ? y1 : y2 + 1, to = y1 < y2 ? y2 : y1 + 1;
        fillRect(surface, { x1, from, x1 + 1, to }, color);
        return;
    }
    // Bresenham from the start point; the end point itself is never painted.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    // From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2; the loop paints (0,0), (1,0) and
    // (2,1), then stops on the end point.
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        setPixel(surface, x, y, color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void drawBlock(QImage &surface, int x1, int y1, int x2, int y2, BgrColor color)
{
    // The corners may come in either order; the added one turns the included far corner into
    // fillRect's exclusive edge.
    fillRect(surface, { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1 }, color);
}

void setPixel(QImage &surface, int x, int y, BgrColor color)
{
    if (inside(surface, x, y))
        reinterpret_cast<QRgb *>(surface.scanLine(y))[x] = toRgb(color);
}

BgrColor getPixel(const QImage &surface, int x, int y)
{
    return inside(surface, x, y) ? fromRgb(surface.pixel(x, y)) : ClrInvalid;
}

void transparentBlt(QImage &dst, int x, int y, int w, int h, const QImage &src, int sx, int sy,
                    BgrColor transparent)
{
    const BgrColor key = transparent & 0x00FFFFFFu;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const BgrColor c = getPixel(src, sx + i, sy + j);
            // Source points outside src read as ClrInvalid and leave dst untouched.
            if (c != ClrInvalid && c != key)
                setPixel(dst, x + i, y + j, c);
        }
    }
}

void drawStateDisabled(QImage &surface, const QImage &image, int x, int y)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const BgrColor highlight = sysColor(SystemButtonHighlight);
    const BgrColor shadow = sysColor(SystemButtonShadow);
    auto ink = [&](int i, int j) {
        const QRgb p = source.pixel(i, j);
        return qAlpha(p) >= 128 && (p & 0x00FFFFFFu) != 0x00FFFFFFu;
    };
    // The order matters: where the highlight of one dot falls on the place of another, the shadow
    // pass must come later to cover it.
    for (const auto &[dx, colour] : { std::pair { 1, highlight }, std::pair { 0, shadow } }) {
        for (int j = 0; j < source.height(); ++j)
            for (int i = 0; i < source.width(); ++i)
                if (ink(i, j))
                    setPixel(surface, x + i + dx, y + j + dx, colour);
    }
}

void drawFocusRect(QImage &surface, const Rect &r)
{
    auto invert = [&](int x, int y) {
        // The pattern is tied to surface coordinates, not to the rectangle, so on opaque pixels a
        // second call with the same rectangle restores the colours.
        if (inside(surface, x, y) && (x + y) % 2 == 0) {
            auto &p = reinterpret_cast<QRgb *>(surface.scanLine(y))[x];
            p = 0xff000000u | (~p & 0x00FFFFFFu);
        }
    };
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    for (int x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        // In a rectangle one row high, top and bottom are the same row, and a second inversion
        // would undo the first.
        if (r.bottom - 1 != r.top)
            invert(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 != r.left)
            invert(r.right - 1, y);
    }
}

} // namespace platform
