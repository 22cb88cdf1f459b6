/*
 * Checks a bag that stores values by key, and the conversion and lookup of colours held as numbers
 * with blue above green above red. The bag tests write values together with their defaults, then
 * look at which keys remain and what reading gives back. The colour tests convert in both
 * directions and compare system colours, fetched by index and through a reference, with fixed
 * values. Each _data function fills the rows that the test of the same name fetches one at a time.
 * The standard palette is set once, before the first of them runs.
 */
#include <QApplication>
#include <QTest>

#include "platform/property_bag.h"
#include "platform/system_colors.h"

using platform::BgrColor;
using platform::PropertyBag;

class TestPlatformBasics : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setPalette(platform::standardPalette()); }

    void bagLeavesOutDefaults_data();
    void bagLeavesOutDefaults();
    void bagKeepsWriteOrder();
    void colourConversion_data();
    void colourConversion();
    void systemColours_data();
    void systemColours();
};

void TestPlatformBasics::bagLeavesOutDefaults_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<bool>("stored");

    QTest::newRow("equal integer") << QVariant(2) << QVariant(2) << false;
    QTest::newRow("other integer") << QVariant(3) << QVariant(2) << true;
    QTest::newRow("equal text") << QVariant(QStringLiteral("XpB1")) << QVariant(QStringLiteral("XpB1")) << false;
    // A Boolean compared with the number 1 is never equal, True or False.
    QTest::newRow("true against 1") << QVariant(true) << QVariant(1) << true;
    QTest::newRow("false against 1") << QVariant(false) << QVariant(1) << true;
    QTest::newRow("colour equal") << QVariant::fromValue<BgrColor>(0x80000014u)
                                  << QVariant::fromValue<BgrColor>(0x80000014u) << false;
    // Two empty variants count as equal, so nothing is stored.
    QTest::newRow("none against none") << QVariant() << QVariant() << false;
}

void TestPlatformBasics::bagLeavesOutDefaults()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, defaultValue);
    QFETCH(bool, stored);

    PropertyBag bag;
    bag.write(QStringLiteral("Key"), value, defaultValue);
    QCOMPARE(bag.contains(QStringLiteral("Key")), stored);
    // A value left out is not lost, because the reader passes the default again: 3 against 2 is
    // stored and read as 3, while 2 against 2 leaves no key and reads as 2.
    QCOMPARE(bag.read(QStringLiteral("Key"), defaultValue), stored ? value : defaultValue);
}

void TestPlatformBasics::bagKeepsWriteOrder()
{
    PropertyBag bag;
    bag.write(QStringLiteral("Caption"), QStringLiteral("?"), QStringLiteral("XpB4"));
    bag.write(QStringLiteral("ButtonStyle"), 3, 2);
    bag.write(QStringLiteral("Picture"), QVariant(), QVariant());
    bag.write(QStringLiteral("ShowFocusRect"), false, 1);
    // Picture is missing because its empty value equals its empty default. ShowFocusRect is there
    // because a Boolean never equals the number 1.
    QCOMPARE(bag.keys(), QStringList({ "Caption", "ButtonStyle", "ShowFocusRect" }));

    // Rewriting a key to its default removes it.
    bag.write(QStringLiteral("ButtonStyle"), 2, 2);
    QCOMPARE(bag.keys(), QStringList({ "Caption", "ShowFocusRect" }));
}

void TestPlatformBasics::colourConversion_data()
{
    QTest::addColumn<uint>("bgr");
    QTest::addColumn<uint>("rgb");

    QTest::newRow("trim green") << 0x00C0FFC0u << 0xFFC0FFC0u;
    // Red and blue change places and the alpha byte becomes FF: the low byte FF is red and moves
    // to the top of the RGB part. A row such as trim green, with equal red and blue, would not
    // reveal a missing swap.
    QTest::newRow("printable pink") << 0x00C0C0FFu << 0xFFFFC0C0u;
    QTest::newRow("PDF yellow") << 0x00C0FFFFu << 0xFFFFFFC0u;
    QTest::newRow("bleed cyan") << 0x00FFFFC0u << 0xFFC0FFFFu;
    QTest::newRow("pure red") << 0x000000FFu << 0xFFFF0000u;
}

void TestPlatformBasics::colourConversion()
{
    QFETCH(uint, bgr);
    QFETCH(uint, rgb);
    QCOMPARE(platform::toRgb(bgr), QRgb(rgb));
    // The way back has to drop the alpha byte, as the expected BGR values have 00 there.
    QCOMPARE(platform::fromRgb(rgb), BgrColor(bgr));
}

void TestPlatformBasics::systemColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("expected");

    // Read as BGR, this is red D4, green D0 and blue C8.
    QTest::newRow("button face") << 15 << 0x00C8D0D4u;
    QTest::newRow("button shadow") << 16 << 0x00808080u;
    QTest::newRow("button text") << 18 << 0x00000000u;
    QTest::newRow("highlight text") << 14 << 0x00FFFFFFu;
    QTest::newRow("button highlight") << 20 << 0x00FFFFFFu;
    QTest::newRow("3D dark shadow") << 21 << 0x00404040u;
    QTest::newRow("window text") << 8 << 0x00000000u;
}

void TestPlatformBasics::systemColours()
{
    QFETCH(int, index);
    QFETCH(uint, expected);
    QCOMPARE(platform::sysColor(index), BgrColor(expected));
    QCOMPARE(platform::resolveColor(platform::systemColorRef(index)), BgrColor(expected));
    // A plain colour passes through untouched.
    QCOMPARE(platform::resolveColor(0x00123456u), BgrColor(0x00123456u));
}

QTEST_MAIN(TestPlatformBasics)
#include "tst_platform_basics.moc"
