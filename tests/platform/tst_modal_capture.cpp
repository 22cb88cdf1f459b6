// A modal box opened while a control holds the mouse capture (a button
// raises Click from inside its captured release) must still take the user's
// clicks.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/message_box.h"

class TestModalCapture : public QObject {
    Q_OBJECT

private slots:
    void boxTakesTheCaptureAway()
    {
        QWidget window;
        window.resize(200, 100);
        auto *control = new QWidget(&window);
        control->setGeometry(0, 0, 50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control->grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), control);

        bool captureGone = false;
        bool closedByClick = false;
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            captureGone = QWidget::mouseGrabber() == nullptr;
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            // Through the window, as the window system delivers a click.
            const QPoint at = ok->mapTo(box, ok->rect().center());
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, at);
            closedByClick = !box->isVisible();
        });
        // Never hang: whatever happened, the box goes away.
        QTimer::singleShot(3000, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->done(0);
        });
        platform::messageBox(&window, QStringLiteral("Текст"), platform::MessageInformation,
                             QStringLiteral("Заголовок"));
        QVERIFY(captureGone);
        QVERIFY(closedByClick);
    }
};

QTEST_MAIN(TestModalCapture)
#include "tst_modal_capture.moc"
