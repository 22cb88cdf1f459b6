#include "platform/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <QtMath>

#include <algorithm>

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

// How many of the glyphs draw no pixel. They are drawn in one run into one
// image, each in a cell of its own three times as wide as the glyphs are
// high, so that no glyph reaches into its neighbour's.
qsizetype blankGlyphs(const QRawFont &face, const QList<quint32> &glyphs)
{
    const int cell = 3 * kCheckPixels;
    const int height = 2 * kCheckPixels;
    QImage image(cell * int(glyphs.size()), height, QImage::Format_Alpha8);
    image.fill(0);
    QList<QPointF> positions;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        positions.append(QPointF(double(i * cell + kCheckPixels), double(kCheckPixels)));
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.drawGlyphRun(QPointF(), run);
    }
    qsizetype blank = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        bool ink = false;
        for (int y = 0; y < height && !ink; ++y) {
            const uchar *row = image.constScanLine(y) + i * cell;
            ink = std::any_of(row, row + cell, [](uchar alpha) { return alpha != 0; });
        }
        blank += !ink || glyphs[i] == 0;
    }
    return blank;
}

// Why the file cannot serve as family, or nothing when it can. A file cut
// short may still register with its family name and then draw nothing, so
// every needed glyph is drawn. QRawFont reads the file itself: a face of the
// same name installed on the system is never what is checked.
QString faultOf(const QString &path, const QString &family)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("is missing");
    const QRawFont face(path, kCheckPixels);
    if (!face.isValid())
        return QStringLiteral("cannot be read as a font");
    if (face.familyName() != family)
        return QStringLiteral("holds %1 instead of %2").arg(quoted(face.familyName()), quoted(family));
    const QString needed = neededCharacters();
    const QList<quint32> glyphs = face.glyphIndexesForString(needed);
    const qsizetype blank = blankGlyphs(face, glyphs) + needed.size() - glyphs.size();
    if (blank == 0)
        return {};
    return QStringLiteral("is damaged: %1 of the %2 letters and digits the window shows draw nothing")
        .arg(blank)
        .arg(needed.size());
}

// Whether the face of the file serves; tells why not, once for each file.
bool loadFace(const QString &path, const QString &family, const QString &replacement)
{
    QString fault = faultOf(path, family);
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
    const QString scalable = QString::fromLatin1(kScalableFamily);
    const QString last = QString::fromLatin1(kLastFamily);
    sound.scalable = loadFace(folder.filePath(QStringLiteral("tahoma.ttf")), scalable, last);
    sound.scalableBold = loadFace(folder.filePath(QStringLiteral("tahomabd.ttf")), scalable,
                                  sound.scalable ? QStringLiteral("Tahoma made bold") : last);
    sound.bitmap = loadFace(folder.filePath(QStringLiteral("ms_sans_serif.ttf")),
                            QString::fromLatin1(kRegularFamily), sound.scalable ? scalable : last);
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
