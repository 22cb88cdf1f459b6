// The real program's start-up, seen from outside on a private X server: with
// no display it ends at once with exit status 1 and one sentence naming the
// display; an odd scale factor is dropped with one warning and the window
// comes up as without it; a font file that is missing or cut short is named
// once, and the window's texts are still drawn whole in the face that takes
// its place. Sound copies of the fonts give the very picture of the shipped
// folder.

#include <QtTest>

#include <algorithm>

#include "platform/metrics.h"
#include "../support/font_folder.h"

using testsupport::FontDamage;
using FontDamages = QMap<QString, FontDamage>;
Q_DECLARE_METATYPE(FontDamages)

namespace {

constexpr int waitMs = 20000;
const QString windowTitle = QStringLiteral("Технические условия допечатной подготовки файлов");

struct Place {
    const char *name;
    int left, top, width, height; // twips, in the window's client area
    bool wholeLine; // a caption that fills most of its width when whole
};
// Texts of each face the window uses: regular captions, bold lines, a
// figure the rules wrote, a frame's title and a button's caption.
// clang-format off
constexpr Place textPlaces[] = {
    { "Label4",   225, 1260, 1185, 240, true  }, // "Формат роля:"
    { "Label21",  225, 1980, 1455, 240, true  }, // "Формат изделия:"
    { "Label5",  3330,    0, 6810, 240, false }, // bold, centred
    { "Label32",   90, 6885, 3165, 240, false }, // bold, the company
    { "Label18", 9540, 4365,  465, 285, false }, // the figure "420"
    { "Frame1",   180,   90, 2445, 240, false }, // the title of the press-kind group
    { "XpB12",    135, 8145,  960, 240, false }, // "Письмо", inside the button's edge
};
// clang-format on

struct Run {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QProcessEnvironment cleanEnvironment(const QString &runtimeDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY",
                              "XDG_SESSION_TYPE", "QT_LOGGING_RULES" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return environment;
}

// Runs a tool to its end (it is ended by pid if it hangs) and returns its output.
QByteArray tool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForStarted() && process.waitForFinished(waitMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput().trimmed();
}

// A display number on which no X server answers.
QString deadDisplay()
{
    for (int n = 1000; n < 1100; ++n) {
        const QString display = QStringLiteral(":%1").arg(n);
        bool answers = true;
        tool(QStringLiteral("xdpyinfo"), { QStringLiteral("-display"), display }, &answers);
        if (!answers)
            return display;
    }
    return {};
}

// The window's picture as the X server shows it.
QImage screenshot(const QByteArray &window)
{
    bool ok = false;
    const QByteArray png = tool(
        QStringLiteral("import"),
        { QStringLiteral("-window"), QString::fromLatin1(window), QStringLiteral("png:-") }, &ok);
    return ok ? QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32) : QImage();
}

QRect pixelRect(const Place &place)
{
    return QRect(platform::twipsToPixels(place.left), platform::twipsToPixels(place.top),
                 platform::twipsToPixels(place.width), platform::twipsToPixels(place.height));
}

// Dark pixels: the texts are button text on light grounds, and none of the
// places has a line or edge of its own inside.
int ink(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 96;
    return dark;
}

QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> result = text.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void withoutDisplay_data();
    void withoutDisplay();
    void scaleFactors_data();
    void scaleFactors();
    void damagedFonts_data();
    void damagedFonts();

private:
    QProcess *start(const QString &program, const QProcessEnvironment &environment);
    Run stop(QProcess &process);
    QByteArray windowOf(QProcess &process);
    QRect geometryOf(const QByteArray &window);
    QByteArray paintedWindow(QProcess &process);

    QTemporaryDir m_runtime;
    QList<QProcess *> m_programs;
    QRect m_plainGeometry;
    QImage m_shippedPicture;
};

void TestStartup::initTestCase()
{
    QVERIFY(!qgetenv("DISPLAY").isEmpty());
    QVERIFY(m_runtime.isValid());
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The window as it comes up with nothing odd around it.
    QProcess *plain = start(QStringLiteral(PR_PROGRAM_FILE), cleanEnvironment(m_runtime.path()));
    const QByteArray window = windowOf(*plain);
    QVERIFY(!window.isEmpty());
    m_plainGeometry = geometryOf(window);
    QCOMPARE(m_plainGeometry.size(), QSize(694, 573));
    QCOMPARE(stop(*plain).err, QByteArray());

    QProcess *shipped = start(QStringLiteral(PR_SHIPPED_FONTS_PROGRAM_FILE), cleanEnvironment(m_runtime.path()));
    m_shippedPicture = screenshot(paintedWindow(*shipped));
    QCOMPARE(m_shippedPicture.size(), QSize(694, 573));
    QCOMPARE(stop(*shipped).err, QByteArray());
}

void TestStartup::cleanup()
{
    for (QProcess *program : std::as_const(m_programs))
        stop(*program);
    qDeleteAll(m_programs);
    m_programs.clear();
}

QProcess *TestStartup::start(const QString &program, const QProcessEnvironment &environment)
{
    auto *process = new QProcess;
    m_programs.append(process);
    process->setProcessEnvironment(environment);
    process->start(program, {});
    process->waitForStarted(waitMs);
    return process;
}

// Ends the program by its pid unless it has ended, and returns how it ended
// and everything it wrote.
Run TestStartup::stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(waitMs)) {
            process.kill();
            process.waitForFinished();
        }
    }
    Run run;
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray TestStartup::windowOf(QProcess &process)
{
    bool ok = false;
    const QByteArray found = tool(QStringLiteral("xdotool"),
                                  { QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                    QString::number(process.processId()), QStringLiteral("--name"),
                                    QStringLiteral("^%1$").arg(windowTitle) },
                                  &ok);
    return ok ? found.split('\n').value(0) : QByteArray();
}

QRect TestStartup::geometryOf(const QByteArray &window)
{
    bool ok = false;
    const QByteArray shell = tool(
        QStringLiteral("xdotool"),
        { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(window) }, &ok);
    QMap<QByteArray, int> values;
    for (const QByteArray &line : shell.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(pair[0], pair[1].toInt());
    }
    return ok ? QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"))
              : QRect();
}

// The probe of the test builds says when the first frame is on the screen.
QByteArray TestStartup::paintedWindow(QProcess &process)
{
    QDeadlineTimer deadline(waitMs);
    while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
        process.waitForReadyRead(int(deadline.remainingTime()));
    const QByteArray line = process.readLine().trimmed();
    return line.startsWith("painted ") ? line.mid(8) : QByteArray();
}

void TestStartup::withoutDisplay_data()
{
    QTest::addColumn<QString>("display"); // empty: unset
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("DISPLAY unset") << QString()
                                   << QByteArray(
                                          "prepress-reference: cannot open an X display (DISPLAY is not set)");
    const QString dead = deadDisplay();
    QTest::newRow("dead display") << dead
                                  << "prepress-reference: cannot open the X display \"" + dead.toUtf8() + '"';
}

// One sentence and status 1, not Qt's abort with its advice to reinstall.
void TestStartup::withoutDisplay()
{
    QFETCH(QString, display);
    QFETCH(QByteArray, message);
    QProcessEnvironment environment = cleanEnvironment(m_runtime.path());
    if (display.isEmpty())
        environment.remove(QStringLiteral("DISPLAY"));
    else
        environment.insert(QStringLiteral("DISPLAY"), display);

    QProcess *program = start(QStringLiteral(PR_PROGRAM_FILE), environment);
    QVERIFY(program->waitForFinished(waitMs));
    const Run run = stop(*program);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, message + '\n');
    QCOMPARE(run.out, QByteArray());
}

void TestStartup::scaleFactors_data()
{
    QTest::addColumn<QString>("scaleFactor"); // QT_SCALE_FACTOR, empty: unset
    QTest::addColumn<QString>("screenFactors"); // QT_SCREEN_SCALE_FACTORS
    QTest::addColumn<double>("ratio"); // the window's size against the plain one
    QTest::addColumn<QStringList>("ignored"); // the variables warned of
    const QStringList one = { QStringLiteral("QT_SCALE_FACTOR") };
    const QStringList screens = { QStringLiteral("QT_SCREEN_SCALE_FACTORS") };
    QTest::newRow("0") << "0"
                       << "" << 1.0 << one;
    QTest::newRow("-1") << "-1"
                        << "" << 1.0 << one;
    QTest::newRow("1000") << "1000"
                          << "" << 1.0 << one;
    QTest::newRow("abc") << "abc"
                         << "" << 1.0 << one;
    QTest::newRow("screens 0") << ""
                               << "0" << 1.0 << screens;
    QTest::newRow("screens 1000 by name") << ""
                                          << "screen-0=1000" << 1.0 << screens;
    QTest::newRow("screens 2;abc") << ""
                                   << "2;abc" << 1.0 << screens;
    QTest::newRow("both odd") << "-1"
                              << "1000" << 1.0 << (one + screens);
    QTest::newRow("2 kept") << "2"
                            << "" << 2.0 << QStringList();
    QTest::newRow("0.5 kept") << "0.5"
                              << "" << 0.5 << QStringList();
    QTest::newRow("screens 1.5 kept") << ""
                                      << "1.5" << 1.5 << QStringList();
    QTest::newRow("odd one dropped, 2 kept") << "abc"
                                             << "2" << 2.0 << one;
}

void TestStartup::scaleFactors()
{
    QFETCH(QString, scaleFactor);
    QFETCH(QString, screenFactors);
    QFETCH(double, ratio);
    QFETCH(QStringList, ignored);
    QProcessEnvironment environment = cleanEnvironment(m_runtime.path());
    if (!scaleFactor.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
    if (!screenFactors.isEmpty())
        environment.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), screenFactors);

    QProcess *program = start(QStringLiteral(PR_PROGRAM_FILE), environment);
    const QByteArray window = windowOf(*program);
    QVERIFY(!window.isEmpty());
    const QRect geometry = geometryOf(window);
    const Run run = stop(*program);

    QCOMPARE(geometry.size(), m_plainGeometry.size() * ratio);
    if (ratio == 1.0)
        QCOMPARE(geometry, m_plainGeometry);
    QList<QByteArray> expected;
    for (const QString &name : ignored) {
        const QString value = name == QLatin1String("QT_SCALE_FACTOR") ? scaleFactor : screenFactors;
        expected.append(QStringLiteral("prepress-reference: ignoring %1=\"%2\": a scale factor is a number "
                                       "from 0.5 to 4")
                            .arg(name, value)
                            .toUtf8());
    }
    QCOMPARE(lines(run.err), expected);
}

void TestStartup::damagedFonts_data()
{
    QTest::addColumn<FontDamages>("damage");
    QTest::addColumn<QStringList>("messages"); // %1: the test's font folder
    const QString replaced = QStringLiteral("prepress-reference: the font file \"%1/%2\" %3; %4 takes its place");
    const QString missing = QStringLiteral("is missing");
    const QString cut = QStringLiteral(
        "is damaged: 128 of the 128 letters and digits the window shows draw nothing");
    const QString bitmap = QStringLiteral("ms_sans_serif.ttf");
    QTest::newRow("sound copies") << FontDamages() << QStringList();
    QTest::newRow("MS Sans Serif cut in half")
        << FontDamages { { bitmap, FontDamage::CutInHalf } }
        << QStringList { replaced.arg(QStringLiteral("%1"), bitmap, cut, QStringLiteral("Tahoma")) };
    QTest::newRow("MS Sans Serif missing")
        << FontDamages { { bitmap, FontDamage::Missing } }
        << QStringList { replaced.arg(QStringLiteral("%1"), bitmap, missing, QStringLiteral("Tahoma")) };
    QTest::newRow("every file missing")
        << FontDamages { { bitmap, FontDamage::Missing },
                         { QStringLiteral("tahoma.ttf"), FontDamage::Missing },
                         { QStringLiteral("tahomabd.ttf"), FontDamage::Missing } }
        << QStringList { replaced.arg(QStringLiteral("%1"), QStringLiteral("tahoma.ttf"), missing,
                                      QStringLiteral("DejaVu Sans")),
                         replaced.arg(QStringLiteral("%1"), QStringLiteral("tahomabd.ttf"), missing,
                                      QStringLiteral("DejaVu Sans")),
                         replaced.arg(QStringLiteral("%1"), bitmap, missing, QStringLiteral("DejaVu Sans")) };
    QTest::newRow("MS Sans Serif cut, Tahoma missing")
        << FontDamages { { bitmap, FontDamage::CutInHalf }, { QStringLiteral("tahoma.ttf"), FontDamage::Missing } }
        << QStringList { replaced.arg(QStringLiteral("%1"), QStringLiteral("tahoma.ttf"), missing,
                                      QStringLiteral("DejaVu Sans")),
                         replaced.arg(QStringLiteral("%1"), bitmap, cut, QStringLiteral("DejaVu Sans")) };
}

void TestStartup::damagedFonts()
{
    QFETCH(FontDamages, damage);
    QFETCH(QStringList, messages);
    const QString folder = QStringLiteral(PR_TEST_FONT_DIR);
    QVERIFY(testsupport::makeFontFolder(folder, damage));

    QProcess *program = start(QStringLiteral(PR_TEST_FONTS_PROGRAM_FILE), cleanEnvironment(m_runtime.path()));
    const QByteArray window = paintedWindow(*program);
    QVERIFY(!window.isEmpty());
    const QImage picture = screenshot(window);
    const Run run = stop(*program);

    QCOMPARE(picture.size(), m_shippedPicture.size());
    if (damage.isEmpty()) {
        QVERIFY(picture == m_shippedPicture);
    } else {
        // Every text is drawn, and a caption that should fill its label
        // does: cut to its first word it would leave the last third empty.
        for (const Place &place : textPlaces) {
            const QRect area = pixelRect(place);
            QVERIFY2(ink(picture, area) >= 10, place.name);
            if (place.wholeLine) {
                const QRect lastThird(area.left() + area.width() * 2 / 3, area.top(), area.width() / 3,
                                      area.height());
                QVERIFY2(ink(picture, lastThird) >= 5, place.name);
            }
        }
    }
    QList<QByteArray> expected;
    for (const QString &message : std::as_const(messages))
        expected.append(message.arg(folder).toUtf8());
    QCOMPARE(lines(run.err), expected);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
