// The corrected copy from the report window, with the real prepress-check
// beside the test: "Исправить…" only when the tool plans a fix, the
// mirrored bleed a choice that starts off, the copy's report in the same
// window with what was fixed above its verdict, the original's bytes as
// they were, and a copy that cannot be written saying why; and
// "Проверить для: …" for the selection the file's trim fits.

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "../pdf_check/fixture.h"
#include "check_window/check_window.h"
#include "check_window/fix_action.h"
#include "check_window/report_window.h"
#include "pdf_check/texts.h"

using check_window::FixAction;
using check_window::FixDialog;
using check_window::ReportWindow;
using layout_rules::Selection;
using namespace fixture;

Q_DECLARE_METATYPE(Document)
Q_DECLARE_METATYPE(Selection)

namespace {

// The А4 magazine's trim on a page 10 mm larger, no TrimBox: as a layout
// program exports it, with the eight marks.
const RectMm kTrim { 10, 10, 213, 282 };
const RectMm kMedia { 0, 0, 223, 292 };

Document withoutTrim(bool artworkBleeds)
{
    Page page;
    page.media.rect = kMedia;
    page.items.push_back(fill(artworkBleeds ? RectMm { 7, 7, 216, 285 } : kTrim));
    for (const Item &mark : cropMarks(kTrim, kMedia, 3))
        page.items.push_back(mark);
    return one(page);
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template<typename T> T *shownChild(QWidget *parent)
{
    for (T *child : parent->findChildren<T *>())
        if (child->isVisible())
            return child;
    return nullptr;
}

} // namespace

class TestFixWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    int m_count = 0;

    QString written(const Document &document, const QString &name = QString())
    {
        const QString path = m_folder.filePath(name.isEmpty() ? QStringLiteral("f%1.pdf").arg(++m_count) : name);
        std::string error;
        if (!write(document, path.toStdString(), &error))
            qFatal("fixture not written: %s", error.c_str());
        return path;
    }

    // A report window checked for selection. The plan is the check's
    // report's own: there is nothing more to wait for once it is shown.
    std::unique_ptr<ReportWindow> checked(const QString &path, const Selection &selection)
    {
        auto window = std::make_unique<ReportWindow>(nullptr, path.toStdString(), nullptr);
        window->show();
        QSignalSpy finished(window.get(), &ReportWindow::checkFinished);
        window->startCheck(selection);
        if (!finished.wait(120000))
            qFatal("the check did not end");
        return window;
    }

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void fixOffered_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("mirrorChoice");
        QTest::addColumn<QString>("button"); // with how many failed conditions the copy mends
        QTest::newRow("conforming") << one(conforming(stapled)) << stapled << false << false << u8("Исправить…");
        QTest::newRow("RGB only: the customer's design") << changed(stapled, [](Page &p) {
            p.items.push_back(rgbFill({ 40, 40, 60, 60 }));
        }) << stapled << false << false << u8("Исправить…");
        QTest::newRow("no TrimBox, artwork over the bleed")
            << withoutTrim(true) << stapled << true << false << u8("Исправить… (2 из 5)");
        QTest::newRow("no TrimBox, artwork stops at the trim")
            << withoutTrim(false) << stapled << true << true << u8("Исправить… (1 из 5)");
    }
    // The button only when the tool plans a fix; the mirrored bleed offered
    // only where it would change something, and never chosen beforehand.
    void fixOffered()
    {
        QFETCH(Document, document);
        QFETCH(Selection, selection);
        QFETCH(bool, offered);
        QFETCH(bool, mirrorChoice);
        QFETCH(QString, button);
        const auto window = checked(written(document), selection);
        FixAction *fix = window->fixAction();
        QCOMPARE(fix->fixButton()->isVisible(), offered);
        QCOMPARE(fix->fixButton()->text(), button);
        if (!offered)
            return;
        fix->fixButton()->click();
        FixDialog *dialog = shownChild<FixDialog>(window.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->mirrorChoice()->isVisible(), mirrorChoice);
        QVERIFY(!dialog->mirrorChoice()->isChecked());
        QVERIFY(!dialog->mirrorBleed());
        QVERIFY2(dialog->listed().contains(u8("TrimBox задан по меткам реза")), qPrintable(dialog->listed()));
        const QString mirrored = u8(pdf_check::texts::fixedMirroredBleed);
        QVERIFY(!dialog->listed().contains(mirrored));
        if (mirrorChoice) {
            dialog->mirrorChoice()->setChecked(true);
            QVERIFY(dialog->listed().contains(mirrored));
            QVERIFY(dialog->mirrorBleed());
        }
        dialog->reject();
    }

    void fixedCopyShown_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<QString>("name"); // the original's, without ".pdf"
        QTest::newRow("as planned") << false << QStringLiteral("Журнал 0");
        QTest::newRow("with the mirrored bleed") << true << QStringLiteral("Журнал 1");
        // The tool's sentence on standard error shows a tab otherwise: the
        // copy is told by the report's own answer, not by that sentence.
        QTest::newRow("a tab in the name") << false << QStringLiteral("Журнал\tмай");
    }
    // Through both dialogs as a user goes: the copy under the proposed
    // name, its report in the same window with "Исправлено: …" above the
    // verdict, the original as it was.
    void fixedCopyShown()
    {
        QFETCH(bool, mirror);
        QFETCH(QString, name);
        const QString original = written(withoutTrim(false), name + QStringLiteral(".pdf"));
        const QByteArray before = bytesOf(original);
        const auto window = checked(original, stapled);
        FixAction *fix = window->fixAction();
        QVERIFY(fix->fixButton()->isVisible());
        fix->fixButton()->click();
        FixDialog *dialog = shownChild<FixDialog>(window.get());
        QVERIFY(dialog);
        dialog->mirrorChoice()->setChecked(mirror);
        dialog->accept();
        auto *save = shownChild<QFileDialog>(window.get());
        QVERIFY(save);
        const QString proposed = m_folder.filePath(name + QStringLiteral("-исправлено.pdf"));
        QCOMPARE(save->selectedFiles().value(0), proposed);
        QSignalSpy fixed(fix, &FixAction::fixed);
        static_cast<QDialog *>(save)->accept();
        QVERIFY(fixed.wait(120000));
        QCOMPARE(fixed.first().first().toBool(), true);

        QCOMPARE(QString::fromStdString(window->report().file), proposed);
        QVERIFY(window->windowTitle().contains(QStringLiteral("-исправлено")));
        QVERIFY(window->report().checked);
        const QString lines = fix->fixedLabel()->text();
        QVERIFY(fix->fixedLabel()->isVisible());
        QVERIFY2(lines.startsWith(u8("Исправлено: стр. 1: TrimBox задан по меткам реза")), qPrintable(lines));
        QCOMPARE(lines.contains(u8(pdf_check::texts::fixedMirroredBleed)), mirror);
        auto *header = qobject_cast<QVBoxLayout *>(window->layout());
        QVERIFY(header);
        const QLabel *verdict = nullptr;
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->text() == window->verdictLine())
                verdict = label;
        QVERIFY(verdict);
        QVERIFY(header->indexOf(fix->fixedLabel()) >= 0);
        QVERIFY(header->indexOf(fix->fixedLabel()) < header->indexOf(const_cast<QLabel *>(verdict)));
        QCOMPARE(bytesOf(original), before);
        QVERIFY(bytesOf(proposed).startsWith("%PDF"));
        // The TrimBox and the bleed the copy was given pass there.
        for (const pdf_check::RuleResult &r : window->report().rules)
            if (r.number == 2 || (mirror && r.number == 6))
                QVERIFY2(r.verdict == pdf_check::Verdict::Passed, r.name.c_str());
    }

    void refusedWrite_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("a file already there")
            << QStringLiteral("there.pdf") << u8("уже существует: копия не записана.");
        QTest::newRow("no such folder")
            << QStringLiteral("nowhere/copy.pdf") << u8("Копия не записана: такой папки нет.");
        QTest::newRow("the original itself") << QString() << u8(pdf_check::texts::targetIsOriginal);
    }
    // A copy that could not be written says why, the window keeps the
    // original's report and nothing is left where the copy would have been.
    void refusedWrite()
    {
        QFETCH(QString, target);
        QFETCH(QString, sentence);
        const QString original = written(withoutTrim(true));
        const QByteArray before = bytesOf(original);
        const QString path = target.isEmpty() ? original : m_folder.filePath(target);
        QByteArray there;
        if (target == QStringLiteral("there.pdf")) {
            there = "not a copy";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(there);
        }
        const auto window = checked(original, stapled);
        FixAction *fix = window->fixAction();
        QSignalSpy fixed(fix, &FixAction::fixed);
        fix->fixTo(path.toStdString(), false, false);
        QVERIFY(fixed.wait(120000));
        QCOMPARE(fixed.first().first().toBool(), false);
        QVERIFY2(fix->fixedLabel()->text().endsWith(sentence), qPrintable(fix->fixedLabel()->text()));
        QVERIFY(fix->fixedLabel()->isVisible());
        QCOMPARE(QString::fromStdString(window->report().file), original);
        QCOMPARE(bytesOf(original), before);
        if (!there.isEmpty())
            QCOMPARE(bytesOf(path), there);
        else
            QVERIFY(target.isEmpty() || !QFile::exists(path));
        QVERIFY(fix->fixButton()->isEnabled());
    }

    void checkForFitting_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("chosen"); // as the lead says it; empty where the file fits it
        QTest::newRow("for the А3 newspaper") << uniSetA3 << true << u8("UniSet-70, 840, А3");
        // The same press, roll and format: only the binding differs.
        QTest::newRow("for the glued magazine") << glued << true << u8("UniSet-70, 840, А4, без графеек, на клей");
        QTest::newRow("for the selection it fits") << stapled << false << QString();
    }
    // The file's trim is the stapled А4 magazine's: checked for another
    // selection it offers that one, sets the main window's lists to it and
    // checks again; checked for a selection it fits it offers nothing.
    void checkForFitting()
    {
        QFETCH(Selection, selection);
        QFETCH(bool, offered);
        QFETCH(QString, chosen);
        const QString path = written(one(conforming(stapled)));
        std::optional<Selection> set;
        check_window::setSelectionSetter([&set](const Selection &s) { set = s; });
        const auto window = checked(path, selection);
        FixAction *fix = window->fixAction();
        const QString magazine = u8("UniSet-70, 840, А4, без графеек, на скрепку");
        QVERIFY2(fix->fitsLabel()->isVisible(), "no fits shown");
        // Made for another selection, the report leads with it.
        QCOMPARE(fix->fitsLabel()->text(),
                 chosen.isEmpty() ? u8("Подходит для: ") + magazine
                                  : u8("Файл сделан для: ") + magazine + u8(". Выбрано: ") + chosen
                         + u8(" — проверьте для подходящего издания или переделайте файл под выбранное."));
        QCOMPARE(fix->checkForButton()->isVisible(), offered);
        if (!offered) {
            check_window::setSelectionSetter(nullptr);
            return;
        }
        QCOMPARE(fix->checkForButton()->text(), u8("Проверить &для: ") + magazine);

        QSignalSpy finished(window.get(), &ReportWindow::checkFinished);
        fix->checkForButton()->click();
        QVERIFY(set.has_value());
        QCOMPARE(set->press, stapled.press);
        QCOMPARE(set->rollWidth, stapled.rollWidth);
        QCOMPARE(set->format, stapled.format);
        QCOMPARE(set->magazineType, stapled.magazineType);
        QCOMPARE(set->binding, stapled.binding);
        QVERIFY(window->isChecking());
        QVERIFY(finished.wait(120000));
        QCOMPARE(QString::fromStdString(window->report().selection), magazine);
        QVERIFY(!fix->checkForButton()->isVisible());
        QVERIFY(fix->fitsLabel()->isVisible());
        check_window::setSelectionSetter(nullptr);
    }
};

QTEST_MAIN(TestFixWindow)
#include "tst_fix_window.moc"
