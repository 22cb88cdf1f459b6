#pragma once

// The reference texts behind the schematic's help buttons, and the two texts
// the footer buttons hand to the desktop. Everything here is pure: it builds
// messages and targets from constant tables and the printing house's settings.
// The window's handlers (handlers.cpp) read the press list, show the message
// through platform::messageBox and open targets through platform::shellOpen;
// nothing here touches a control or keeps state.

#include <QString>
#include <optional>

#include "platform/message_box.h"

namespace explanations {

// The elements a help button explains, in the order of the window's buttons.
enum class Topic {
    PdfSize,
    TrimFormat,
    PrintableField,
    CropMarks,
    UnprintableField,
    SignificantText,
    Bleed,
};

// The title of each message. Screen readers also hear it of the help button
// that opens the message, and of the schematic's field it explains.
namespace titles {
inline constexpr char pdfSize[] = "Размер PDF-файла";
inline constexpr char trimFormat[] = "Обрезной формат";
inline constexpr char printableField[] = "Запечатываемое поле";
inline constexpr char cropMarks[] = "Метки реза";
inline constexpr char unprintableField[] = "Незапечатываемое поле";
inline constexpr char pinHoleField[] = "Графеечное поле";
inline constexpr char significantText[] = "Значимые элементы текста";
inline constexpr char bleed[] = "Вылет за линию реза (Bleed)";
} // namespace titles

// The explanation of topic; the crop-marks text ends with siteAddress.
platform::MessageCall message(Topic topic, const QString &siteAddress);
platform::MessageCall message(Topic topic);

// The pin-hole field depends on the press: entry 0 "UniSet-70", entry 1
// "RondoSet-170" of the press list; any other entry (typed text) has none.
std::optional<platform::MessageCall> pinHoleMessage(int pressEntry);

// The mailto print request, with nothing encoded or escaped.
QString letterTarget(const QString &salesEmail);
QString letterTarget();

} // namespace explanations
