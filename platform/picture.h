#pragma once

// A picture object as a stored property holds it: a bitmap or an icon with
// its natural size in 0.01 mm units. Implicitly shared, cheap to copy.

#include <QIcon>
#include <QImage>
#include <QMetaType>
#include <QSize>

namespace platform {

class Picture {
public:
    enum Type : int { None = 0, Bitmap = 1, Metafile = 2, Icon = 3 };

    Picture() = default;
    // Natural size from the pixel size at 96 dpi.
    static Picture fromBitmap(const QImage &image);
    static Picture fromIcon(const QIcon &icon, QSize pixelSize);
    // A picture of a type the button does not draw (laid out only).
    static Picture other(Type type, QSize himetricSize);

    Type type() const { return m_type; }
    bool isNone() const { return m_type == None; }
    int Width() const { return m_himetric.width(); } // 0.01 mm
    int Height() const { return m_himetric.height(); } // 0.01 mm
    QSize pixelSize() const { return m_pixelSize; }
    const QImage &bitmap() const { return m_bitmap; }
    // The icon rendered at its natural pixel size.
    QImage iconImage() const;

    bool operator==(const Picture &other) const;

private:
    Type m_type = None;
    QSize m_himetric;
    QSize m_pixelSize;
    QImage m_bitmap;
    QIcon m_icon;
};

// 0.01 mm to pixels at 96 dpi, halves to the even neighbour.
int himetricToPixels(int himetric);
int pixelsToHimetric(int pixels);

} // namespace platform

Q_DECLARE_METATYPE(platform::Picture)
