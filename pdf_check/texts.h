#pragma once

// The check's Russian texts, UTF-8, in one place. "{}" stands for a value
// filled in with fill().

#include <string>
#include <string_view>

namespace pdf_check::texts {

// Rules, information and advice, by name.
inline constexpr const char *ruleNames[] = {
    "Файл",
    "Обрезной формат задан",
    "Размер PDF-файла",
    "Рамки страницы",
    "Обрезной формат",
    "Вылет за линию реза",
    "Незапечатываемое поле",
    "Запечатываемое поле",
    "Значимые элементы текста",
    "Метки реза",
};
inline constexpr char pinHoleFieldName[] = "Графеечное поле";
inline constexpr char fontsName[] = "Шрифты";
inline constexpr char colourSpaceName[] = "Цветовое пространство";
inline constexpr char totalInkName[] = "Суммарное покрытие красок";
inline constexpr char resolutionName[] = "Разрешение изображений";

inline constexpr char passed[] = "выполнено";
inline constexpr char failed[] = "не выполнено";
inline constexpr char notApplicable[] = "не относится к выбранному изданию";
inline constexpr char advice[] = "совет";

inline constexpr char left[] = "слева";
inline constexpr char right[] = "справа";
inline constexpr char top[] = "сверху";
inline constexpr char bottom[] = "снизу";

inline constexpr char mmUnit[] = "мм";

// Where a box came from.
inline constexpr char boxOwn[] = "задан";
inline constexpr char boxInherited[] = "унаследован";
inline constexpr char boxMissing[] = "не задан";
inline constexpr char boxInvalid[] = "не прямоугольник";

// Selection.
inline constexpr char withoutPinHoles[] = "без графеек";
inline constexpr char withPinHoles[] = "с графейками";
inline constexpr char staple[] = "на скрепку";
inline constexpr char glue[] = "на клей";
inline constexpr char noEntry[] = "не выбрано";
inline constexpr char chooseFromLists[] = "Выберите печатную машину, ширину роля и формат из списков.";
inline constexpr char chooseMagazine[] = "Выберите вид журнала и вид скрепления.";

// Files that cannot be checked.
inline constexpr char notFound[] = "Файл не найден.";
inline constexpr char isDirectory[] = "Это папка, а не файл.";
inline constexpr char notRegular[] = "Это не обычный файл.";
inline constexpr char unreadable[] = "Файл не удаётся прочитать.";
inline constexpr char noPermission[] = "Файл не удаётся прочитать: нет прав на чтение.";
inline constexpr char empty[] = "Файл пуст.";
inline constexpr char notPdf[] = "Это не PDF-файл.";
inline constexpr char damaged[] = "Файл повреждён и не восстанавливается.";
inline constexpr char userPassword[] = "Файл защищён паролем на открытие.";
inline constexpr char noPages[] = "В файле нет ни одной страницы.";
inline constexpr char pageTreeLoop[] = "Дерево страниц файла замкнуто в петлю.";
inline constexpr char mediaBoxMissing[] = "У страницы {} нет MediaBox.";
inline constexpr char mediaBoxNotNumbers[] = "MediaBox страницы {} — не четыре числа.";
inline constexpr char mediaBoxNoArea[] = "MediaBox страницы {} не имеет площади.";
inline constexpr char pageTooLarge[] = "Страница {} больше 14 400 единиц PDF.";
inline constexpr char cancelled[] = "Проверка прервана.";
inline constexpr char pageNotRendered[] = "Страница {} не отрисована.";
inline constexpr char outOfMemory[] = "Для проверки файла не хватило памяти.";
inline constexpr char changedDuringCheck[] = "Файл был изменён или удалён во время проверки.";

// Notes: checked, but told.
inline constexpr char repaired[] = "Файл был повреждён и восстановлен при чтении.";
inline constexpr char ownerPassword[] = "Файл защищён паролем на изменение; проверен без пароля.";
inline constexpr char reversedBox[] = "{} задан с переставленными углами.";
inline constexpr char indirectBox[] = "{} задан косвенным объектом.";
inline constexpr char invalidBox[] = "{} — не прямоугольник; взят заменяющий.";
inline constexpr char userUnit[] = "Единица PDF страницы — {}/72 дюйма (UserUnit).";
inline constexpr char badUserUnit[] = "UserUnit не положительное число; взята 1/72 дюйма.";
inline constexpr char badRotate[] = "Поворот {}° не кратен 90°; страница взята без поворота.";

// Rule 1.
inline constexpr char pageCount[] = "Страниц: {}.";
inline constexpr char printForbidden[] = "Печать файла запрещена его правами доступа.";

// Rule 2.
inline constexpr char trimOwn[] = "TrimBox задан.";
inline constexpr char trimMissing[] = "TrimBox не задан.";
inline constexpr char trimInvalid[] = "TrimBox — не прямоугольник.";
inline constexpr char trimInherited[]
    = "TrimBox задан только в родительском узле дерева страниц; он не наследуется.";
inline constexpr char trimIsMedia[] = "TrimBox совпадает с MediaBox: обрезной формат не задан.";

// Rule 3.
inline constexpr char pdfMargin[] = "Поле PDF-файла за линией реза.";
inline constexpr char cropSmaller[] = "CropBox меньше MediaBox; размер страницы — по CropBox.";

// Rule 4.
inline constexpr char notInside[] = "{} выходит за {}.";
inline constexpr char trimDiffers[] = "Обрезной формат {} × {} мм отличается от первой страницы.";
inline constexpr char boxesNested[] = "TrimBox внутри BleedBox, BleedBox внутри CropBox, CropBox внутри MediaBox.";

// Rule 5.
inline constexpr char trimWidth[] = "Ширина обрезного формата.";
inline constexpr char trimHeight[] = "Высота обрезного формата.";
inline constexpr char trimFound[] = "Обрезной формат {} × {} мм; на чертеже {} × {} мм.";
inline constexpr char agreeTrim[] = "Согласуйте обрезной формат готового изделия с менеджером.";

// Rule 6.
inline constexpr char bleedBoxMissing[] = "BleedBox не задан.";
inline constexpr char bleedBoxInherited[]
    = "BleedBox задан только в родительском узле дерева страниц; он не наследуется.";
inline constexpr char bleedBoxInvalid[] = "BleedBox — не прямоугольник.";
inline constexpr char bleedBox[] = "BleedBox за линией реза.";
inline constexpr char shortBleed[] = "Заливка у линии реза не продолжается за неё на длине {} мм.";

// Rule 7.
inline constexpr char inkInBand[] = "Краска в незапечатываемом поле, площадь {} мм².";
inline constexpr char moreInBand[] = "И ещё участков с краской: {}.";

// Rule 8.
inline constexpr char inkWidth[] = "Ширина запечатанной области внутри обрезного формата.";
inline constexpr char inkHeight[] = "Высота запечатанной области внутри обрезного формата.";
inline constexpr char noInk[] = "Внутри обрезного формата нет краски.";

// Rule 9.
inline constexpr char textTooClose[] = "Текст «{}» ближе 5 мм к линии реза.";
inline constexpr char moreText[] = "И ещё мест с текстом у линии реза: {}.";

// Rule 10.
inline constexpr char markMissing[] = "Нет метки реза у угла {} {} ({}).";
inline constexpr char markTouches[] = "Метка реза у угла {} {} ({}) начинается слишком близко к линии реза.";
inline constexpr char marksFound[] = "Найдено меток реза: {} из 8, отступ от линии реза от {} мм.";
inline constexpr char noMarksFound[] = "Найдено меток реза: 0 из 8.";
inline constexpr char horizontalMark[] = "горизонтальная";
inline constexpr char verticalMark[] = "вертикальная";

// Information.
inline constexpr char pinHolesVertical[]
    = "Графейки лежат в правом незапечатываемом поле, в {}–{} мм от линии рубки полотна ({}); это поле срезается.";
inline constexpr char pinHolesHorizontal[]
    = "Графейки лежат в нижнем незапечатываемом поле, в {}–{} мм от линии рубки полотна ({}); это поле срезается.";

// Advice.
inline constexpr char fontNotEmbedded[] = "Шрифт {} не внедрён.";
inline constexpr char fontsEmbedded[] = "Все шрифты внедрены.";
inline constexpr char rgbUsed[] = "RGB: {}.";
inline constexpr char noRgb[] = "RGB не используется.";
inline constexpr char maxInkNewsprint[]
    = "Наибольшее суммарное покрытие красок; ориентир для газетной бумаги по ISO 12647-3.";
inline constexpr char maxInkMagazine[] = "Наибольшее суммарное покрытие красок; ориентир для журнальной бумаги.";
inline constexpr char imageResolutionNewspaper[] = "Эффективное разрешение изображения {}; ориентир для газеты.";
inline constexpr char imageResolutionMagazine[] = "Эффективное разрешение изображения {}; ориентир для журнала.";
inline constexpr char noImages[] = "Изображений нет.";

// Report.
inline constexpr char reportFile[] = "Файл: {}";
inline constexpr char reportSelection[] = "Издание: {}";
inline constexpr char reportPages[] = "Страниц: {}";
inline constexpr char reportNotes[] = "Примечания:";
inline constexpr char reportInformation[] = "Сведения:";
inline constexpr char reportAdvice[] = "Советы:";
inline constexpr char pageAbbreviation[] = "стр.";
inline constexpr char foundWord[] = "найдено";
inline constexpr char requiredAbout[] = "нужно";
inline constexpr char requiredAtLeast[] = "нужно не менее";
inline constexpr char requiredAtMost[] = "нужно не более";
inline constexpr char reference[] = "принято";
inline constexpr char allVerdictsHold[] = "Все условия выполнены";
inline constexpr char failedCount[] = "Не выполнено условий: {}";
inline constexpr char notChecked[] = "Файл не проверен: {}";

// Replaces each "{}" of pattern, in order, with the next value.
inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "{}") == 0 && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace pdf_check::texts

// The customer's summary: the verdict with its counts, what to do for each
// failed condition, and the words of the grouped rows. The window, the text
// report and the saved report take them from here.
namespace pdf_check::texts::summary {

// Verdict.
inline constexpr char allHold[] = "Все условия выполнены";
inline constexpr char failedAndAdvice[] = "Не выполнено условий: {}, советов: {}";
inline constexpr char failedOnly[] = "Не выполнено условий: {}";
inline constexpr char holdAndAdvice[] = "Все условия выполнены, советов: {}";
inline constexpr char heldRow[] = "Выполнено: {}";

// What to do, by rule.
inline constexpr char allowPrint[] = "Сохраните PDF-файл заново без запрета печати.";
inline constexpr char setTrim[] = "Задайте в программе вёрстки обрезной формат {} × {} мм (TrimBox).";
inline constexpr char setTrimUnknown[] = "Задайте в программе вёрстки обрезной формат изделия (TrimBox).";
inline constexpr char setPdfMargin[]
    = "Сделайте поле PDF-файла за линией реза {} {} мм (сейчас {} мм): задайте размер страницы PDF "
      "в настройках экспорта.";
inline constexpr char nestBoxes[] = "Сохраните PDF-файл заново так, чтобы {} не выходил за {} ({}).";
inline constexpr char sameTrim[] = "Сделайте все страницы одного обрезного формата, как первая: {} × {} мм.";
inline constexpr char fixTrimSize[] = "Задайте обрезной формат {} × {} мм (сейчас {} × {} мм).";
inline constexpr char setBleedBox[]
    = "Задайте в настройках экспорта PDF вылет {} мм за линию реза с каждой стороны (BleedBox).";
inline constexpr char widenBleedBox[]
    = "Задайте в настройках экспорта PDF вылет {} мм за линию реза {} (сейчас {} мм).";
inline constexpr char extendBackground[] = "Продлите фон на {} мм за линию реза {}.";
inline constexpr char clearBand[] = "Уберите краску из незапечатываемого поля {}: эта полоса не запечатывается.";
inline constexpr char narrowPrinted[]
    = "Уменьшите запечатанную область по ширине до {} мм (сейчас {} мм): элементы выходят за запечатываемое поле.";
inline constexpr char lowerPrinted[]
    = "Уменьшите запечатанную область по высоте до {} мм (сейчас {} мм): элементы выходят за запечатываемое поле.";
inline constexpr char moveText[] = "Отодвиньте текст «{}» от {} линии реза не меньше чем на {} мм (сейчас {} мм).";
inline constexpr char moveTexts[]
    = "Отодвиньте текст от {} линии реза не меньше чем на {} мм: {}, ближе всего {} мм.";
inline constexpr char placeMarks[]
    = "Поставьте метки реза у каждого угла обрезного формата, на продолжении линий реза.";
inline constexpr char moveMarks[] = "Отодвиньте метки реза от линии реза не меньше чем на {} мм.";
inline constexpr char onPages[] = "{} (стр. {})"; // a sentence without its full stop, the pages

// The trim line of a side, in "от верхней линии реза".
inline constexpr char leftLine[] = "левой";
inline constexpr char rightLine[] = "правой";
inline constexpr char topLine[] = "верхней";
inline constexpr char bottomLine[] = "нижней";

// Rows.
inline constexpr char rowWithCount[] = "{} — {}, стр. {}"; // what, count, pages
inline constexpr char rowWithPages[] = "{} — стр. {}";
inline constexpr char inkInBand[] = "Краска в незапечатываемом поле {}";
inline constexpr char shortBleed[] = "Фон не продолжается за линию реза {}";
inline constexpr char textTooClose[] = "Текст ближе {} мм к линии реза {}";
inline constexpr char marksMissing[] = "Нет меток реза";
inline constexpr char marksTooClose[] = "Метки реза слишком близко к линии реза";
inline constexpr char lowResolution[] = "Разрешение ниже ориентира: {}";
inline constexpr char goodResolution[] = "Разрешение изображений не ниже ориентира";
inline constexpr char rgbRow[] = "Цвет в RGB: {}";
inline constexpr char image[] = "изображение {} × {} мм {}";
inline constexpr char atLeast[] = "не менее {}";
inline constexpr char atMost[] = "не более {}";

// An object's place on the page, by thirds.
inline constexpr char upper[] = "вверху";
inline constexpr char middle[] = "посередине";
inline constexpr char lower[] = "внизу";
inline constexpr char atLeft[] = "слева";
inline constexpr char atCentre[] = "по центру";
inline constexpr char atRight[] = "справа";
inline constexpr char centre[] = "в центре";

// Counted nouns: one, two to four, five and more.
struct Noun {
    const char *one, *few, *many;
};
inline constexpr Noun conditions { "условие", "условия", "условий" };
inline constexpr Noun areas { "участок", "участка", "участков" };
inline constexpr Noun places { "место", "места", "мест" };
inline constexpr Noun images { "изображение", "изображения", "изображений" };
inline constexpr Noun uses { "раз", "раза", "раз" };
inline constexpr Noun corners { "угол", "угла", "углов" };

// What an RGB use is, by the first word of its phrase.
struct RgbKind {
    const char *starts; // the phrase's beginning
    const char *name;
};
// clang-format off
inline constexpr RgbKind rgbKinds[] = {
    { "встроенное изображение", "изображения" },
    { "изображение",            "изображения" },
    { "заливка",                "заливки" },
    { "обводка",                "обводки" },
    { "градиент",               "градиенты" },
    { "узор",                   "узоры" },
    { "группа прозрачности",    "прозрачность" },
};
// clang-format on
inline constexpr char otherRgb[] = "прочее";

} // namespace pdf_check::texts::summary
