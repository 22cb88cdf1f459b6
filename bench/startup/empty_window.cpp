// The reference of the start-up benchmark: an empty Qt window with the main
// window's client size, and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(694, 573);
    window.show();
    return app.exec();
}
