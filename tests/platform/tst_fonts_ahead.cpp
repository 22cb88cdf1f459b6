// The font files checked ahead, on a thread of their own while the display
// opens: loading then reports what checking there and then would, and
// findings for another folder are never taken for the loaded one.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "platform/fonts.h"
#include "../support/font_folder.h"
#include "../support/stream_capture.h"

using testsupport::FontDamage;
using FontDamages = QMap<QString, FontDamage>;

Q_DECLARE_METATYPE(FontDamages)

class TestFontsAhead : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { platform::loadFonts(); }

    void aheadMatchesLoading_data();
    void aheadMatchesLoading();
};

void TestFontsAhead::aheadMatchesLoading_data()
{
    QTest::addColumn<bool>("sameFolder"); // checked ahead: the loaded folder, or another one
    QTest::addColumn<FontDamages>("aheadDamage"); // of the other folder
    QTest::addColumn<FontDamages>("loadedDamage");
    QTest::addColumn<QString>("line"); // %1: the loaded folder; empty: nothing said
    QTest::addColumn<QString>("regularFamily");

    const QString bitmap = QStringLiteral("ms_sans_serif.ttf");
    const QString tahoma = QStringLiteral("tahoma.ttf");
    const QString prefix = QStringLiteral("prepress-reference: the font file \"%1/");
    const QString cutBitmap = prefix + bitmap
        + QStringLiteral("\" is damaged: 128 of the 128 letters and digits the window shows draw nothing; "
                         "Tahoma takes its place");
    const QString strike = QStringLiteral("MS Sans Serif");

    // clang-format off
    QTest::newRow("same folder, sound") << true << FontDamages() << FontDamages() << QString() << strike;
    QTest::newRow("same folder, strike cut in half")
        << true << FontDamages() << FontDamages { { bitmap, FontDamage::CutInHalf } } << cutBitmap
        << QStringLiteral("Tahoma");
    QTest::newRow("same folder, strike holds Tahoma")
        << true << FontDamages() << FontDamages { { bitmap, FontDamage::OtherFace } }
        << prefix + bitmap + QStringLiteral("\" holds \"Tahoma\" instead of \"MS Sans Serif\"; Tahoma takes its place")
        << QStringLiteral("Tahoma");
    QTest::newRow("other folder damaged, loaded one sound")
        << false << FontDamages { { bitmap, FontDamage::CutInHalf }, { tahoma, FontDamage::Missing } }
        << FontDamages() << QString() << strike;
    QTest::newRow("other folder sound, loaded one damaged")
        << false << FontDamages() << FontDamages { { bitmap, FontDamage::NotAFont } }
        << prefix + bitmap + QStringLiteral("\" cannot be read as a font; Tahoma takes its place")
        << QStringLiteral("Tahoma");
    // clang-format on
}

void TestFontsAhead::aheadMatchesLoading()
{
    QFETCH(bool, sameFolder);
    QFETCH(FontDamages, aheadDamage);
    QFETCH(FontDamages, loadedDamage);
    QFETCH(QString, line);
    QFETCH(QString, regularFamily);
    QTemporaryDir loaded, other;
    QVERIFY(loaded.isValid() && testsupport::makeFontFolder(loaded.path(), loadedDamage));
    QVERIFY(other.isValid() && testsupport::makeFontFolder(other.path(), aheadDamage));

    QByteArray err;
    bool sound = false;
    {
        testsupport::StreamCapture error(STDERR_FILENO);
        QVERIFY(error.isValid());
        platform::checkFontsAhead(sameFolder ? loaded.path() : other.path());
        sound = platform::loadFonts(loaded.path());
        error.restore();
        err = error.text();
    }
    QCOMPARE(sound, loadedDamage.isEmpty());
    QCOMPARE(QString::fromUtf8(err), line.isEmpty() ? QString() : line.arg(loaded.path()) + QLatin1Char('\n'));
    QCOMPARE(platform::font(platform::FontKind::Regular).family(), regularFamily);
    // Findings left for the other folder are its own when it is loaded.
    if (!sameFolder)
        QCOMPARE(platform::loadFonts(other.path()), aheadDamage.isEmpty());
}

QTEST_MAIN(TestFontsAhead)
#include "tst_fonts_ahead.moc"
