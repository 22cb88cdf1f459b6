// The window at a device pixel ratio of 1, 1.5 and 2 (CTest runs this suite
// once per ratio through QT_SCALE_FACTOR): it scales as a whole, every
// caption still fits its control, lines stay crisp and button faces are not
// smoothed.

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "main_window/main_window.h"
#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/line.h"
#include "platform/system_colors.h"

namespace {

double expectedRatio()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// The window as the screen shows it, in device pixels.
QImage deviceImage(QWidget &window)
{
    QPixmap pixmap = window.grab();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

QRect deviceRect(const QRect &logical, double ratio)
{
    return QRect(QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
                 QPoint(qRound((logical.right() + 1) * ratio) - 1, qRound((logical.bottom() + 1) * ratio) - 1));
}

} // namespace

class TestHighDpi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void ratioIsApplied();
    void placesStayInTwips_data();
    void placesStayInTwips();
    void regularFaceScales();
    void boldFaceScales();
    void boldInkIsHeavier_data();
    void boldInkIsHeavier();
    void labelCaptionsFit();
    void controlCaptionsFit();
    void linesStayCrisp_data();
    void linesStayCrisp();
    void linesAreEquallyThick();
    void buttonFacesAreNotSmoothed();

private:
    Glavn *window() { return m_window.get(); }
    std::unique_ptr<Glavn> m_window;
};

void TestHighDpi::initTestCase()
{
    platform::applyApplicationLook();
    m_window = std::make_unique<Glavn>();
    m_window->Form_Load();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestHighDpi::cleanup()
{
    // Nothing but the window itself may be left open by a test.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        QVERIFY2(w == m_window.get() || !w->isVisible(), qPrintable(w->objectName()));
}

void TestHighDpi::ratioIsApplied()
{
    QCOMPARE(window()->devicePixelRatioF(), expectedRatio());
}

void TestHighDpi::placesStayInTwips_data()
{
    // Logical pixels: twips / 15, whatever the ratio.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("Glavn") << "Glavn" << QRect(0, 0, 694, 573);
    QTest::newRow("Label21") << "Label21" << QRect(15, 132, 97, 16);
    QTest::newRow("Combo3") << "Combo3" << QRect(15, 153, 82, 21);
    QTest::newRow("Label18") << "Label18" << QRect(636, 291, 31, 19);
    QTest::newRow("Label7") << "Label7" << QRect(228, 45, 439, 520);
    QTest::newRow("XpB1") << "XpB1" << QRect(393, 87, 88, 16);
    QTest::newRow("XpB12") << "XpB12" << QRect(6, 540, 70, 22);
}

void TestHighDpi::placesStayInTwips()
{
    QFETCH(QString, control);
    QFETCH(QRect, expected);
    QWidget *w = control == QLatin1String("Glavn") ? window() : window()->findChild<QWidget *>(control);
    QVERIFY(w);
    QCOMPARE(QRect(w == window() ? QPoint() : w->pos(), w->size()), expected);
}

void TestHighDpi::regularFaceScales()
{
    // The bitmap strike is drawn at its own device size at any ratio, so it
    // serves only at ratio 1; elsewhere a scalable face of close metrics.
    const QFont regular = platform::font(platform::FontKind::Regular);
    const QFontInfo info(regular);
    if (expectedRatio() == 1.0) {
        QCOMPARE(info.family(), QStringLiteral("MS Sans Serif"));
    } else {
        QCOMPARE(info.family(), QStringLiteral("Tahoma"));
        QVERIFY(QFontDatabase::isSmoothlyScalable(info.family(), QFontDatabase::styleString(regular)));
    }
    QCOMPARE(window()->font().family(), regular.family());
}

void TestHighDpi::boldFaceScales()
{
    // At ratio 1 bold window text is the bitmap strike overstruck and the big
    // "M" bilevel Tahoma Bold; scaled, every bold text is the regular Tahoma
    // overstruck, antialiased so it stays smooth.
    const QFont bold = platform::font(platform::FontKind::Bold);
    const QFont drawn = platform::drawnFont(bold);
    QCOMPARE(window()->Label5->font(), bold);
    QCOMPARE(window()->Frame1->font(), bold);
    // Pixels neither background nor ink: antialiased edges.
    auto smoothed = [](platform::Label *label) {
        const QImage image = deviceImage(*label);
        const QRgb back = QColor::fromRgb(platform::toRgb(platform::resolveColor(label->BackColor()))).rgb();
        const QRgb ink = QColor::fromRgb(platform::toRgb(platform::resolveColor(label->ForeColor()))).rgb();
        int between = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                between += image.pixel(x, y) != back && image.pixel(x, y) != ink;
        return between;
    };
    const int title = smoothed(window()->Label5), sample = smoothed(window()->Label28);
    QVERIFY(QFontInfo(window()->Label28->font()).bold());
    QCOMPARE(QFontInfo(window()->Label28->font()).family(), QStringLiteral("Tahoma"));
    if (expectedRatio() == 1.0) {
        QVERIFY(platform::isOverstruck(bold));
        QCOMPARE(QFontInfo(drawn).family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(title, 0);
        QCOMPARE(sample, 0);
    } else {
        QVERIFY(platform::isOverstruck(bold));
        QVERIFY(platform::isOverstruck(window()->Label28->font()));
        QCOMPARE(QFontInfo(drawn).family(), QStringLiteral("Tahoma"));
        QVERIFY(!QFontInfo(drawn).bold());
        QVERIFY(title > 0);
        QVERIFY(sample > 0);
    }
}

void TestHighDpi::boldInkIsHeavier_data()
{
    // Least ink of bold against regular, in percent: a one-pixel overstrike
    // adds less to the thick strokes of the big letter.
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("percent");
    QTest::newRow("title line") << "Label5" << 140;
    QTest::newRow("conformity line") << "Label6" << 140;
    QTest::newRow("contact block") << "Label32" << 140;
    QTest::newRow("big M") << "Label28" << 125;
}

void TestHighDpi::boldInkIsHeavier()
{
    // The same caption in the same place, once regular: bold must carry
    // clearly more ink, as the overstruck strike does at ratio 1.
    QFETCH(QString, label);
    QFETCH(int, percent);
    if (label == QLatin1String("Label28") && expectedRatio() == 1.0)
        QSKIP("At ratio 1 the big letter is Tahoma Bold as the face has it, not overstruck");
    auto *bold = window()->findChild<platform::Label *>(label);
    QVERIFY(bold);
    QFont regularFont = bold->font();
    regularFont.setBold(false);
    auto *regular = new platform::Label(window(), QStringLiteral("regularCopy"),
                                        { bold->Left(), bold->Top(), bold->Width(), bold->Height() },
                                        bold->Caption(), bold->BackColor(), bold->ForeColor(), regularFont, false);
    const std::unique_ptr<platform::Label> owner(regular);
    // Darkness against the ground, summed: antialiased edges count in part.
    auto ink = [](platform::Label *l) {
        const QImage image = deviceImage(*l);
        const int ground = qGray(QColor::fromRgb(platform::toRgb(platform::resolveColor(l->BackColor()))).rgb());
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += std::abs(qGray(image.pixel(x, y)) - ground);
        return sum;
    };
    const qint64 boldInk = ink(bold), regularInk = ink(regular);
    QVERIFY(regularInk > 0);
    QVERIFY2(boldInk * 100 >= regularInk * percent,
             qPrintable(QStringLiteral("%1: bold %2, regular %3").arg(label).arg(boldInk).arg(regularInk)));
}

void TestHighDpi::labelCaptionsFit()
{
    // Every caption shows whole within its label, on the lines the window was
    // designed with: the telephone line wraps into its second line and the
    // vertical pin-hole strip is a column; the horizontal one shows one row;
    // every other caption is one line.
    for (platform::Label *label : window()->findChildren<platform::Label *>()) {
        if (label->Caption().isEmpty())
            continue;
        const QString name = label->objectName();
        const QStringList lines = label->shownLines();
        const QFontMetrics metrics(platform::drawnFont(label->font()), label);
        if (name == QLatin1String("Label2")) {
            // Overstruck at ratio 1 its last stops go below its one line.
            QVERIFY2(std::min<int>(int(lines.size()), label->height() / metrics.height()) == 1, qPrintable(name));
        } else {
            if (name == QLatin1String("Label31"))
                QVERIFY2(lines.size() == 2, qPrintable(name + QLatin1String(": ") + lines.join(u'|')));
            else if (name == QLatin1String("Label26"))
                QVERIFY2(lines.size() == 11, qPrintable(name));
            else
                QVERIFY2(lines.size() == 1, qPrintable(name + QLatin1String(": ") + lines.join(u'|')));
            QVERIFY2(lines.size() * metrics.height() <= label->height(), qPrintable(name));
        }
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(name + u' ' + line));
    }
}

void TestHighDpi::controlCaptionsFit()
{
    for (platform::OptionButton *option : window()->findChildren<platform::OptionButton *>()) {
        if (option->Caption().isEmpty())
            continue;
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = option->text();
        const QRect contents = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
        // The style's place for the text beside the option mark.
        QVERIFY2(option->fontMetrics().horizontalAdvance(option->text()) <= contents.width(),
                 qPrintable(option->objectName()));
        QVERIFY2(option->fontMetrics().height() <= option->height(), qPrintable(option->objectName()));
    }
    for (platform::Frame *frame : window()->findChildren<platform::Frame *>()) {
        // Qt's group box puts its title a few pixels in from each side.
        const int title
            = QFontMetrics(platform::drawnFont(frame->font()), frame).horizontalAdvance(frame->Caption());
        QVERIFY2(title + 16 <= frame->width(), qPrintable(frame->objectName()));
    }
    for (XpB *button : window()->findChildren<XpB *>()) {
        const QFontMetrics metrics = button->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(button->Caption()) + 4 <= button->width(),
                 qPrintable(button->objectName()));
        QVERIFY2(metrics.height() <= button->height(), qPrintable(button->objectName()));
    }
}

void TestHighDpi::linesStayCrisp_data()
{
    // Lines of the schematic on the canvas and on the PDF area.
    QTest::addColumn<QString>("line");
    QTest::newRow("Line22 vertical") << "Line22";
    QTest::newRow("Line7 horizontal") << "Line7";
    QTest::newRow("Line8 crop mark") << "Line8";
}

void TestHighDpi::linesStayCrisp()
{
    QFETCH(QString, line);
    auto *shape = window()->findChild<platform::Line *>(line);
    QVERIFY(shape);
    const double ratio = expectedRatio();
    const QImage image = deviceImage(*window());
    const QRect painted = deviceRect(shape->paintedRect(), ratio);
    // Across the line, a band three device pixels wider on each side: only
    // the line's black and its ground, no grey of smoothing.
    const bool vertical = painted.width() < painted.height();
    const QPoint middle = painted.center();
    const QRgb ground = image.pixel(vertical ? QPoint(painted.left() - 3, middle.y())
                                             : QPoint(middle.x(), painted.top() - 3))
        & 0xffffff;
    QVERIFY(ground != 0x000000);
    int black = 0;
    for (int d = -3; d <= 3 + (vertical ? painted.width() : painted.height()); ++d) {
        const QPoint p = vertical ? QPoint(painted.left() + d, middle.y()) : QPoint(middle.x(), painted.top() + d);
        const QRgb c = image.pixel(p) & 0xffffff;
        QVERIFY2(c == 0x000000 || c == ground,
                 qPrintable(QStringLiteral("%1 at %2,%3: %4").arg(line).arg(p.x()).arg(p.y()).arg(c, 6, 16)));
        black += c == 0x000000;
    }
    QVERIFY(black >= 1);
    QVERIFY(black <= qCeil(ratio));
}

void TestHighDpi::linesAreEquallyThick()
{
    // Every shown line, measured across its middle in device pixels: one
    // thickness for all, a whole number of pixels at the line's place.
    const double ratio = expectedRatio();
    const int expected = ratio < 2.0 ? 1 : 2;
    const QImage image = deviceImage(*window());
    int measured = 0;
    for (platform::Line *shape : window()->findChildren<platform::Line *>()) {
        if (!shape->isVisible())
            continue;
        const QRect painted = deviceRect(shape->paintedRect(), ratio);
        const bool vertical = painted.width() < painted.height();
        const QPoint middle = painted.center();
        auto black = [&](int d) {
            const QPoint p = vertical ? QPoint(d, middle.y()) : QPoint(middle.x(), d);
            return image.rect().contains(p) && (image.pixel(p) & 0xffffff) == 0;
        };
        const int start = vertical ? painted.left() : painted.top();
        int first = start - 2, last = start + 2;
        while (!black(first) && first < start + 2)
            ++first;
        QVERIFY2(black(first), qPrintable(shape->objectName()));
        last = first;
        while (black(last + 1))
            ++last;
        QVERIFY2(std::abs(first - start) <= 1, qPrintable(shape->objectName()));
        QVERIFY2(
            last - first + 1 == expected,
            qPrintable(QStringLiteral("%1: %2 device pixels").arg(shape->objectName()).arg(last - first + 1)));
        ++measured;
    }
    QVERIFY(measured >= 10);
}

void TestHighDpi::buttonFacesAreNotSmoothed()
{
    // Scaling up may repeat pixels of the face, never blend them.
    const double ratio = expectedRatio();
    const QImage image = deviceImage(*window());
    for (XpB *button : window()->findChildren<XpB *>()) {
        if (!button->isVisible())
            continue;
        QSet<QRgb> faceColours;
        // The face as drawn at one device pixel per pixel.
        QImage face(button->size(), QImage::Format_RGB32);
        button->render(&face);
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                faceColours.insert(face.pixel(x, y) & 0xffffff);
        const QRect shown = deviceRect(button->geometry(), ratio);
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x)
                QVERIFY2(faceColours.contains(image.pixel(x, y) & 0xffffff),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(button->objectName()).arg(x).arg(y)));
    }
}

QTEST_MAIN(TestHighDpi)
#include "tst_high_dpi.moc"
