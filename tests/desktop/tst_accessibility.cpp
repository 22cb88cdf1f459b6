// What a screen reader is told about each button must be what the button
// does: its description is the title of the message it opens, or the
// letter and site for the footer buttons, or what the check's buttons do;
// and its press action does it.

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "main_window/main_window.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"

// Drives the main window through Qt's accessibility interfaces and checks that the names,
// descriptions and press actions reported there agree with what happens. Message boxes and desktop
// openings are recorded in two lists by handlers set once per run, while a fresh window is built
// before each data row and destroyed after it. A button test finds its control by object name,
// reads its accessible texts, presses it through the action interface, then looks at the lists or
// at the title of the modal dialog that appeared. The last test changes a selection and checks
// that a figure's name follows it.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void descriptionTellsWhatTheButtonOpens_data();
    void descriptionTellsWhatTheButtonOpens();
    void checkButtonsOpenTheirDialogs_data();
    void checkButtonsOpenTheirDialogs();
    void figuresFollowTheSelection();

private:
    // Rebuilt by init() for every data row, so a selection changed or a hidden button shown in one
    // row cannot carry over to the next.
    std::unique_ptr<Glavn> m_window;
    QList<platform::MessageCall> m_messages;
    QList<platform::ShellOpenCall> m_opened;
};

void TestAccessibility::initTestCase()
{
    platform::applyApplicationLook();
    // Both handlers capture this and write to its lists, which live as long as the whole run, so
    // setting them once before the first window is built is enough.
    platform::setMessageBoxHandler([this](const platform::MessageCall &c) { m_messages << c; });
    platform::setShellOpener([this](const platform::ShellOpenCall &c) { m_opened << c; });
}

void TestAccessibility::init()
{
    m_window = std::make_unique<Glavn>();
    m_window->Form_Load();
    m_window->show();
    // A failed wait returns from init() at once, and Qt Test then skips the test function instead
    // of running it on a window that is not on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Cleared last, so neither the previous row's calls nor anything recorded while the window was
    // starting up counts towards the single call a test expects.
    m_messages.clear();
    m_opened.clear();
}

void TestAccessibility::cleanup()
{
    m_window.reset();
}

void TestAccessibility::descriptionTellsWhatTheButtonOpens_data()
{
    // Button, caption, description; an empty title means it opens the desktop.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("opensMessage");
    QTest::newRow("XpB1") << "XpB1"
                          << "Что это?"
                          << "Размер PDF-файла" << true;
    QTest::newRow("XpB2") << "XpB2"
                          << "Что это?"
                          << "Обрезной формат" << true;
    QTest::newRow("XpB3") << "XpB3"
                          << "Что это?"
                          << "Запечатываемое поле" << true;
    // XpB4 to XpB7 all expect the same title, so the row name, not the description, tells which
    // button failed.
    QTest::newRow("XpB4") << "XpB4"
                          << "?"
                          << "Метки реза" << true;
    QTest::newRow("XpB5") << "XpB5"
                          << "?"
                          << "Метки реза" << true;
    QTest::newRow("XpB6") << "XpB6"
                          << "?"
                          << "Метки реза" << true;
    QTest::newRow("XpB7") << "XpB7"
                          << "?"
                          << "Метки реза" << true;
    QTest::newRow("XpB8") << "XpB8"
                          << "?"
                          << "Незапечатываемое поле" << true;
    QTest::newRow("XpB9") << "XpB9"
                          << "?"
                          << "Графеечное поле" << true;
    QTest::newRow("XpB10") << "XpB10"
                           << "?"
                           << "Значимые элементы текста" << true;
    QTest::newRow("XpB11") << "XpB11"
                           << "Что это?"
                           << "Вылет за линию реза (Bleed)" << true;
    // For the two footer buttons the description equals the caption and no message title exists to
    // compare it with; only the kind of call is checked.
    QTest::newRow("XpB12") << "XpB12"
                           << "Письмо"
                           << "Письмо" << false;
    QTest::newRow("XpB13") << "XpB13"
                           << "Сайт"
                           << "Сайт" << false;
}

void TestAccessibility::descriptionTellsWhatTheButtonOpens()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, description);
    QFETCH(bool, opensMessage);
    // Looked up by object name and type; a renamed button gives null, and QVERIFY returns before
    // the pointer is used.
    XpB *control = m_window->findChild<XpB *>(button);
    QVERIFY(control);
    // The two help buttons hidden at start-up are pressed where the rules
    // show them too; the action belongs to the button, not to its place.
    control->show();

    // Qt's accessibility cache owns the interface, so the test must not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), caption);
    QCOMPARE(iface->text(QAccessible::Description), description);
    QVERIFY(iface->state().focusable);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    actions->doAction(QAccessibleActionInterface::pressAction());
    // The press may take effect only once the event loop runs, hence the retry. Counting both
    // lists together ends the wait on a call of either kind, so a button that does the wrong thing
    // fails on the checks below and not by timing out.
    QTRY_COMPARE(m_messages.size() + m_opened.size(), 1);
    if (opensMessage) {
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().title, description);
        QVERIFY(m_opened.isEmpty());
    } else {
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_opened.size(), 1);
    }
}

void TestAccessibility::checkButtonsOpenTheirDialogs_data()
{
    // Button, caption, description, and the title of the dialog it opens
    // for the start-up selection (UniSet-70, 840, А3).
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("dialog");
    // Here the description says what the button does and differs from the dialog's title, so the
    // two have separate columns, unlike the message buttons above.
    QTest::newRow("XpB14") << "XpB14"
                           << "Проверить PDF…"
                           << "Проверить PDF-файлы по техническим условиям выбранного издания"
                           << "Выберите PDF-файлы для проверки";
    QTest::newRow("XpB15") << "XpB15"
                           << "Шаблон PDF…"
                           << "Сохранить пустой PDF-файл с форматом и направляющими выбранного издания"
                           << "Шаблон PDF-файла";
}

namespace {
// Notes the title of the first modal dialog shown and closes it from inside
// its own event loop.
class DialogCloser : public QObject {
public:
    // A filter on the application object sees the events of every object in its thread, so the
    // dialog needs no name or pointer known beforehand.
    DialogCloser() { qApp->installEventFilter(this); }
    ~DialogCloser() override { qApp->removeEventFilter(this); }
    // Null until a dialog has been caught; this also serves as the flag that stops later dialogs
    // from being noted or closed.
    QString title;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(object);
        if (event->type() == QEvent::Show && dialog && dialog->isModal() && title.isNull()) {
            title = dialog->windowTitle();
            // The Show event arrives before exec() has started its loop, and rejecting at that
            // moment would leave the loop with nothing to end it. The zero timer fires once the
            // loop runs, and is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
        // The event is only watched; returning true would keep it from the dialog.
        return false;
    }
};
} // namespace

void TestAccessibility::checkButtonsOpenTheirDialogs()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, description);
    QFETCH(QString, dialog);
    XpB *control = m_window->findChild<XpB *>(button);
    QVERIFY(control);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), caption);
    QCOMPARE(iface->text(QAccessible::Description), description);
    QVERIFY(iface->state().focusable);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    // Must exist before the press: a modal dialog can hold doAction() until it is closed, and
    // nothing else here would close it.
    DialogCloser closer;
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(closer.title, dialog);
    // Cancelling the dialog must be silent, with no message and nothing opened on the desktop.
    QVERIFY(m_messages.isEmpty() && m_opened.isEmpty());
}

void TestAccessibility::figuresFollowTheSelection()
{
    // A figure is read as its role and its present value.
    QAccessibleInterface *width = QAccessible::queryAccessibleInterface(m_window->Label13);
    QVERIFY(width);
    QCOMPARE(width->role(), QAccessible::StaticText);
    // Ties the spoken name to the caption on screen; the literal below then pins the start-up
    // value, since two equally wrong texts would pass this line alone.
    QCOMPARE(width->text(QAccessible::Name), QStringLiteral("Ширина: ") + m_window->Label13->Caption());
    QCOMPARE(width->text(QAccessible::Name), QStringLiteral("Ширина: 269"));

    const QString before = m_window->Label18->Caption();
    m_window->Combo3->setListIndex(3); // А4
    // Proves that the new format really altered the figure; with an unchanged caption the last
    // comparison would pass even if the accessible name were stale.
    QVERIFY(m_window->Label18->Caption() != before);
    QAccessibleInterface *height = QAccessible::queryAccessibleInterface(m_window->Label18);
    QCOMPARE(height->text(QAccessible::Name), QStringLiteral("Высота: ") + m_window->Label18->Caption());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
