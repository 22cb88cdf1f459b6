#include "platform/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

namespace platform {

namespace {
constexpr const char *kFontDir = "/usr/share/wine/fonts/";
constexpr const char *kRegularFamily = "MS Sans Serif";
constexpr const char *kBoldFamily = "Tahoma";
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
    const bool scaled = scaledScreen();
    const char *regular = scaled ? kScalableFamily : kRegularFamily;
    QFont f(QString::fromLatin1(kind == FontKind::Regular ? regular : kBoldFamily));
    f.setPointSizeF(kind == FontKind::BigBold ? kBigPoints : kWindowPoints);
    f.setBold(kind != FontKind::Regular);
    // Wine's Tahoma Bold is hinted for bilevel rendering: antialiased at 11
    // pixels its strokes come out thin, without antialiasing they are bold.
    // Above ratio 1 the hinting adds no weight, and antialiasing keeps the
    // strokes smooth.
    f.setStyleStrategy(kind == FontKind::Bold && !scaled ? QFont::NoAntialias : QFont::PreferDefault);
    return f;
}

} // namespace platform
