// Starting a check from the main window, with the check itself put aside:
// files dropped on the window through Qt's drag-and-drop events, the file
// dialog with a typed path, the selection standing at the drop, refused
// selections; and the template saved through its dialogs.

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <deque>
#include <fstream>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "../support/window_fixture.h"
#include "check_window/check_window.h"
#include "check_window/report_window.h"
#include "check_window/template_dialog.h"
#include "pdf_check/template.h"

using check_window::ReportWindow;
using layout_rules::Selection;

namespace {

// What the check was asked, from whatever thread asked it.
struct Calls {
    std::mutex mutex;
    std::vector<std::pair<std::string, Selection>> calls;
    std::vector<std::pair<std::string, Selection>> taken()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

std::shared_ptr<Calls> recordChecks()
{
    auto calls = std::make_shared<Calls>();
    check_window::setEngine({ [calls](const std::filesystem::path &file, const Selection &selection,
                                      const pdf_check::Progress &, const std::atomic<bool> *) {
                                 std::lock_guard lock(calls->mutex);
                                 calls->calls.emplace_back(file.filename().string(), selection);
                                 pdf_check::Report report;
                                 report.refusal = "—";
                                 return report;
                             },
                              {} });
    return calls;
}

QList<ReportWindow *> reportWindows()
{
    QList<ReportWindow *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *report = qobject_cast<ReportWindow *>(w))
            windows << report;
    return windows;
}

void waitForChecks()
{
    for (ReportWindow *window : reportWindows())
        if (window->isChecking())
            QVERIFY(QSignalSpy(window, &ReportWindow::checkFinished).wait(10000));
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &content)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

struct Drag {
    bool entered = false; // what the cursor shows on entering
    bool moved = false; // and on a move after it
};

// Drags the files onto the window at a point of its client area and drops
// them if the window takes them, as the desktop delivers a drag: enter,
// move, drop, to the window.
Drag dragAndDrop(Glavn &window, const QStringList &files, QPoint at)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    data.setText(files.join(QLatin1Char('\n'))); // as file managers offer them too
    QWindow *handle = window.windowHandle();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    const Drag drag { enter.isAccepted(), move.isAccepted() };
    if (drag.moved) {
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(handle, &drop);
    }
    return drag;
}

// Answers the modal dialogs of a script in the order they open, each from
// inside its own event loop.
class Dialogs : public QObject {
public:
    using Answer = std::function<void(QWidget *)>;
    explicit Dialogs(std::initializer_list<Answer> answers) : m_answers(answers)
    {
        qApp->installEventFilter(this);
    }
    ~Dialogs() override { qApp->removeEventFilter(this); }
    bool done() const { return m_answers.empty(); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(object);
        if (event->type() == QEvent::Show && widget && widget->isWindow() && widget->isModal()
            && !m_answers.empty()) {
            Answer answer = m_answers.front();
            m_answers.pop_front();
            QTimer::singleShot(0, widget, [answer, widget] { answer(widget); });
        }
        return false;
    }

private:
    std::deque<Answer> m_answers;
};

// Types a path into Qt's file dialog and presses Enter, as a user can.
Dialogs::Answer typePath(const QString &path)
{
    return [path](QWidget *dialog) {
        QVERIFY(qobject_cast<QFileDialog *>(dialog));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Typed once the dialog has the keyboard, as a user types: a report
        // shown a moment before may hold it still, while Qt already calls
        // the dialog active.
        QVERIFY(QTest::qWaitFor([dialog] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));
        name->clear();
        // One key a character, Cyrillic ones too
        for (const QChar c : path) {
            QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(name, Qt::Key_Return);
    };
}

Dialogs::Answer clickButton(const QString &text)
{
    return [text](QWidget *dialog) {
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no button ") + text));
    };
}

// Presses a dialog's cancel button, whatever it says, and gives what it said.
QString cancel(QWidget *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QPushButton *button = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
    if (!button)
        return {};
    const QString text = button->text();
    QTest::mouseClick(button, Qt::LeftButton);
    return text;
}

// Presses a button as a screen reader does. (The pointer's click is the
// end-to-end test's: the offscreen platform hands the keyboard to the window
// under the pointer whenever the file dialog's completion list closes.)
void press(QWidget *button)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

struct Started {
    Glavn window;
    fixture::Messages messages;
    Started()
    {
        window.Form_Load();
        window.show();
    }
    // The middle of the schematic and the press list's text field.
    QPoint schematic() const { return window.Label9->geometry().center(); }
    QPoint pressList() const { return window.Combo1->geometry().center(); }
};

} // namespace

class TestCheckStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }
    void cleanup()
    {
        check_window::setEngine({});
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void drops_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("onTheList");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("message");
        const QStringList none;
        QTest::newRow("a PDF on the schematic")
            << QStringList { "a.pdf" } << false << true << QStringList { "a.pdf" } << QString();
        QTest::newRow("a PDF on the press list")
            << QStringList { "a.pdf" } << true << true << QStringList { "a.pdf" } << QString();
        QTest::newRow("a PDF named otherwise")
            << QStringList { "scan.bin" } << false << true << QStringList { "scan.bin" } << QString();
        QTest::newRow("a text file") << QStringList { "notes.txt" } << false << false << none << QString();
        QTest::newRow("a text file on the press list")
            << QStringList { "notes.txt" } << true << false << none << QString();
        QTest::newRow("a PDF renamed .pdf") << QStringList { "fake.pdf" } << false << false << none << QString();
        QTest::newRow("two PDFs and two others")
            << QStringList { "a.pdf", "notes.txt", "b.pdf", "fake.pdf" } << false << true
            << QStringList { "a.pdf", "b.pdf" } << u"Эти файлы не PDF и не проверены:\nnotes.txt\nfake.pdf"_qs;
        // As the check takes it: a header within the first kilobyte.
        QTest::newRow("a PDF after a PostScript program")
            << QStringList { "wrapped.ps" } << false << true << QStringList { "wrapped.ps" } << QString();
    }
    void drops()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, onTheList);
        QFETCH(bool, taken);
        QFETCH(QStringList, checked);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QMap<QString, QByteArray> contents = {
            { "a.pdf", "%PDF-1.4\n" },    { "b.pdf", "%PDF-1.7\n" },
            { "scan.bin", "%PDF-1.6\n" }, { "notes.txt", "%PD notes" },
            { "fake.pdf", "PK\x03\x04" }, { "wrapped.ps", "%!PS\nshowpage\n%PDF-1.4\n" },
        };
        QStringList paths;
        for (const QString &name : files)
            paths << writeFile(folder, name, contents.value(name));
        auto calls = recordChecks();
        Started s;
        const QVariantMap before = fixture::snapshot(s.window);

        const Drag drag = dragAndDrop(s.window, paths, onTheList ? s.pressList() : s.schematic());
        QCOMPARE(drag.entered, taken);
        QCOMPARE(drag.moved, taken);
        waitForChecks();

        QStringList names;
        for (const auto &[name, selection] : calls->taken()) {
            names << QString::fromStdString(name);
            // The selection standing at the drop: UniSet-70, 840, А3
            QCOMPARE(selection.press, 0);
            QCOMPARE(selection.rollWidth, 0);
            QCOMPARE(selection.format, 2);
        }
        names.sort();
        QCOMPARE(names, checked);
        QCOMPARE(reportWindows().size(), checked.size());
        QCOMPARE(s.messages.calls.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(s.messages.calls[0].prompt, message);
        // The window itself stays as it was; nothing was typed into a list.
        QCOMPARE(fixture::differences(before, fixture::snapshot(s.window)), QStringList());
        QCOMPARE(s.window.Combo1->Text(), u"UniSet-70"_qs);
        // Every report whole on the screen, none straight over another.
        const QRect room = s.window.screen()->availableGeometry();
        QList<QPoint> corners;
        for (const ReportWindow *report : reportWindows()) {
            const QRect frame = report->frameGeometry();
            QVERIFY2(room.contains(frame),
                     qPrintable(QString("%1,%2 %3x%4 in %5x%6")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())
                                    .arg(room.width())
                                    .arg(room.height())));
            QVERIFY(!corners.contains(report->pos()));
            corners << report->pos();
        }
    }

    // What the report windows leave in view: every list, group and button
    // of the main window's own, none of the schematic's elements.
    void theListsAndButtonsKeptInView()
    {
        Started s;
        const QRect kept = check_window::keptInView(&s.window);
        Glavn &w = s.window;
        for (QWidget *control : std::initializer_list<QWidget *> {
                 w.Combo1, w.Combo2, w.Combo3, w.Frame1, w.Frame2, w.Frame3, w.XpB12, w.XpB13, w.XpB14, w.XpB15 })
            QVERIFY2(kept.contains(control->geometry()), qPrintable(control->objectName()));
        for (QWidget *element :
             std::initializer_list<QWidget *> { w.Label5, w.Label7, w.Label11, w.XpB1, w.XpB5, w.XpB6, w.XpB8 })
            QVERIFY2(!kept.intersects(element->geometry()), qPrintable(element->objectName()));
    }

    // A selection the rules refuse shows their refusal and checks nothing.
    void refusedSelections_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        QTest::newRow("typed text in the press list")
            << "type" << u"Выберите из списков печатную машину, формат роля и формат изделия."_qs
            << u"Проверка PDF-файла"_qs;
        QTest::newRow("RondoSet-170 with А4")
            << "rondo a4" << u"Этот формат на печатной машине не печатается"_qs << u"Вы не правы"_qs;
    }
    void refusedSelections()
    {
        QFETCH(QString, script);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        QTemporaryDir folder;
        const QString pdf = writeFile(folder, "a.pdf", "%PDF-1.4\n");
        auto calls = recordChecks();
        Started s;
        if (script == "type") {
            s.window.Combo1->setFocus();
            QTest::keyClicks(s.window.Combo1, "x");
        } else {
            s.window.Combo3->setListIndex(3);
            s.window.Combo1->setListIndex(1);
        }
        s.messages.calls.clear();
        QVERIFY(dragAndDrop(s.window, { pdf }, s.schematic()).moved);
        QCOMPARE(s.messages.calls.size(), 1);
        QCOMPARE(s.messages.calls[0].prompt, prompt);
        QCOMPARE(s.messages.calls[0].title, title);
        QCOMPARE(s.messages.calls[0].style, 16);
        QVERIFY(reportWindows().isEmpty());
        QVERIFY(calls->taken().empty());
    }

    // "Проверить снова" checks the same file for the selection standing then.
    // With the main window's selection changed since, "Проверить снова"
    // asks which one is meant, and checks for the one chosen.
    void checkAgainAsksWhichSelection_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("format");
        QTest::newRow("chosen now") << u"Выбрано сейчас"_qs << 1;
        QTest::newRow("as last time") << u"Как в прошлый раз"_qs << 2;
    }
    void checkAgainAsksWhichSelection()
    {
        QFETCH(QString, answer);
        QFETCH(int, format);
        QTemporaryDir folder;
        const QString pdf = writeFile(folder, "a.pdf", "%PDF-1.4\n");
        auto calls = recordChecks();
        Started s;
        QVERIFY(dragAndDrop(s.window, { pdf }, s.schematic()).moved);
        waitForChecks();
        s.window.Combo3->setListIndex(1); // А2
        ReportWindow *report = reportWindows().value(0);
        QVERIFY(report);
        QString question;
        {
            Dialogs dialogs { [&](QWidget *dialog) {
                auto *box = qobject_cast<QMessageBox *>(dialog);
                QVERIFY(box);
                question = box->text();
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == answer)
                        QTest::mouseClick(button, Qt::LeftButton);
            } };
            for (QPushButton *button : report->findChildren<QPushButton *>())
                if (button->text() == u"Проверить снова"_qs)
                    QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(dialogs.done());
        }
        QCOMPARE(
            question,
            u"Проверить для UniSet-70, 840, А2 (выбрано сейчас) или для UniSet-70, 840, А3 (как в прошлый раз)?"_qs);
        waitForChecks();
        const auto taken = calls->taken();
        QCOMPARE(int(taken.size()), 2);
        QCOMPARE(taken[0].second.format, 2);
        QCOMPARE(taken[1].second.format, format);
        QCOMPARE(taken[1].first, "a.pdf");
        QCOMPARE(reportWindows().size(), 1);
    }

    // "Проверить PDF…" pressed: the path typed into Qt's own dialog is
    // checked for the selection of that moment, the А4 magazine with its
    // options.
    void fileDialog()
    {
        QTemporaryDir folder;
        const QString pdf = writeFile(folder, "журнал.pdf", "%PDF-1.4\n");
        auto calls = recordChecks();
        Started s;
        s.window.Combo3->setListIndex(3);
        s.window.Option4->setValue(true);
        {
            Dialogs dialogs { typePath(pdf) };
            press(s.window.XpB14);
            // Pressed later, from the event loop: done once its last dialog closed.
            QTRY_VERIFY(dialogs.done() && !QApplication::activeModalWidget());
        }
        waitForChecks();
        const auto taken = calls->taken();
        QCOMPARE(int(taken.size()), 1);
        QCOMPARE(QString::fromStdString(taken[0].first), u"журнал.pdf"_qs);
        QCOMPARE(taken[0].second.format, 3);
        QCOMPARE(taken[0].second.magazineType, layout_rules::MagazineType::WithPinHoles);
        QCOMPARE(taken[0].second.binding, layout_rules::Binding::Staple);
        QCOMPARE(reportWindows().size(), 1);
        QCOMPARE(reportWindows()[0]->windowTitle(), u"Проверка PDF-файла: журнал.pdf"_qs);
    }

    // Each file dialog opens where its own last use chose a file: a script of
    // uses, each a dialog and a folder ("check A": a file of folder A checked,
    // "browse check B": the dialog moved into B and cancelled), then the
    // dialog opened and the folder it shows.
    void dialogsOpenInTheirLastFolder_data()
    {
        QTest::addColumn<QString>("uses");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("check, check")                        << u"check A"_qs                    << u"check"_qs    << u"A"_qs;
        QTest::newRow("check twice")                         << u"check A, check B"_qs           << u"check"_qs    << u"B"_qs;
        QTest::newRow("the template's own, not the check's") << u"template T, check A"_qs        << u"template"_qs << u"T"_qs;
        QTest::newRow("the check's own, not the template's") << u"check A, template T"_qs        << u"check"_qs    << u"A"_qs;
        QTest::newRow("the template, twice")                 << u"template T, template U"_qs     << u"template"_qs << u"U"_qs;
        QTest::newRow("the report's own, not the check's")   << u"check A, report R, check B"_qs << u"report"_qs   << u"R"_qs;
        QTest::newRow("the check's own, not the report's")   << u"check A, report R"_qs          << u"check"_qs    << u"A"_qs;
        QTest::newRow("moved into a folder and cancelled")   << u"check A, browse check B"_qs    << u"check"_qs    << u"A"_qs;
        // clang-format on
    }
    void dialogsOpenInTheirLastFolder()
    {
        QFETCH(QString, uses);
        QFETCH(QString, opened);
        QFETCH(QString, shown);
        QTemporaryDir root;
        auto folder = [&root](const QString &name) {
            const QString path = root.filePath(u"папка "_qs + name);
            QDir().mkpath(path);
            return QDir(path).canonicalPath();
        };
        QStringList cancelled; // the texts of the cancel buttons pressed
        auto calls = recordChecks();
        Started s; // UniSet-70, 840, А3: the template asks for the trim first
        const Dialogs::Answer trimAsProposed = clickButton(u"Далее"_qs);
        // Presses the dialog's button and answers what opens, as its user does.
        auto run = [&](const QString &dialog, std::initializer_list<Dialogs::Answer> answers) {
            Dialogs dialogs(answers);
            if (dialog == "check") {
                press(s.window.XpB14);
            } else if (dialog == "template") {
                press(s.window.XpB15);
            } else {
                ReportWindow *report = reportWindows().value(0);
                QVERIFY(report);
                for (QPushButton *button : report->findChildren<QPushButton *>())
                    if (button->text() == u"Сохранить отчёт…"_qs)
                        press(button);
            }
            // Pressed later, from the event loop: done once its last dialog closed.
            QTRY_VERIFY(dialogs.done() && !QApplication::activeModalWidget());
        };
        for (const QString &use : uses.split(u", "_qs)) {
            const QStringList words = use.split(' ');
            if (words[0] == "browse") {
                const QString into = folder(words[2]);
                run(words[1], { [into, &cancelled](QWidget *dialog) {
                        typePath(into)(dialog);
                        QCOMPARE(qobject_cast<QFileDialog *>(dialog)->directory().absolutePath(), into);
                        cancelled << cancel(dialog);
                    } });
                continue;
            }
            const QString in = folder(words[1]);
            if (words[0] == "check") {
                QFile file(in + u"/файл.pdf"_qs);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("%PDF-1.4\n");
                file.close();
                run("check", { typePath(file.fileName()) });
                waitForChecks();
            } else if (words[0] == "template") {
                run("template", { trimAsProposed, typePath(in + u"/шаблон.pdf"_qs) });
                QVERIFY(QFile::exists(in + u"/шаблон.pdf"_qs));
            } else {
                ReportWindow *report = reportWindows().value(0);
                QVERIFY(report);
                QSignalSpy saved(report, &ReportWindow::saved);
                run("report", { typePath(in + u"/отчёт.pdf"_qs) });
                QVERIFY(!saved.isEmpty() || saved.wait(20000));
                QCOMPARE(saved.at(0).at(0).toBool(), true);
                QVERIFY(QFile::exists(in + u"/отчёт.pdf"_qs));
            }
        }
        QString seen;
        auto look = [&seen, &cancelled](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            seen = files->directory().absolutePath();
            cancelled << cancel(dialog);
        };
        if (opened == "template")
            run(opened, { trimAsProposed, look });
        else
            run(opened, { look });
        QCOMPARE(seen, folder(shown));
        QVERIFY(s.messages.calls.isEmpty());
        for (const QString &button : cancelled)
            QCOMPARE(button, u"Отмена"_qs);
    }

    // "Шаблон PDF…" pressed for a newspaper: the trim dialog holds the proposal, the
    // save dialog takes a typed path, and an existing file is replaced only
    // when the user says so.
    void templateThroughItsDialogs_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replace") << u"Заменить"_qs << true;
        QTest::newRow("keep the old file") << u"Отмена"_qs << false;
    }
    void templateThroughItsDialogs()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        QTemporaryDir folder;
        const QString path = writeFile(folder, "шаблон.pdf", "old");
        Started s; // UniSet-70, 840, А3
        QString proposal;
        {
            Dialogs dialogs {
                [&proposal](QWidget *dialog) {
                    auto *trim = qobject_cast<check_window::TrimDialog *>(dialog);
                    QVERIFY(trim);
                    proposal = QStringLiteral("%1 x %2").arg(trim->trim().width).arg(trim->trim().height);
                    clickButton(u"Далее"_qs)(dialog);
                },
                typePath(path),
                clickButton(answer),
            };
            press(s.window.XpB15);
            // Pressed later, from the event loop: done once its last dialog closed.
            QTRY_VERIFY(dialogs.done() && !QApplication::activeModalWidget());
        }
        QCOMPARE(proposal, u"289 x 420"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(5), replaced ? QByteArray("%PDF-") : QByteArray("old"));
        QVERIFY(s.messages.calls.isEmpty());
    }

    // The trim dialog shows its figures with the Russian comma and takes a
    // comma or a point typed; its advice wraps to a paragraph, shown whole.
    void trimDialogFigures_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("width");
        QTest::newRow("comma") << u"301,5"_qs << 301.5;
        QTest::newRow("point") << u"300.5"_qs << 300.5;
        QTest::newRow("whole") << u"310"_qs << 310.0;
    }
    void trimDialogFigures()
    {
        QFETCH(QString, typed);
        QFETCH(double, width);
        check_window::TrimDialog dialog(nullptr, { 289, 420 });
        dialog.show();
        const QList<QDoubleSpinBox *> boxes = dialog.findChildren<QDoubleSpinBox *>();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0]->text(), u"289,0"_qs);
        QCOMPARE(boxes[1]->text(), u"420,0"_qs);
        boxes[0]->setFocus();
        boxes[0]->selectAll();
        QTest::keyClicks(boxes[0], typed);
        QCOMPARE(dialog.trim().width, width);
        QCOMPARE(dialog.trim().height, 420.0);

        const QLabel *advice = dialog.findChild<QLabel *>();
        QVERIFY(advice);
        QVERIFY2(dialog.width() < 700, qPrintable(QString::number(dialog.width())));
        QVERIFY(advice->height() >= advice->heightForWidth(advice->width()));
    }

    // The check's own threads, which read each page and run its rules,
    // yield to the window as its processes do; run from the window's own
    // thread, a check leaves that thread's priority as it was.
    void checkYieldsToTheWindow()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath("template.pdf").toStdString();
        const layout_rules::Selection a3 { 0, 0, 2 };
        const layout_rules::Conditions conditions = layout_rules::conditionsOf(a3);
        std::ofstream(path, std::ios::binary)
            << pdf_check::templatePdf(conditions, pdf_check::proposedTrim(conditions));
        auto niceOfThisThread = [] { return getpriority(PRIO_PROCESS, id_t(gettid())); };
        const int window = niceOfThisThread();
        std::atomic<int> analysed { -100 };
        const pdf_check::Progress progress = [&](int, int) { analysed = niceOfThisThread(); };
        bool checked = false;
        std::thread checking([&] { checked = check_window::engine().check(path, a3, progress, nullptr).checked; });
        checking.join();
        QVERIFY(checked);
        QCOMPARE(analysed.load(), std::max(window, 10));

        analysed = -100;
        QVERIFY(check_window::engine().check(path, a3, progress, nullptr).checked);
        QCOMPARE(niceOfThisThread(), window);
    }
};

QTEST_MAIN(TestCheckStart)
#include "tst_check_start.moc"
