// A label keeps its wrapped lines between paints; every change of caption,
// width or font must still show in them.

#include <QApplication>
#include <QTest>

#include "platform/fonts.h"
#include "platform/label.h"

using platform::FontKind;
using platform::Label;

class TestLabelLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(platform::loadFonts()); }

    void linesFollowEveryChange()
    {
        QWidget form;
        // 600 twips: 40 pixels, room for "10 20" but not for "10 20 30 40".
        auto *label = new Label(&form, QStringLiteral("label"), { 0, 0, 600, 1200 }, QStringLiteral("10 20"),
                                0x00FFFFFF, 0, platform::font(FontKind::Regular), false);
        QCOMPARE(label->shownLines(), QStringList({ "10 20" }));

        label->setCaption(QStringLiteral("10 20 30 40"));
        QCOMPARE(label->shownLines().size(), 2);

        label->resize(300, label->height());
        QCOMPARE(label->shownLines(), QStringList({ "10 20 30 40" }));

        QFont wide = platform::font(FontKind::Regular);
        wide.setLetterSpacing(QFont::AbsoluteSpacing, 60);
        label->setFont(wide);
        QCOMPARE(label->shownLines().size(), 4);
    }
};

QTEST_MAIN(TestLabelLines)
#include "tst_label_lines.moc"
