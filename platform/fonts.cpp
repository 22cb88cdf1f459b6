#include "platform/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace platform {

namespace {
constexpr const char *kFontDir = "/usr/share/wine/fonts/";
constexpr const char *kRegularFamily = "MS Sans Serif";
constexpr const char *kScalableFamily = "Tahoma";
constexpr double kWindowPoints = 8.25;
constexpr double kBigPoints = 24.0;

// The bitmap strike is drawn at its own 13 device pixels whatever the device
// pixel ratio, so above ratio 1 the regular texts take Wine's Tahoma, whose
// metrics are close ("Формат изделия:" 86 pixels against 90).
bool scaledScreen()
{
    return qGuiApp && qGuiApp->devicePixelRatio() != 1.0;
}
} // namespace

bool loadFonts()
{
    bool ok = true;
    for (const char *file : {"ms_sans_serif.ttf", "tahoma.ttf", "tahomabd.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(kFontDir) + QLatin1String(file)) < 0)
            ok = false;
    }
    return ok;
}

QFont font(FontKind kind)
{
    const bool bitmap = !scaledScreen() && kind != FontKind::BigBold;
    QFont f(QString::fromLatin1(bitmap ? kRegularFamily : kScalableFamily));
    f.setPointSizeF(kind == FontKind::BigBold ? kBigPoints : kWindowPoints);
    f.setBold(kind != FontKind::Regular);
    // Wine's Tahoma Bold is hinted for bilevel rendering: antialiased its
    // strokes come out as thin as the regular face's. So scaled, bold text is
    // the regular face overstruck like the bitmap strike at ratio 1.
    if (kind == FontKind::BigBold && !scaledScreen())
        f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

bool isOverstruck(const QFont &font)
{
    return font.bold() && (font.family() == QLatin1String(kRegularFamily) || scaledScreen());
}

double overstrikeOffset(double ratio)
{
    // One logical pixel, in whole device pixels so both copies sit on the
    // same pixel grid; at 1.5 two device pixels keep the stems as much
    // heavier than regular as at ratio 1.
    return ratio == 1.0 ? 1.0 : std::max(1.0, double(qRound(ratio))) / ratio;
}

QFont drawnFont(const QFont &font)
{
    if (!isOverstruck(font))
        return font;
    QFont regular = font;
    regular.setBold(false);
    regular.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return regular;
}

void drawText(QPainter &painter, int x, int y, const QString &text, const QFont &font)
{
    painter.save();
    painter.setFont(drawnFont(font));
    painter.drawText(x, y, text);
    if (isOverstruck(font)) {
        const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawText(QPointF(x + overstrikeOffset(ratio), y), text);
    }
    painter.restore();
}

} // namespace platform
