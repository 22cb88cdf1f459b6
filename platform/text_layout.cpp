/*
 * Measures text, breaks it into lines and keeps the latest results for reuse. textLayout gathers
 * the inputs of the measurement into a Key and looks for it in a per-thread list; on a miss
 * computeLayout does the work, and in a full list the least recently used entry makes room. A
 * change in the font database raises g_fontGeneration, so layouts made before it no longer match.
 */
#include "platform/text_layout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "platform/text_wrap.h"

namespace platform {

namespace {

// Trailing spaces of a wrapped line take no room.
int lineWidth(const QFontMetrics &fm, const QString &line)
{
    qsizetype n = line.size();
    while (n > 0 && line.at(n - 1) == QChar(' '))
        --n;
    return fm.horizontalAdvance(line.left(n));
}

// Other format flags are masked out, so calls that differ only in those share a layout. A flag
// that computeLayout comes to read must be added here, or a layout made without it could be
// returned.
constexpr unsigned LayoutFlags = DT_WORDBREAK | DT_NOPREFIX;

struct Key {
    QString text;
    QFont font;
    int width = 0;
    unsigned flags = 0;
    int leftUnits = 0; // margins in average character widths; 0 without parameters
    int rightUnits = 0;
    int dpmX = 0;
    int dpmY = 0;
    int fontGeneration = 0;

    bool operator==(const Key &o) const
    {
        // Cheap fields first: most misses differ in width or flags.
        return width == o.width && flags == o.flags && leftUnits == o.leftUnits && rightUnits == o.rightUnits
            && dpmX == o.dpmX && dpmY == o.dpmY && fontGeneration == o.fontGeneration && text == o.text
            && font == o.font;
    }
};

struct Entry {
    Key key;
    TextLayout layout;
};

// Added application fonts change what a font resolves to.
std::atomic<int> g_fontGeneration { 0 };

int fontGeneration()
{
    // Runs once, on the first call; the application object must exist by then for font changes to
    // be noticed.
    static const bool watching = [] {
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { ++g_fontGeneration; });
        return qGuiApp != nullptr;
    }();
    Q_UNUSED(watching);
    return g_fontGeneration.load();
}

TextLayout computeLayout(const QImage &device, const Key &key)
{
    TextLayout l;
    l.font = key.font;
    // Set before the metrics are made, so that text is measured with the same font that l.font
    // hands on for drawing.
    l.font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(l.font, &device);
    const int unit = averageCharWidth(l.font, &device);
    l.leftMargin = key.leftUnits * unit;
    l.rightMargin = key.rightUnits * unit;
    l.available = key.width - l.leftMargin - l.rightMargin;
    QString shown = key.text;
    // Line ends are unified before the prefix is stripped, because marked and the line starts must
    // index the same text.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const int marked = (key.flags & DT_NOPREFIX) ? -1 : stripPrefix(shown);
    QList<qsizetype> starts;
    if (key.flags & DT_WORDBREAK) {
        l.lines = wrapText(shown, fm, l.available, &starts);
    } else {
        l.lines = shown.split(u'\n');
        // The 1 added stands for the removed line feed: "ab" and "cd" on two lines start at 0 and
        // 3.
        for (qsizetype start = 0; const QString &line : l.lines) {
            starts << start;
            start += line.size() + 1;
        }
    }
    l.lineHeight = fm.height();
    l.ascent = fm.ascent();
    for (int i = 0; i < l.lines.size(); ++i) {
        const QString &line = l.lines.at(i);
        l.lineWidths << lineWidth(fm, line);
        // With those starts, a marked of 4 lies past the first line's 2 characters and gives 1 in
        // the second, so the "d" is marked.
        const qsizetype at = marked - starts.at(i);
        if (marked >= 0 && at >= 0 && at < line.size()) {
            l.markedLine = i;
            l.markFrom = fm.horizontalAdvance(line.left(at));
            l.markTo = l.markFrom + fm.horizontalAdvance(line.at(at));
        }
    }
    return l;
}

} // namespace

TextLayout &textLayout(const QImage &device, const QFont &font, const QString &text, int width, unsigned format,
                       const DrawTextParams *params)
{
    // A dozen buttons with a measured and a drawn layout each fit.
    constexpr std::size_t Capacity = 32;
    thread_local std::vector<std::unique_ptr<Entry>> cache; // most recent first

    Key key { text,
              font,
              width,
              format & LayoutFlags,
              params ? params->iLeftMargin : 0,
              params ? params->iRightMargin : 0,
              device.dotsPerMeterX(),
              device.dotsPerMeterY(),
              fontGeneration() };
    const auto hit = std::find_if(cache.begin(), cache.end(), [&](const auto &e) { return e->key == key; });
    if (hit != cache.end()) {
        // Brings the hit to the front and shifts those before it back: A, B, C becomes C, A, B
        // when C is found.
        std::rotate(cache.begin(), hit, hit + 1);
        return cache.front()->layout;
    }
    auto entry = std::make_unique<Entry>();
    entry->layout = computeLayout(device, key);
    entry->key = std::move(key);
    if (cache.size() == Capacity)
        cache.pop_back();
    cache.insert(cache.begin(), std::move(entry));
    return cache.front()->layout;
}

} // namespace platform
