// A third, informative reference: the text window with Qt's own controls of
// the kinds and numbers the main window has (three editable lists, three
// frames with two options each, the drawn labels and lines, the buttons as
// plain widgets), each built the cheapest way Qt offers and with no logic.
// What Qt itself costs for such a window, so that the program's own share
// can be told from it.

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QLabel window(QStringLiteral("Технические условия допечатной подготовки файлов"));
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.setFixedSize(694, 573);

    for (int i = 0; i < 3; ++i) {
        auto *list = new QComboBox(&window);
        // No completer and no popup built before it is opened.
        auto *edit = new QLineEdit(list);
        const QPointer<QCompleter> none = new QCompleter(edit);
        edit->setCompleter(none);
        list->setLineEdit(edit);
        edit->setCompleter(nullptr);
        delete none.data();
        list->addItems({ QStringLiteral("UniSet-70"), QStringLiteral("840"), QStringLiteral("А3") });
        list->setGeometry(10, 40 + 30 * i, 150, 21);

        auto *frame = new QGroupBox(QStringLiteral("Рулон"), &window);
        frame->setGeometry(180 + 130 * i, 30, 120, 80);
        for (int j = 0; j < 2; ++j)
            (new QRadioButton(QStringLiteral("Вариант"), frame))->setGeometry(10, 20 + 25 * j, 100, 20);
    }
    for (int i = 0; i < 29; ++i) {
        auto *label = new QLabel(QStringLiteral("%1 мм").arg(i), &window);
        label->setAutoFillBackground(true);
        label->setGeometry(200 + (i % 6) * 70, 150 + (i / 6) * 40, 60, 30);
    }
    for (int i = 0; i < 28; ++i) {
        auto *line = new QWidget(&window);
        line->setAutoFillBackground(true);
        line->setGeometry(190 + (i % 7) * 70, 145 + (i / 7) * 80, 50, 1);
    }
    for (int i = 0; i < 15; ++i) {
        auto *button = new QWidget(&window);
        button->setAutoFillBackground(true);
        button->setGeometry(10 + (i % 5) * 34, 200 + (i / 5) * 34, 30, 30);
    }

    window.show();
    return app.exec();
}
