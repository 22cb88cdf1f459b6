#include "platform/fonts.h"

#include <QFontDatabase>
#include <QString>

namespace platform {

namespace {
constexpr const char *kFontDir = "/usr/share/wine/fonts/";
constexpr const char *kRegularFamily = "MS Sans Serif";
constexpr const char *kBoldFamily = "Tahoma";
constexpr double kWindowPoints = 8.25;
constexpr double kBigPoints = 24.0;
} // namespace

bool loadFonts()
{
    bool ok = true;
    for (const char *file : {"ms_sans_serif.ttf", "tahomabd.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(kFontDir) + QLatin1String(file)) < 0)
            ok = false;
    }
    return ok;
}

QFont font(FontKind kind)
{
    QFont f(QString::fromLatin1(kind == FontKind::Regular ? kRegularFamily : kBoldFamily));
    f.setPointSizeF(kind == FontKind::BigBold ? kBigPoints : kWindowPoints);
    f.setBold(kind != FontKind::Regular);
    // Wine's Tahoma Bold is hinted for bilevel rendering: antialiased at 11
    // pixels its strokes come out thin, without antialiasing they are bold.
    f.setStyleStrategy(kind == FontKind::Bold ? QFont::NoAntialias : QFont::PreferDefault);
    return f;
}

} // namespace platform
