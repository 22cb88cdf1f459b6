#pragma once

// A finding's kind and arguments turned into words, in one table: the key
// the JSON writes for each kind, and the Russian sentence every report
// shows. Nothing else makes or reads a finding's sentence: readers group
// and count by the kind and its arguments, so rewording a sentence changes
// no row, count or verdict.

#include <optional>
#include <string>
#include <string_view>

#include "pdf_check/report.h"

namespace pdf_check {

const char *keyOf(FindingKind kind); // "text-near-trim"
std::optional<FindingKind> findingKindOf(std::string_view key);
const char *keyOf(BoxName box); // "TrimBox"
std::optional<BoxName> boxNameOf(std::string_view key);
const char *keyOf(ObjectKind object); // "image"; "" for None
std::optional<ObjectKind> objectKindOf(std::string_view key);

// The finding's sentence, without its figures: "Текст «Заголовок» ближе 5 мм
// к линии реза.", "И ещё участков с краской: 17.".
std::string sentence(const Finding &finding);

// Whether two findings say the same, whatever their page, place and figures.
bool sameStatement(const Finding &a, const Finding &b);

// "изображение 96 × 64 мм вверху слева": an object by its kind, its size and
// its place on the page, by thirds of the trim.
std::string objectName(ObjectKind object, const RectMm &box, const RectMm &page);
// "изображение", "заливка": the object by its kind alone.
const char *objectWord(ObjectKind object);
// "изображения", "заливки": objects of the kind, in a row that names them together.
const char *objectPlural(ObjectKind object);

} // namespace pdf_check
