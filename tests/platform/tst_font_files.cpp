// The window's font files checked at start: a file that is missing, is not a
// font, holds another face or is cut short (it then registers but draws
// nothing) is named once on standard error, and each kind of text takes the
// face that replaces it; sound files change nothing.

#include <QApplication>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "platform/fonts.h"
#include "../support/font_folder.h"
#include "../support/stream_capture.h"

using platform::FontKind;
using testsupport::FontDamage;
using FontDamages = QMap<QString, FontDamage>;

namespace {

// What a kind of text is drawn in.
struct Face {
    QString family;
    double points;
    bool overstruck;
};

// Exact comparison of the point sizes works because the values used here, such as 8.25 and 23.25,
// have exact binary representations.
bool operator==(const Face &a, const Face &b)
{
    return a.family == b.family && a.points == b.points && a.overstruck == b.overstruck;
}

// QCOMPARE finds this overload through the type's namespace and prints its result when two faces
// differ, for example "Tahoma 8.25 overstruck". The caller frees the returned string.
char *toString(const Face &face)
{
    return QTest::toString(QStringLiteral("%1 %2%3")
                               .arg(face.family)
                               .arg(face.points)
                               .arg(face.overstruck ? QStringLiteral(" overstruck") : QString()));
}

// Reports the font as it is asked for, not as the system resolves it; damagedFilesAreReplaced()
// therefore checks the resolved family separately through QFontInfo.
Face faceOf(FontKind kind)
{
    const QFont font = platform::font(kind);
    return { font.family(), font.pointSizeF(), platform::isOverstruck(font) };
}

} // namespace

// Needed for both types to travel through test columns and QFETCH. The alias also keeps the comma
// of the QMap arguments out of the macro call.
Q_DECLARE_METATYPE(FontDamages)
Q_DECLARE_METATYPE(Face)

class TestFontFiles : public QObject {
    Q_OBJECT

private slots:
    // Runs after every data row. Loaded fonts hold for the whole process, so without this a row
    // would leave its replacements, taken from a deleted folder, to whatever runs next.
    void cleanup() { platform::loadFonts(); }

    void damagedFilesAreReplaced_data();
    void damagedFilesAreReplaced();
    void eachFileIsNamedOnce();
};

void TestFontFiles::damagedFilesAreReplaced_data()
{
    QTest::addColumn<FontDamages>("damage");
    QTest::addColumn<Face>("regular");
    QTest::addColumn<Face>("bold");
    QTest::addColumn<Face>("bigBold");
    QTest::addColumn<QStringList>("lines"); // %1: the folder

    const QString bitmap = QStringLiteral("ms_sans_serif.ttf");
    const QString tahoma = QStringLiteral("tahoma.ttf");
    const QString tahomaBold = QStringLiteral("tahomabd.ttf");
    const Face strike { QStringLiteral("MS Sans Serif"), 8.25, false };
    const Face strikeBold { QStringLiteral("MS Sans Serif"), 8.25, true };
    const Face tahomaRegular { QStringLiteral("Tahoma"), 8.25, false };
    const Face tahomaOverstruck { QStringLiteral("Tahoma"), 8.25, true };
    const Face big { QStringLiteral("Tahoma"), 24, false };
    // Each DejaVu Sans size is 0.75 points below the one it replaces (8.25 to 7.5, 24 to 23.25),
    // which is one pixel at 96 dpi. Face records no weight, so the same value serves for regular
    // and bold text.
    const Face dejaVu { QStringLiteral("DejaVu Sans"), 7.5, false };
    const Face dejaVuBig { QStringLiteral("DejaVu Sans"), 23.25, false };
    // Half a file is expected to lose every glyph, not just some, hence 128 of 128.
    const QString cut = QStringLiteral(
        "is damaged: 128 of the 128 letters and digits the window shows draw nothing");
    // The parts are joined with + so that %1 stays in the text; the folder is known only when the
    // row runs, and the test fills it in then.
    const auto named = [](const QString &file, const QString &what) {
        return QStringLiteral("prepress-reference: the font file \"%1/") + file + QStringLiteral("\" ") + what;
    };

    // The only row in which loading must return true and write nothing.
    QTest::newRow("sound") << FontDamages() << strike << strikeBold << big << QStringList();
    QTest::newRow("MS Sans Serif cut in half")
        << FontDamages { { bitmap, FontDamage::CutInHalf } } << tahomaRegular << tahomaOverstruck << big
        << QStringList { named(bitmap, cut + QStringLiteral("; Tahoma takes its place")) };
    QTest::newRow("MS Sans Serif missing")
        << FontDamages { { bitmap, FontDamage::Missing } } << tahomaRegular << tahomaOverstruck << big
        << QStringList { named(bitmap, QStringLiteral("is missing; Tahoma takes its place")) };
    QTest::newRow("MS Sans Serif not a font")
        << FontDamages { { bitmap, FontDamage::NotAFont } } << tahomaRegular << tahomaOverstruck << big
        << QStringList { named(bitmap, QStringLiteral("cannot be read as a font; Tahoma takes its place")) };
    QTest::newRow("MS Sans Serif holds Tahoma")
        << FontDamages { { bitmap, FontDamage::OtherFace } } << tahomaRegular << tahomaOverstruck << big
        << QStringList { named(bitmap,
                               QStringLiteral("holds \"Tahoma\" instead of \"MS Sans Serif\"; "
                                              "Tahoma takes its place")) };
    // At ratio 1 the strike serves the window's texts; Tahoma, only there
    // for scaled screens, gives way to DejaVu Sans.
    QTest::newRow("Tahoma missing") << FontDamages { { tahoma, FontDamage::Missing } } << strike << strikeBold
                                    << big
                                    << QStringList { named(
                                           tahoma, QStringLiteral("is missing; DejaVu Sans takes its place")) };
    // The big face is expected to look the same as with sound files, because Face cannot tell a
    // bold file from Tahoma made bold. Only the message shows which one is in use.
    QTest::newRow("Tahoma Bold holds MS Sans Serif")
        << FontDamages { { tahomaBold, FontDamage::OtherFace } } << strike << strikeBold << big
        << QStringList { named(tahomaBold,
                               QStringLiteral("holds \"MS Sans Serif\" instead of \"Tahoma\"; "
                                              "Tahoma made bold takes its place")) };
    // Big text can fall back on Tahoma made bold only while Tahoma itself is there; with both
    // files gone it takes DejaVu Sans.
    QTest::newRow("both Tahoma files missing")
        << FontDamages { { tahoma, FontDamage::Missing }, { tahomaBold, FontDamage::Missing } } << strike
        << strikeBold << dejaVuBig
        << QStringList { named(tahoma, QStringLiteral("is missing; DejaVu Sans takes its place")),
                         named(tahomaBold, QStringLiteral("is missing; DejaVu Sans takes its place")) };
    // The order of the lines matters, as the whole output is compared: both Tahoma files come
    // before the strike. The strike's line names DejaVu Sans here, since Tahoma cannot stand in
    // for it.
    QTest::newRow("every file missing")
        << FontDamages { { bitmap, FontDamage::Missing },
                         { tahoma, FontDamage::Missing },
                         { tahomaBold, FontDamage::Missing } }
        << dejaVu << dejaVu << dejaVuBig
        << QStringList { named(tahoma, QStringLiteral("is missing; DejaVu Sans takes its place")),
                         named(tahomaBold, QStringLiteral("is missing; DejaVu Sans takes its place")),
                         named(bitmap, QStringLiteral("is missing; DejaVu Sans takes its place")) };
}

void TestFontFiles::damagedFilesAreReplaced()
{
    QFETCH(FontDamages, damage);
    QFETCH(Face, regular);
    QFETCH(Face, bold);
    QFETCH(Face, bigBold);
    QFETCH(QStringList, lines);
    // Deleted with its files when the function returns; cleanup() then loads the default fonts
    // again.
    QTemporaryDir folder;
    QVERIFY(folder.isValid() && testsupport::makeFontFolder(folder.path(), damage));

    QByteArray err;
    bool loaded = false;
    {
        // Only the loading runs while standard error is captured, so the text holds its lines and
        // nothing from the checks below. The stream is put back before the text is read.
        testsupport::StreamCapture error(STDERR_FILENO);
        QVERIFY(error.isValid());
        loaded = platform::loadFonts(folder.path());
        error.restore();
        err = error.text();
    }

    // A replaced face still counts as a failure: the result is true only if no file was damaged.
    QCOMPARE(loaded, damage.isEmpty());
    QByteArray expected;
    for (const QString &line : std::as_const(lines))
        expected += line.arg(folder.path()).toUtf8() + '\n';
    // Comparing all the bytes also catches an additional line, a repeated one or a changed order.
    QCOMPARE(err, expected);
    QCOMPARE(faceOf(FontKind::Regular), regular);
    QCOMPARE(faceOf(FontKind::Bold), bold);
    QCOMPARE(faceOf(FontKind::BigBold), bigBold);
    // The face asked for is the face drawn: registered, or on the system.
    QCOMPARE(QFontInfo(platform::font(FontKind::Regular)).family(), regular.family);
    QCOMPARE(QFontInfo(platform::font(FontKind::BigBold)).family(), bigBold.family);
}

// Loads the same damaged folder twice within one capture. The first call writes its line and the
// second must stay silent, so exactly one line break is expected.
void TestFontFiles::eachFileIsNamedOnce()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid()
            && testsupport::makeFontFolder(folder.path(),
                                           { { QStringLiteral("ms_sans_serif.ttf"), FontDamage::CutInHalf } }));
    testsupport::StreamCapture error(STDERR_FILENO);
    QVERIFY(error.isValid());
    platform::loadFonts(folder.path());
    platform::loadFonts(folder.path());
    error.restore();
    QCOMPARE(error.text().count('\n'), 1);
}

QTEST_MAIN(TestFontFiles)
#include "tst_font_files.moc"
