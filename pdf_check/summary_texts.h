#pragma once

// The summary's Russian texts, UTF-8: the verdict with its counts, what the
// customer should do for each failed condition, and the words of the
// grouped rows. The window and the text report both take them from here.
// "{}" is filled in with texts::fill().

namespace pdf_check::summary_texts {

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

} // namespace pdf_check::summary_texts
