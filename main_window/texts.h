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

} // namespace texts

static_assert(sizeof(texts::verticalPinHoles) - 1 == 87);
static_assert(sizeof(texts::horizontalPinHoles) - 1 == 93);
