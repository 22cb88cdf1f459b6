// The window under a dark desktop theme: the schematic keeps the light
// colour scheme its tables were designed for, so every figure, caption and
// line still stands out from its ground.

#include <QApplication>
#include <QPalette>
#include <QTest>

#include "main_window/main_window.h"
#include "platform/form.h"

namespace {

// What a dark desktop theme hands to Qt: light texts, highlight text
// included, on dark grounds.
QPalette darkDesktopPalette()
{
    QPalette p;
    const QColor ground(0x2d, 0x2d, 0x2d), base(0x1e, 0x1e, 0x1e), text(0xee, 0xee, 0xee);
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        p.setColor(group, QPalette::Window, ground);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, ground);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, ground);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
        p.setColor(group, QPalette::HighlightedText, QColor(0xf6, 0xf6, 0xf6));
        p.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        p.setColor(group, QPalette::Midlight, QColor(0x40, 0x40, 0x40));
        p.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x18));
        p.setColor(group, QPalette::Mid, QColor(0x24, 0x24, 0x24));
        p.setColor(group, QPalette::Shadow, QColor(0x00, 0x00, 0x00));
    }
    return p;
}

double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// WCAG contrast ratio, 1 (none) to 21 (black on white).
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestDarkTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void groundsKeepTheirColours_data();
    void groundsKeepTheirColours();
    void figuresContrast_data();
    void figuresContrast();

private:
    QImage m_image;
    std::unique_ptr<Glavn> m_window;
};

void TestDarkTheme::initTestCase()
{
    QApplication::setPalette(darkDesktopPalette());
    platform::applyApplicationLook();
    m_window = std::make_unique<Glavn>();
    m_window->Form_Load();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_image = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(m_image.size(), QSize(694, 573));
}

void TestDarkTheme::groundsKeepTheirColours_data()
{
    // A point of each ground that nothing lies on at start-up, and the
    // colour the window's tables give it (as 0xRRGGBB).
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<uint>("expected");
    QTest::newRow("window, button face") << QPoint(200, 20) << 0xD4D0C8u;
    QTest::newRow("Label7 canvas") << QPoint(232, 60) << 0xFFFFFFu;
    QTest::newRow("Label10 PDF area") << QPoint(258, 300) << 0xFFFFC0u;
    QTest::newRow("Label8 trim area") << QPoint(282, 300) << 0xC0FFC0u;
    QTest::newRow("Label9 printable field") << QPoint(320, 200) << 0xFFC0C0u;
    QTest::newRow("Label13 width figure ground") << QPoint(412, 52) << 0xFFFFFFu;
}

void TestDarkTheme::groundsKeepTheirColours()
{
    QFETCH(QPoint, point);
    QFETCH(uint, expected);
    QCOMPARE(m_image.pixel(point) & 0xffffffu, expected);
}

void TestDarkTheme::figuresContrast_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name :
         { "Label11", "Label12", "Label13", "Label14", "Label15", "Label16", "Label17", "Label18", "Label19",
           "Label20", "Label21", "Label4", "Label5", "Label2", "Label44" })
        QTest::newRow(name) << QString::fromLatin1(name);
    QTest::newRow("Line22 dimension line") << "Line22";
    QTest::newRow("Line8 crop mark") << "Line8";
}

void TestDarkTheme::figuresContrast()
{
    // The most contrasting pixel in the control's rectangle against the
    // ground at its top-left corner: the figure must read clearly.
    QFETCH(QString, control);
    QWidget *w = m_window->findChild<QWidget *>(control);
    QVERIFY(w);
    QVERIFY(w->isVisibleTo(m_window.get()));
    QRect area = w->geometry();
    QRgb ground = m_image.pixel(area.topLeft());
    if (auto *line = qobject_cast<platform::Line *>(w)) {
        area = line->paintedRect();
        ground = m_image.pixel(area.topLeft() - QPoint(2, 2));
    }
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(m_image.pixel(x, y), ground));
    QVERIFY2(best >= 7.0, qPrintable(QStringLiteral("%1: contrast %2").arg(control).arg(best)));
}

QTEST_MAIN(TestDarkTheme)
#include "tst_dark_theme.moc"
