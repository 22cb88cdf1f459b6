// The program, its desktop entry and its AppStream metadata must name the
// same application, or the desktop shows a generic icon and fails to match
// the running window to its menu entry.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

#include "platform/app_identity.h"

namespace {

// Checks that one application id and its related names agree across the running program, the
// desktop entry, the AppStream metainfo and the icon files. Two small parsers read the files once
// in initTestCase(), after the program's identity has been applied, and keep the results in
// members. The data functions build their rows from those members and from Qt's application
// properties, so they depend on that set-up having run. The icon test compares the window icon
// pixel by pixel with the PNG files under the icon directory.
const QString expectedId = QStringLiteral("ru.example.PrepressReference");

// Keys of the [Desktop Entry] group; QSettings would mangle the lists and
// the localised keys, so the file is read by hand.
QMap<QString, QString> readDesktopEntry(const QString &path)
{
    QMap<QString, QString> entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    // Set again at each line starting with "[", so a Name under a later group such as "[Desktop
    // Action x]" cannot overwrite the main one.
    bool inGroup = false;
    while (!file.atEnd()) {
        // The split below is at the first "=" only: "Exec=app --a=b" gives the key "Exec" and the
        // value "app --a=b". A localised key such as "Name[en]" stays whole and so is separate
        // from "Name".
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(u'='))
            entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    // Empty when the file cannot be opened or lacks the group; initTestCase() turns that into a
    // failure.
    return entry;
}

// The few metainfo elements the desktop matches on.
struct Metainfo {
    QString id, launchable, binary;
    QStringList names; // in document order, with their xml:lang ("" first)
};

// Elements are matched by local name at any depth. A repeated id, launchable or binary keeps the
// last text, while every name element adds an entry, so a nested one would count too.
Metainfo readMetainfo(const QString &path)
{
    Metainfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    // Malformed XML also ends the loop, because atEnd() is true after an error; what was read up
    // to then is returned.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("id"))
            info.id = xml.readElementText();
        else if (name == QLatin1String("launchable"))
            info.launchable = xml.readElementText();
        else if (name == QLatin1String("binary"))
            info.binary = xml.readElementText();
        else if (name == QLatin1String("name"))
            info.names << xml.attributes().value(QLatin1String("xml:lang")).toString();
    }
    return info;
}

} // namespace

class TestAppIdentity : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oneIdEverywhere_data();
    void oneIdEverywhere();
    void desktopEntryMatchesProgram_data();
    void desktopEntryMatchesProgram();
    void russianNameComesFirst();
    void windowIconHasEachSize_data();
    void windowIconHasEachSize();

private:
    QMap<QString, QString> m_entry;
    Metainfo m_metainfo;
};

void TestAppIdentity::initTestCase()
{
    // Has to come before the data functions, which read the id, desktop file name and application
    // name back from Qt.
    platform::applyApplicationIdentity(*qApp);
    m_entry = readDesktopEntry(QStringLiteral(PR_DESKTOP_FILE));
    m_metainfo = readMetainfo(QStringLiteral(PR_METAINFO_FILE));
    // A failure in initTestCase() stops the whole suite, so no row is built from an empty map.
    QVERIFY2(!m_entry.isEmpty(), "desktop entry missing or empty");
    QVERIFY2(!m_metainfo.id.isEmpty(), "metainfo missing or without <id>");
}

void TestAppIdentity::oneIdEverywhere_data()
{
    QTest::addColumn<QString>("actual");
    QTest::newRow("applicationId()") << platform::applicationId();
    QTest::newRow("desktopFileName") << QGuiApplication::desktopFileName();
    // sizeof counts the terminating NUL, so ".desktop" gives 9 - 1 = 8 characters to cut, leaving
    // the bare id.
    QTest::newRow("desktop file name")
        << QFileInfo(QStringLiteral(PR_DESKTOP_FILE)).fileName().chopped(int(sizeof ".desktop") - 1);
    QTest::newRow("desktop Icon") << m_entry.value(QStringLiteral("Icon"));
    QTest::newRow("metainfo file name")
        << QFileInfo(QStringLiteral(PR_METAINFO_FILE)).fileName().chopped(int(sizeof ".metainfo.xml") - 1);
    QTest::newRow("metainfo id") << m_metainfo.id;
    // The launchable text carries the ".desktop" suffix, unlike the id element, so it is cut
    // before comparing.
    QTest::newRow("metainfo launchable") << m_metainfo.launchable.chopped(int(sizeof ".desktop") - 1);
}

void TestAppIdentity::oneIdEverywhere()
{
    QFETCH(QString, actual);
    QCOMPARE(actual, expectedId);
}

void TestAppIdentity::desktopEntryMatchesProgram_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // WM_CLASS's class is the application name under Qt's xcb backend.
    QTest::newRow("StartupWMClass") << "StartupWMClass" << QCoreApplication::applicationName();
    QTest::newRow("Exec") << "Exec" << QStringLiteral(PR_EXECUTABLE_FILE);
    QTest::newRow("Name") << "Name" << QStringLiteral("Справочная система по допечатной подготовке");
    QTest::newRow("Comment") << "Comment" << QStringLiteral("Технические условия допечатной подготовки файлов");
    QTest::newRow("Name[en]") << "Name[en]" << QStringLiteral("Prepress Reference");
    QTest::newRow("Type") << "Type" << QStringLiteral("Application");
    QTest::newRow("Terminal") << "Terminal" << QStringLiteral("false");
}

void TestAppIdentity::desktopEntryMatchesProgram()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // A missing key reads as an empty string and so fails against the expected text.
    QCOMPARE(m_entry.value(key), expected);
}

void TestAppIdentity::russianNameComesFirst()
{
    // The whole list is compared, so there must be exactly two names: first the one without
    // xml:lang, then the English one.
    QCOMPARE(m_metainfo.names, QStringList({ QString(), QStringLiteral("en") }));
    QCOMPARE(m_metainfo.binary, QStringLiteral(PR_EXECUTABLE_FILE));
}

void TestAppIdentity::windowIconHasEachSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
    QTest::newRow("48") << 48;
}

void TestAppIdentity::windowIconHasEachSize()
{
    QFETCH(int, size);
    const QIcon icon = QApplication::windowIcon();
    // Asks for the exact size, since pixmap() would otherwise scale another one down without
    // complaint.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    // The image drawn for this size, not another size scaled to it.
    const QImage carried = icon.pixmap(QSize(size, size)).toImage();
    // Both %1 take the size, so 16 gives "/16x16/apps/" followed by the id and ".png".
    const QImage installed(QStringLiteral(PR_ICON_DIR "/%1x%1/apps/%2.png").arg(size).arg(expectedId));
    QVERIFY(!installed.isNull());
    QCOMPARE(carried.size(), QSize(size, size));
    // Images in different pixel formats never compare equal, so both are brought to one format and
    // only the pixels decide.
    QCOMPARE(carried.convertToFormat(QImage::Format_ARGB32), installed.convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(TestAppIdentity)
#include "tst_app_identity.moc"
