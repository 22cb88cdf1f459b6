// Text drawing reuses wrapped layouts and stamps of the painted pixels; what
// it draws and measures must stay what a fresh painter would give, whatever
// was drawn before.

#include <QApplication>
#include <QTest>

#include "platform/fonts.h"
#include "platform/gdi.h"

using namespace platform;

namespace {

constexpr BgrColor Paper = 0x00C8D0D4;
constexpr unsigned Draw = DT_WORDBREAK | DT_VCENTER | DT_CENTER;
constexpr unsigned Measure = DT_CALCRECT | Draw;

QImage paper(QImage::Format format)
{
    QImage image(100, 40, format);
    image.fill(QColor::fromRgb(toRgb(Paper)));
    // Something under the text that must survive where no glyph covers it.
    for (int x = 0; x < image.width(); x += 3)
        image.setPixelColor(x, 20, QColor::fromRgb(toRgb(0x00336699)));
    return image;
}

// As the faces are drawn: bold is the regular strike with wider advances.
QFont face(int kind)
{
    return drawnFont(font(FontKind(kind)));
}

// Measured extent of text in a rectangle of the given width, as "w x h".
QString extent(const QFont &f, const QString &text, int width, unsigned flags = Measure, int margin = 1)
{
    QImage image = paper(QImage::Format_RGB32);
    DrawTextParams params;
    params.iLeftMargin = params.iRightMargin = margin;
    Rect r { 4, 4, 4 + width, 4 };
    drawTextEx(image, f, 0, text, r, flags, &params);
    return QStringLiteral("%1 x %2").arg(r.width()).arg(r.height());
}

} // namespace

class TestDrawText : public QObject {
    Q_OBJECT
private slots:
    // Before the window's fonts exist, the regular face falls back to another
    // family; once they are added, no layout of the fallback may survive.
    void layoutFollowsAddedFonts()
    {
        const QFont regular = face(int(FontKind::Regular));
        const QString before = extent(regular, QStringLiteral("Что это?"), 200);
        QVERIFY(loadFonts());
        const QString after = extent(regular, QStringLiteral("Что это?"), 200);
        const QString fresh = extent(regular, QStringLiteral("Что это?"), 201); // never measured before
        QCOMPARE(after, fresh);
        if (before == after)
            QSKIP("the fallback face measures like the window's face");
    }

    // Each change of text, face, width, prefix flag or margins gets its own
    // layout, in any order and again after the others.
    void layoutFollowsEachInput()
    {
        loadFonts();
        struct Row {
            int font;
            const char *text;
            int width;
            unsigned flags;
            int margin;
        };
        // clang-format off
        const Row rows[] = {
            { 0, "Что это?",  80, Measure,               1 },
            { 1, "Что это?",  80, Measure,               1 }, // bold is wider
            { 0, "Что это?",  40, Measure,               1 }, // two lines
            { 0, "Что это",   80, Measure,               1 },
            { 0, "A&&B",      80, Measure,               1 },
            { 0, "A&&B",      80, Measure | DT_NOPREFIX, 1 }, // both ampersands shown
            { 0, "Что это?",  80, Measure,               3 },
            { 0, "Что это?",  80, Measure & ~DT_WORDBREAK, 1 },
            { 2, "Что это?",  80, Measure,               1 },
        };
        // clang-format on
        QStringList first;
        for (const Row &row : rows)
            first << extent(face(row.font), QString::fromUtf8(row.text), row.width, row.flags, row.margin);
        // Inputs that matter give other extents.
        QVERIFY(first.at(2).endsWith(QStringLiteral("x 26")));
        QVERIFY(first.at(0) != first.at(1));
        QVERIFY(first.at(4) != first.at(5));
        QVERIFY(first.at(0) != first.at(6));
        // Backwards, then interleaved with the first row.
        for (int i = int(std::size(rows)) - 1; i >= 0; --i) {
            const Row &row = rows[i];
            QCOMPARE(extent(face(row.font), QString::fromUtf8(row.text), row.width, row.flags, row.margin),
                     first.at(i));
            QCOMPARE(extent(face(rows[0].font), QString::fromUtf8(rows[0].text), rows[0].width, rows[0].flags,
                            rows[0].margin),
                     first.at(0));
        }
    }

    // Drawn on a 32-bit surface the text is stamped; on a 24-bit one the
    // painter draws it itself. Both must set the same pixels in the same
    // colour, at every place and in every colour, one drawing after another.
    void stampedEqualsPainted_data()
    {
        QTest::addColumn<int>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rects"); // left, top, right, bottom of each drawing
        QTest::addColumn<unsigned>("flags");
        const QList<int> places { 4, 4, 84, 17, 5, 5, 85, 18, 4, 4, 84, 17, -6, 30, 40, 43, 60, 2, 130, 60 };
        QTest::newRow("caption") << 0 << QStringLiteral("Что это?") << places << Draw;
        QTest::newRow("access key") << 0 << QStringLiteral("&Письмо") << places << Draw;
        QTest::newRow("bold, two lines")
            << 1 << QStringLiteral("Что это?") << QList<int> { 4, 4, 40, 30, 5, 5, 41, 31, 4, 4, 40, 30 } << Draw;
        QTest::newRow("clipped by its rectangle")
            << 0 << QStringLiteral("Письмо") << QList<int> { 4, 4, 30, 10, 4, 4, 90, 10 } << Draw;
        QTest::newRow("not centred") << 0 << QStringLiteral("A&&B &c") << places << unsigned(DT_WORDBREAK);
        QTest::newRow("big bold") << 2 << QStringLiteral("Аб") << QList<int> { 0, 0, 100, 40, 1, 1, 101, 41 }
                                  << Draw;
    }
    void stampedEqualsPainted()
    {
        QFETCH(int, font);
        QFETCH(QString, text);
        QFETCH(QList<int>, rects);
        QFETCH(unsigned, flags);
        loadFonts();
        const BgrColor colours[] = { 0x00000000, 0x00FFFFFF, 0x00808080, 0x000000FF };
        QImage stamped = paper(QImage::Format_RGB32), painted = paper(QImage::Format_RGB888);
        for (int i = 0; i + 3 < rects.size(); i += 4) {
            const BgrColor colour = colours[(i / 4) % std::size(colours)];
            Rect a { rects[i], rects[i + 1], rects[i + 2], rects[i + 3] }, b = a;
            DrawTextParams pa, pb;
            drawTextEx(stamped, face(font), colour, text, a, flags, &pa);
            drawTextEx(painted, face(font), colour, text, b, flags, &pb);
            QCOMPARE(stamped, painted.convertToFormat(QImage::Format_RGB32));
        }
        QVERIFY(stamped != paper(QImage::Format_RGB32)); // something was drawn
    }
};

QTEST_MAIN(TestDrawText)
#include "tst_draw_text.moc"
