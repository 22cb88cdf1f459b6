#pragma once

// The saved report's own Russian texts, UTF-8, exact to the character.
namespace saved_report::texts {

// Figures and pages, as the window's table says them too
inline constexpr char wholeFile[] = "весь файл";

// After a what-to-do sentence whose fault the corrected copy mends: the
// window's button, which the report names for whoever reads it beside it.
inline constexpr char fixedByButton[] = " — это исправит кнопка «Исправить…»";

// The sheets
inline constexpr char reportHeading[] = "Отчёт о проверке PDF-файла";
inline constexpr char reportDate[] = "Дата и время: ";
inline constexpr char reportVersion[] = "Версия программы: ";
inline constexpr char reportStampFailed[] = "УСЛОВИЯ НЕ ВЫПОЛНЕНЫ";
inline constexpr char reportStampPassed[] = "УСЛОВИЯ ВЫПОЛНЕНЫ";
inline constexpr char reportStampNotChecked[] = "ФАЙЛ НЕ ПРОВЕРЕН";
inline constexpr char reportFaultPages[] = "Страницы с замечаниями: ";
inline constexpr char reportNoFaultPages[] = "Страниц с замечаниями нет.";
inline constexpr char reportWhatToDo[] = "Что сделать:";
inline constexpr char reportSheetOf[] = "Стр. %1 из %2";
inline constexpr char reportPageHeading[] = "Страница %1 файла «%2»";
inline constexpr char reportPlaces[] = " — мест: %1";
inline constexpr char reportMore[] = "…и ещё замечаний: %1";
inline constexpr char reportNotDrawn[] = "Изображение страницы не получено.";

} // namespace saved_report::texts
