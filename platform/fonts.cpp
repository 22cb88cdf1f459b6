#include "platform/fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <QString>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/diagnostics.h"

// PR_FONT_DIR comes from the build: the folder of Wine's fonts.

namespace platform {

namespace {
constexpr const char *kRegularFamily = "MS Sans Serif";
constexpr const char *kScalableFamily = "Tahoma";
constexpr const char *kLastFamily = "DejaVu Sans";
constexpr double kWindowPoints = 8.25;
constexpr double kBigPoints = 24.0;
// DejaVu Sans is wider and taller than the faces the window was laid out
// for: these are the largest sizes, in whole pixels at 96 DPI (10 and 31),
// at which every caption of the window still fits.
constexpr double kLastWindowPoints = 7.5;
constexpr double kLastBigPoints = 23.25;
// The size the bitmap face is drawn at, its 13-pixel strike.
constexpr int kCheckPixels = 13;

// Which of the files have been found sound; until loadFonts() has looked,
// every face is taken to be there.
struct SoundFaces {
    bool bitmap = true;
    bool scalable = true;
    bool scalableBold = true;
};
SoundFaces sound;

// The bitmap strike is drawn at its own 13 device pixels whatever the device
// pixel ratio, so above ratio 1 the regular texts take Wine's Tahoma, whose
// metrics are close ("Формат изделия:" 86 pixels against 90).
bool scaledScreen()
{
    return qGuiApp && qGuiApp->devicePixelRatio() != 1.0;
}

// The letters and digits of the window's texts, whole alphabets: Cyrillic,
// Latin (the press names) and the digits of the figures.
QString neededCharacters()
{
    QString characters = QStringLiteral("0123456789\u0401\u0451");
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        characters += QChar(c);
        characters += QChar(char16_t(c + u'a' - u'A'));
    }
    for (char16_t c = u'\u0410'; c <= u'\u044F'; ++c)
        characters += QChar(c);
    return characters;
}

// Whether a rendered glyph sets any pixel.
bool hasInk(const FT_Bitmap &bitmap)
{
    qsizetype bytes = bitmap.width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        bytes = (bitmap.width + 7) / 8;
    else if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA)
        bytes = qsizetype(bitmap.width) * 4;
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    bytes = std::min<qsizetype>(bytes, pitch);
    for (unsigned int y = 0; y < bitmap.rows; ++y) {
        const unsigned char *row = bitmap.buffer + qsizetype(y) * pitch;
        if (std::any_of(row, row + bytes, [](unsigned char value) { return value != 0; }))
            return true;
    }
    return false;
}

// How many of the characters draw no pixel at the window's size: each is
// rendered as the text drawing's own FreeType would render it.
qsizetype blankGlyphs(FT_Face face, const QString &characters)
{
    if (FT_IS_SCALABLE(face)) {
        if (FT_Set_Pixel_Sizes(face, 0, kCheckPixels) != 0)
            return characters.size();
    } else {
        // A bitmap-only face draws at the strike nearest the asked size.
        int best = -1;
        for (int i = 0; i < face->num_fixed_sizes; ++i)
            if (best < 0
                || std::abs(face->available_sizes[i].height - kCheckPixels)
                    < std::abs(face->available_sizes[best].height - kCheckPixels))
                best = i;
        if (best < 0 || FT_Select_Size(face, best) != 0)
            return characters.size();
    }
    qsizetype blank = 0;
    for (const QChar c : characters) {
        const FT_UInt glyph = FT_Get_Char_Index(face, c.unicode());
        const bool ink = glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) == 0
            && hasInk(face->glyph->bitmap);
        blank += !ink;
    }
    return blank;
}

// Why the file cannot serve as family, or nothing when it can. A file cut
// short may still register with its family name and then draw nothing, so
// every needed glyph is rendered. FreeType reads the file itself, with no
// painter or glyph cache between, which costs a fraction of drawing the
// glyphs; a face of the same name installed on the system is never what is
// checked.
QString faultOf(FT_Library library, const QString &path, const QString &family)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("is missing");
    // FreeType maps the file itself: only the parts checked are read.
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, QFile::encodeName(path).constData(), 0, &face) != 0)
        return QStringLiteral("cannot be read as a font");
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, FT_Done_Face);
    const QString held = QString::fromLatin1(face->family_name ? face->family_name : "");
    if (held != family)
        return QStringLiteral("holds %1 instead of %2").arg(quoted(held), quoted(family));
    const QString needed = neededCharacters();
    const qsizetype blank = blankGlyphs(face, needed);
    if (blank == 0)
        return {};
    return QStringLiteral("is damaged: %1 of the %2 letters and digits the window shows draw nothing")
        .arg(blank)
        .arg(needed.size());
}

// The window's font files, in the order they are checked and loaded.
struct FontFile {
    const char *name;
    const char *family;
};
constexpr FontFile kFiles[] = {
    { "tahoma.ttf", kScalableFamily },
    { "tahomabd.ttf", kScalableFamily },
    { "ms_sans_serif.ttf", kRegularFamily },
};
using Faults = std::array<QString, std::size(kFiles)>;

Faults faultsIn(const QString &directory)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        library = nullptr;
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryGuard(library, FT_Done_FreeType);
    const QDir folder(directory);
    Faults faults;
    for (size_t i = 0; i < std::size(kFiles); ++i)
        faults[i] = faultOf(library, folder.filePath(QString::fromLatin1(kFiles[i].name)),
                            QString::fromLatin1(kFiles[i].family));
    return faults;
}

// Whether the face of the file serves; tells why not, once for each file.
bool loadFace(const QString &path, const QString &family, QString fault, const QString &replacement)
{
    if (fault.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family))
            return true;
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        fault = QStringLiteral("cannot be registered");
    }
    static QSet<QString> named;
    if (!named.contains(path)) {
        named.insert(path);
        warn(QStringLiteral("the font file %1 %2; %3 takes its place").arg(quoted(path), fault, replacement));
    }
    return false;
}
} // namespace

QString defaultFontDirectory()
{
    return QStringLiteral(PR_FONT_DIR);
}

bool loadFonts(const QString &directory)
{
    const QDir folder(directory);
    const Faults faults = faultsIn(directory);
    const auto path = [&](int i) { return folder.filePath(QString::fromLatin1(kFiles[i].name)); };
    const QString scalable = QString::fromLatin1(kScalableFamily);
    const QString last = QString::fromLatin1(kLastFamily);
    sound.scalable = loadFace(path(0), scalable, faults[0], last);
    sound.scalableBold = loadFace(path(1), scalable, faults[1],
                                  sound.scalable ? QStringLiteral("Tahoma made bold") : last);
    sound.bitmap = loadFace(path(2), QString::fromLatin1(kRegularFamily), faults[2],
                            sound.scalable ? scalable : last);
    return sound.bitmap && sound.scalable && sound.scalableBold;
}

QFont font(FontKind kind)
{
    const bool big = kind == FontKind::BigBold;
    const char *family = kLastFamily;
    if (!big && sound.bitmap && !scaledScreen())
        family = kRegularFamily;
    else if (sound.scalable || (big && sound.scalableBold && !scaledScreen()))
        family = kScalableFamily;
    QFont f(QString::fromLatin1(family));
    const bool last = family == kLastFamily;
    f.setPointSizeF(last ? (big ? kLastBigPoints : kLastWindowPoints) : big ? kBigPoints : kWindowPoints);
    f.setBold(kind != FontKind::Regular);
    // Wine's Tahoma Bold is hinted for bilevel rendering: antialiased its
    // strokes come out as thin as the regular face's. So scaled, bold text is
    // the regular face overstruck like the bitmap strike at ratio 1.
    if (big && !last && !scaledScreen())
        f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

bool isOverstruck(const QFont &font)
{
    if (!font.bold())
        return false;
    if (font.family() == QLatin1String(kRegularFamily))
        return true;
    // Tahoma Bold itself serves only the big text at ratio 1, unsmoothed.
    return font.family() == QLatin1String(kScalableFamily)
        && (scaledScreen() || !(font.styleStrategy() & QFont::NoAntialias));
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
