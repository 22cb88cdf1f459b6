// A second, informative reference: the empty window with one line of text,
// so that the cost every window with text pays (font configuration, the
// first font, text layout) can be told apart from the program's own.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Технические условия допечатной подготовки файлов"));
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.setFixedSize(694, 573);
    window.show();
    return app.exec();
}
