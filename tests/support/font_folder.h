#pragma once

// Copies of the window's font files, some of them left out or cut short, for
// tests of what the window does without sound fonts.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/fonts.h"

namespace testsupport {

enum class FontDamage {
    Missing,
    CutInHalf, // still registers under its family, but draws nothing
    NotAFont, // a few bytes of text
    OtherFace, // another of the window's font files under this name
};

inline const QStringList &windowFontFiles()
{
    static const QStringList files = { QStringLiteral("ms_sans_serif.ttf"), QStringLiteral("tahoma.ttf"),
                                       QStringLiteral("tahomabd.ttf") };
    return files;
}

// Fills folder (emptied first) with the program's font files, each damaged
// as damage says; the others are sound copies.
inline bool makeFontFolder(const QString &folder, const QMap<QString, FontDamage> &damage)
{
    QDir dir(folder);
    if (dir.exists() && !dir.removeRecursively())
        return false;
    if (!QDir().mkpath(folder))
        return false;
    const QDir sound(platform::defaultFontDirectory());
    for (const QString &name : windowFontFiles()) {
        const auto it = damage.constFind(name);
        if (it != damage.cend() && *it == FontDamage::Missing)
            continue;
        const bool other = it != damage.cend() && *it == FontDamage::OtherFace;
        QFile source(sound.filePath(other ? windowFontFiles().value(name == windowFontFiles()[0] ? 1 : 0) : name));
        QFile copy(dir.filePath(name));
        if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
            return false;
        QByteArray bytes = source.readAll();
        if (it != damage.cend() && *it == FontDamage::CutInHalf)
            bytes.truncate(bytes.size() / 2);
        if (it != damage.cend() && *it == FontDamage::NotAFont)
            bytes = "not a font\n";
        if (copy.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace testsupport
