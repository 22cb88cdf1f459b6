/*
 * Builds each expected text from adjacent string literals, which the compiler joins with nothing
 * between them, so a line breaks only where a \n is written. A prompt and its title travel
 * together as one Message, while the letter is a single string. Three functions vary their text by
 * argument: one appends the site, one picks its last line by press, and one puts the address in
 * the middle. Nothing is shared or kept between calls, so tests may call them in any order.
 */
#pragma once

// The texts the help, letter and site buttons must produce, written out with
// their line feeds so that a wrong join, a lost empty line or a dropped
// trailing space shows. Tests compare the program's texts with these.

#include <QMetaType>
#include <QString>

namespace expected {

// The functions fill this by position, prompt first and title second. Both fields are strings, so
// swapping their order here would still compile and would exchange the two texts everywhere.
struct Message {
    QString prompt;
    QString title;
};

inline Message pdfSize()
{
    // The empty line comes from the lone \n after a line that has already ended with its own. The
    // last line has no line feed, so a text under test that ends in one differs.
    return { QStringLiteral("Это размер PDF-файла.\n"
                            "Размер PDF-файла делается на 10 мм с каждой стороны больше\n"
                            "чем размер запечатываемой области. Это необходимо для\n"
                            "того чтобы можно было увидеть метки обрезного формата.\n"
                            "\n"
                            "Читать о метках обрезного формата DblClick на метках"),
             QStringLiteral("Размер PDF-файла") };
}

inline Message trimFormat()
{
    // Nine literals make seven lines: a literal without \n runs on into the next. The space before
    // its closing quote is then the only gap between the words, as in "(Параметры " and
    // "страницы).".
    return { QStringLiteral("Обрезной формат готового изделия.\n"
                            "В программах верстки задается параметром PageSetup (Параметры "
                            "страницы).\n"
                            "Прежде чем начать верстку издания, согласуйте с менеджером\n"
                            "обрезной формат готового изделия.\n"
                            "Форматы готовых изделий зависят от типа печатной машины,\n"
                            "ширины роля (для ролевых машин) или формата листа (для листовых "
                            "машин).\n"
                            "Некоторые особенности печатных машин учтены в данном пособии."),
             QStringLiteral("Обрезной формат") };
}

inline Message printableField()
{
    return { QStringLiteral("Запечатываемое поле.\n"
                            "Это максимально возможное поле запечатываемое красочными аппаратами\n"
                            "печатных машин. В зависимости от возможности печатной машины\n"
                            "запечатываемое поле может иметь различные размеры, но они не должны\n"
                            "превышать указанные на чертеже."),
             QStringLiteral("Запечатываемое поле") };
}

// Line 4 keeps its trailing space; the last line ends with the site.
inline Message cropMarks(const QString &site)
{
    // The site is appended unchanged after the space that closes the literal, with no full stop or
    // line feed behind it. An empty site leaves the prompt ending in that space.
    return { QStringLiteral("Это метки реза (Crop Marks).\n"
                            "Типография полностью перешла на вывод форм по технологии CTP.\n"
                            "Установка меток обрезного формата обязательна.\n"
                            "Технология цветоделения программ верстки предусматривает установку \n"
                            "меток обрезного формата.\n"
                            "Для гарантированной обрезки меток после печати расстояние между "
                            "метками\n"
                            "делается не менее 1,5-2 мм.\n"
                            "Расставлять метки регистрации, информации и печати не обязательно.\n"
                            "С технологией цветоделения из различных программ Вы можете\n"
                            "ознакомится на страницах нашего сайта ")
                 + site,
             QStringLiteral("Метки реза") };
}

inline Message unprintableField()
{
    // Five lines, the third of them empty. The second is split over two literals, so "элементов "
    // must keep its space to stay apart from "дизайна.".
    return { QStringLiteral("Незапечатываемое поле (Характерно для газет).\n"
                            "В данном поле недопускается размещение каких либо элементов "
                            "дизайна.\n"
                            "\n"
                            "Возможна установка типографией специальных плашек\n"
                            "для контроля качества печати."),
             QStringLiteral("Незапечатываемое поле") };
}

// Press 0 is "UniSet-70", press 1 "RondoSet-170".
inline Message pinHole(int press)
{
    // All four lines shared by the presses end in a line feed, the last one too. That last \n is
    // what puts the press line on a fifth line of its own.
    const QString common = QStringLiteral("Графеечное поле.\n"
                                          "Графейки - дырочки в бумаге, оставляемые иглами фальцаппарата.\n"
                                          "Избавиться от графеек при ролевой печати возможно только при\n"
                                          "условии обрезки этого поля на брошюровочной машине.\n");
    // Only 0 is tested for, so every other number, 2 or -1 as much as 1, gives the second text.
    const QString pressLine = press == 0
        ? QStringLiteral("UniSet-70 проставляет графейки на расстоянии 10-11 мм от линии рубки "
                         "полотна.")
        : QStringLiteral("RondoSet-170 проставляет графейки на расстоянии 13-15 мм от линии "
                         "рубки полотна.");
    return { common + pressLine, QStringLiteral("Графеечное поле") };
}

inline Message significantText()
{
    // Nine literals make eight lines, since "резке\n" completes the line before it. The hyphens of
    // the two closing entries are ordinary characters of the text.
    return { QStringLiteral("Расстояние до значимых элементов текста.\n"
                            "Данные отступы от линии реза гарантируют четкую пропечатку\n"
                            "всех элементов текста. В случае занижения отступов погрешности в "
                            "резке\n"
                            "на переплетных агрегатах могут привести к зарезанию\n"
                            "значимых элементов полосы набора текста.\n"
                            "Погрешность резки составляет:\n"
                            "- на ВШРА до 3 мм\n"
                            "- на Wohlenberg до 2 мм."),
             QStringLiteral("Значимые элементы текста") };
}

inline Message bleed()
{
    // The first line has no full stop and the title repeats "(Bleed)"; both count in a comparison,
    // as does the spacing around ">= 3 мм".
    return { QStringLiteral("Вылет заливок за линию реза (Bleed)\n"
                            "В программах верстки задается параметром Bleed.\n"
                            "Минимальный вылет для гарантированной обрезки заливки должен\n"
                            "быть не менее 3 мм.\n"
                            "Отсутствие вылетов ведет к появлению на печатном поле белых полос.\n"
                            "Предоставление файлов без Bleed >= 3 мм считается браком допечатной "
                            "подготовки.\n"
                            "Данные макеты в работу не принимаются."),
             QStringLiteral("Вылет за линию реза (Bleed)") };
}

// Six pieces with the address second, nothing encoded.
inline QString letter(const QString &email)
{
    // Spaces, Cyrillic letters and the closing colon stay as typed, so this compares with the link
    // before any URL encoding. An empty address gives "mailto:?Subject=..." and is not treated
    // specially.
    return QStringLiteral("mailto:") + email
        + QStringLiteral("?Subject=Запрос на печать газеты&Body=ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО "
                         "СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:");
}

} // namespace expected

// Lets a Message be held in a QVariant, as a column of test data needs. The macro specialises a
// template of Qt's, so it must stand outside the namespace, after the complete type, and use the
// qualified name.
Q_DECLARE_METATYPE(expected::Message)
