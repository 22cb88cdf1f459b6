#pragma once

// The window's own Russian texts, UTF-8, exact to the character.
namespace texts {

inline constexpr char windowCaption[] = "Технические условия допечатной подготовки файлов";

inline constexpr char pressUniSet[] = "UniSet-70";
inline constexpr char pressRondoSet[] = "RondoSet-170";
inline constexpr const char *uniSetWidths[] = { "840", "800", "700" };
inline constexpr const char *rondoSetWidths[] = { "840" };
// The formats begin with the Cyrillic capital А (U+0410).
inline constexpr const char *formats[] = { "А1", "А2", "А3", "А4", "А5", "А6" };

// Eleven stops; the strips wrap them into a column and a row.
inline constexpr char verticalPinHoles[]
    = ".     .        .        .         .          .    .        .        .           .    . ";
inline constexpr char horizontalPinHoles[]
    = ".      .        .        .         .           .    .         .         .             .    . ";

inline constexpr char titleLine[] = "Справочная система по допечатной подготовке";
inline constexpr char conformityLine[]
    = "Разработана в соответствии с \"Техническими условиями - 2008\"";
inline constexpr char ownerPrefix[] = "\u00A9 ";
inline constexpr char phonePrefix[] = "Тел.: ";
inline constexpr char faxPrefix[] = "Факс: ";

inline constexpr char whatIsIt[] = "Что это?";
inline constexpr char question[] = "?";
inline constexpr char letter[] = "Письмо";
inline constexpr char site[] = "Сайт";

// What each dimension figure measures, read before its value.
inline constexpr char pdfMarginLeft[] = "Поле PDF слева";
inline constexpr char unprintableLeft[] = "Незапечатываемое поле слева";
inline constexpr char widthRole[] = "Ширина";
inline constexpr char unprintableRight[] = "Незапечатываемое поле справа";
inline constexpr char pdfMarginRight[] = "Поле PDF справа";
inline constexpr char pdfMarginTop[] = "Поле PDF сверху";
inline constexpr char unprintableTop[] = "Незапечатываемое поле сверху";
inline constexpr char heightRole[] = "Высота";
inline constexpr char unprintableBottom[] = "Незапечатываемое поле снизу";
inline constexpr char pdfMarginBottom[] = "Поле PDF снизу";
inline constexpr char safeDistanceTop[] = "Отступ от линии реза сверху";
inline constexpr char safeDistanceLeft[] = "Отступ от линии реза слева";

// The schematic's fields, named by what they show: the fields and the
// dotted strips are read by their role alone, the "M" with its letter. The
// trim area, the printable field and the strips are named by the titles of
// their explanations.
inline constexpr char pdfAreaRole[] = "Формат PDF-файла";
inline constexpr char bleedSampleRole[] = "Вылет за линию реза";
inline constexpr char safeTextSampleRole[] = "Значимый элемент текста";

} // namespace texts

static_assert(sizeof(texts::verticalPinHoles) - 1 == 87);
static_assert(sizeof(texts::horizontalPinHoles) - 1 == 93);
