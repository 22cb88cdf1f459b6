/*
 * Builds picture values that carry their natural size both in pixels and in 0.01 mm. Bitmaps and
 * icons start from pixels and derive the other size, while other() goes the opposite way; both
 * directions round through roundHalfEven.
 */
#include "platform/picture.h"

#include <QPainter>
#include "platform/rounding.h"

namespace platform {

namespace {
constexpr double kHimetricPerInch = 2540.0;
constexpr double kPixelsPerInch = 96.0;
} // namespace

int himetricToPixels(int himetric)
{
    // At 96 dpi 16 pixels become 423 units (423.33 rounded), and 423 units come back as 16 (15.99
    // rounded).
    return int(roundHalfEven(himetric * kPixelsPerInch / kHimetricPerInch));
}

int pixelsToHimetric(int pixels)
{
    return int(roundHalfEven(pixels * kHimetricPerInch / kPixelsPerInch));
}

Picture Picture::fromBitmap(const QImage &image)
{
    Picture p;
    p.m_type = Bitmap;
    // RGB32 has no alpha channel, so transparency in the source image is not kept.
    p.m_bitmap = image.convertToFormat(QImage::Format_RGB32);
    p.m_pixelSize = image.size();
    p.m_himetric = QSize(pixelsToHimetric(image.width()), pixelsToHimetric(image.height()));
    return p;
}

Picture Picture::fromIcon(const QIcon &icon, QSize pixelSize)
{
    Picture p;
    p.m_type = Icon;
    p.m_icon = icon;
    p.m_pixelSize = pixelSize;
    p.m_himetric = QSize(pixelsToHimetric(pixelSize.width()), pixelsToHimetric(pixelSize.height()));
    return p;
}

Picture Picture::other(Type type, QSize himetricSize)
{
    Picture p;
    p.m_type = type;
    p.m_himetric = himetricSize;
    p.m_pixelSize = QSize(himetricToPixels(himetricSize.width()), himetricToPixels(himetricSize.height()));
    return p;
}

QImage Picture::iconImage() const
{
    QImage image(m_pixelSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (m_type == Icon && !m_pixelSize.isEmpty()) {
        QPainter painter(&image);
        m_icon.paint(&painter, QRect(QPoint(0, 0), m_pixelSize));
    }
    return image;
}

bool Picture::operator==(const Picture &other) const
{
    // Icons compare by cache key: copies of one icon are equal, but two icons loaded separately
    // from the same image are not.
    return m_type == other.m_type && m_himetric == other.m_himetric && m_bitmap == other.m_bitmap
        && m_icon.cacheKey() == other.m_icon.cacheKey();
}

} // namespace platform
