#pragma once

// The window's own Russian texts, UTF-8, exact to the character.

#include "layout_rules/conditions.h"

namespace texts {

inline constexpr char windowCaption[] = "Технические условия допечатной подготовки файлов";

// The list entries are the conditions' own, which the PDF check reports too.
inline constexpr const char *pressUniSet = layout_rules::pressNames[layout_rules::entry::uniSet];
inline constexpr const char *pressRondoSet = layout_rules::pressNames[layout_rules::entry::rondoSet];
inline constexpr const auto &uniSetWidths = layout_rules::uniSetRollWidths;
inline constexpr const auto &rondoSetWidths = layout_rules::rondoSetRollWidths;
inline constexpr const auto &formats = layout_rules::formatNames;

// Eleven stops; the strips wrap them into a column and a row.
inline constexpr char verticalPinHoles[]
    = ".     .        .        .         .          .    .        .        .           .    . ";
inline constexpr char horizontalPinHoles[]
    = ".      .        .        .         .           .    .         .         .             .    . ";

inline constexpr char titleLine[] = "Справочная система по допечатной подготовке";
inline constexpr char conformityLine[] = "Разработана в соответствии с \"Техническими условиями - 2008\"";
inline constexpr char ownerPrefix[] = "\u00A9 ";
inline constexpr char phonePrefix[] = "Тел.: ";
inline constexpr char faxPrefix[] = "Факс: ";

inline constexpr char whatIsIt[] = "Что это?";
inline constexpr char question[] = "?";
inline constexpr char letter[] = "Письмо";
inline constexpr char site[] = "Сайт";
inline constexpr char checkPdf[] = "&Проверить PDF…"; // Alt+П
inline constexpr char templatePdf[] = "&Шаблон PDF…"; // Alt+Ш
// What the two check buttons do, for screen readers: their captions alone
// do not say against what a file is checked.
inline constexpr char checkPdfDescription[] = "Проверить PDF-файлы по техническим условиям выбранного издания";
inline constexpr char templatePdfDescription[]
    = "Сохранить пустой PDF-файл с форматом и направляющими выбранного издания";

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
