/*
 * Turns constant text tables into ready message box calls and a mailto target. message() picks a
 * table row by topic, textLines() converts its pieces to QString, and informationMessage() joins
 * them and adds the title; pinHoleMessage() takes the same path but adds a line chosen by press.
 * The overloads without an address read it from the settings and pass it on, so the full versions
 * do the work. The tables are checked at compile time, because the lookup by topic relies on their
 * order.
 */
#include "explanations/explanations.h"

#include <QStringList>
#include <array>
#include <span>
#include <string_view>

#include "settings.h"

namespace explanations {

namespace {

using Lines = std::span<const std::string_view>;

// Each message as its stored pieces, one per line; "" is an empty line.
// clang-format off
constexpr std::string_view pdfSizeLines[] = {
    "Это размер PDF-файла.",
    "Размер PDF-файла делается на 10 мм с каждой стороны больше",
    "чем размер запечатываемой области. Это необходимо для",
    "того чтобы можно было увидеть метки обрезного формата.",
    "",
    "Читать о метках обрезного формата DblClick на метках",
};

// The array length is deduced and reaches the row below through a span, so lines can be added or
// removed here without changing a count elsewhere.
constexpr std::string_view trimFormatLines[] = {
    "Обрезной формат готового изделия.",
    "В программах верстки задается параметром PageSetup (Параметры страницы).",
    "Прежде чем начать верстку издания, согласуйте с менеджером",
    "обрезной формат готового изделия.",
    "Форматы готовых изделий зависят от типа печатной машины,",
    "ширины роля (для ролевых машин) или формата листа (для листовых машин).",
    "Некоторые особенности печатных машин учтены в данном пособии.",
};

constexpr std::string_view printableFieldLines[] = {
    "Запечатываемое поле.",
    "Это максимально возможное поле запечатываемое красочными аппаратами",
    "печатных машин. В зависимости от возможности печатной машины",
    "запечатываемое поле может иметь различные размеры, но они не должны",
    "превышать указанные на чертеже.",
};

// The last line is completed with a space and the site address.
constexpr std::string_view cropMarksLines[] = {
    "Это метки реза (Crop Marks).",
    "Типография полностью перешла на вывод форм по технологии CTP.",
    "Установка меток обрезного формата обязательна.",
    "Технология цветоделения программ верстки предусматривает установку ",
    "меток обрезного формата.",
    "Для гарантированной обрезки меток после печати расстояние между метками",
    "делается не менее 1,5-2 мм.",
    "Расставлять метки регистрации, информации и печати не обязательно.",
    "С технологией цветоделения из различных программ Вы можете",
    "ознакомится на страницах нашего сайта",
};

// The empty piece becomes a blank line between the two paragraphs once the lines are joined.
constexpr std::string_view unprintableFieldLines[] = {
    "Незапечатываемое поле (Характерно для газет).",
    "В данном поле недопускается размещение каких либо элементов дизайна.",
    "",
    "Возможна установка типографией специальных плашек",
    "для контроля качества печати.",
};

constexpr std::string_view significantTextLines[] = {
    "Расстояние до значимых элементов текста.",
    "Данные отступы от линии реза гарантируют четкую пропечатку",
    "всех элементов текста. В случае занижения отступов погрешности в резке",
    "на переплетных агрегатах могут привести к зарезанию",
    "значимых элементов полосы набора текста.",
    "Погрешность резки составляет:",
    "- на ВШРА до 3 мм",
    "- на Wohlenberg до 2 мм.",
};

// The 3 mm limit is stated twice, as the minimum bleed and as the ground for refusing a file;
// change both together.
constexpr std::string_view bleedLines[] = {
    "Вылет заливок за линию реза (Bleed)",
    "В программах верстки задается параметром Bleed.",
    "Минимальный вылет для гарантированной обрезки заливки должен",
    "быть не менее 3 мм.",
    "Отсутствие вылетов ведет к появлению на печатном поле белых полос.",
    "Предоставление файлов без Bleed >= 3 мм считается браком допечатной подготовки.",
    "Данные макеты в работу не принимаются.",
};

// Followed by the line of the selected press.
constexpr std::string_view pinHoleLines[] = {
    "Графеечное поле.",
    "Графейки - дырочки в бумаге, оставляемые иглами фальцаппарата.",
    "Избавиться от графеек при ролевой печати возможно только при",
    "условии обрезки этого поля на брошюровочной машине.",
};

// By press entry of the press list.
constexpr std::string_view pinHolePressLines[] = {
    "UniSet-70 проставляет графейки на расстоянии 10-11 мм от линии рубки полотна.",
    "RondoSet-170 проставляет графейки на расстоянии 13-15 мм от линии рубки полотна.",
};

// Holds views, not copies, so title and lines must refer to data that lives as long as the
// program, as the constants here do.
struct MessageText {
    Topic topic;
    std::string_view title;
    Lines lines;
};

// Rows stand in the order of Topic. The pin-hole field has no row, since its text also depends on
// the press.
constexpr MessageText messageTexts[] = {
    { Topic::PdfSize,          titles::pdfSize,          pdfSizeLines },
    { Topic::TrimFormat,       titles::trimFormat,       trimFormatLines },
    { Topic::PrintableField,   titles::printableField,   printableFieldLines },
    { Topic::CropMarks,        titles::cropMarks,        cropMarksLines },
    { Topic::UnprintableField, titles::unprintableField, unprintableFieldLines },
    { Topic::SignificantText,  titles::significantText,  significantTextLines },
    { Topic::Bleed,            titles::bleed,            bleedLines },
};
// clang-format on

constexpr bool rowsInTopicOrder()
{
    // Compares each row's topic with its position. If the rows of SignificantText (5) and Bleed
    // (6) were swapped, the test would fail at i = 5 and the build would stop.
    for (std::size_t i = 0; i < std::size(messageTexts); ++i) {
        if (static_cast<std::size_t>(messageTexts[i].topic) != i)
            return false;
    }
    return true;
}
// Bleed is 6, so seven rows are required. A topic inserted before Bleed without a row stops the
// build; one added after Bleed has to replace it in this line, or the check does not see it.
static_assert(std::size(messageTexts) == static_cast<std::size_t>(Topic::Bleed) + 1);
static_assert(rowsInTopicOrder(), "message() indexes the table by topic");

// The letter's six pieces, the sales address in between, joined as they are.
constexpr std::string_view letterScheme = "mailto:";
constexpr std::string_view letterSubjectKey = "?Subject=";
// Nothing is escaped on the way into the link, so subject and body must do without "&", "#" and
// "%", which would be read as part of its syntax.
constexpr std::string_view letterSubject = "Запрос на печать газеты";
constexpr std::string_view letterBodyKey = "&Body=";
constexpr std::string_view letterBody = "ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:";

// The length is passed explicitly because a string_view need not end in a null; it counts UTF-8
// bytes, not letters.
QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString siteSetting()
{
    return QString::fromUtf8(settings::siteAddress);
}

QStringList textLines(Lines lines)
{
    QStringList result;
    // The one extra place is for the press line that pinHoleMessage() appends.
    result.reserve(static_cast<qsizetype>(lines.size()) + 1);
    for (std::string_view line : lines)
        result.append(text(line));
    return result;
}

// The one join of a prompt: a line feed between lines, none after the last.
platform::MessageCall informationMessage(const QStringList &lines, std::string_view title)
{
    // join() puts the line feed between items: the six pieces of pdfSizeLines get five, and the
    // empty fifth piece leaves two in a row, seen as a blank line.
    return platform::MessageCall { lines.join(QChar::LineFeed), platform::MessageInformation, text(title) };
}

} // namespace

// topic has to be one of the enumerators, as its value is used directly as the row index:
// CropMarks is 3 and finds the fourth row.
platform::MessageCall message(Topic topic, const QString &siteAddress)
{
    const MessageText &row = messageTexts[static_cast<std::size_t>(topic)];
    QStringList lines = textLines(row.lines);
    // The address continues the last sentence instead of starting a line of its own. last() needs
    // a non-empty list, which this table ensures.
    if (topic == Topic::CropMarks)
        lines.last() += QChar::Space + siteAddress;
    return informationMessage(lines, row.title);
}

platform::MessageCall message(Topic topic)
{
    // The address is passed for any topic; the call above uses it for the crop marks alone.
    return message(topic, siteSetting());
}

std::optional<platform::MessageCall> pinHoleMessage(int pressEntry)
{
    // Tested as a signed number before the cast below, which would turn -1 into a huge index.
    // Entries 0 and 1 have a text; -1 or 2 give nullopt, so the caller must test the result before
    // showing it.
    if (pressEntry < 0 || pressEntry >= static_cast<int>(std::size(pinHolePressLines)))
        return std::nullopt;
    QStringList lines = textLines(pinHoleLines);
    lines.append(text(pinHolePressLines[static_cast<std::size_t>(pressEntry)]));
    return informationMessage(lines, titles::pinHoleField);
}

QString letterTarget(const QString &salesEmail)
{
    // The order is fixed by the form of a mailto link: the address, then "?" before the first
    // field and "&" before the next. Spaces and Cyrillic letters go in as they are.
    return text(letterScheme) + salesEmail + text(letterSubjectKey) + text(letterSubject) + text(letterBodyKey)
        + text(letterBody);
}

QString letterTarget()
{
    return letterTarget(QString::fromUtf8(settings::salesEmail));
}

} // namespace explanations
