#pragma once

// What the server says to the page in its own words; the report's are the
// tool's, passed on as it wrote them.

namespace web::texts {

inline constexpr char busy[] = "Сервер занят, попробуйте через минуту.";
inline constexpr char noJob[]
    = "Проверка не найдена: она закончилась, была отменена или страница долго не обращалась к серверу.";
inline constexpr char emptyFile[] = "Файл пуст: выберите PDF-файл с содержимым.";
inline constexpr char partialUpload[] = "Файл пришёл не весь: связь с сервером прервалась во время загрузки.";
inline constexpr char tooLarge[] = "Файл больше {} МБ: такой файл сервер не принимает.";
inline constexpr char notWritten[] = "Файл не удалось сохранить на сервере для проверки.";
inline constexpr char alreadyUploaded[] = "Файл этой проверки уже загружен.";
inline constexpr char notUploaded[] = "Файл этой проверки ещё не загружен.";
inline constexpr char toolMissing[] = "Программа проверки не запустилась на сервере.";
inline constexpr char toolSignal[] = "Проверка файла прервалась: программа проверки завершилась по сигналу {}.";
inline constexpr char toolStatus[] = "Программа проверки завершилась с неожиданным кодом {}.";
inline constexpr char toolUnreadable[] = "Программа проверки выдала отчёт, который не читается.";
inline constexpr char toolTooMuch[] = "Отчёт о файле слишком велик.";
inline constexpr char toolTimedOut[] = "Проверка заняла больше {} минут и остановлена.";
inline constexpr char noCopy[] = "Исправленной копии нет: сначала нажмите «Скачать исправленную копию».";
inline constexpr char noSavedReport[] = "Отчёта нет: сначала нажмите «Скачать отчёт (PDF)».";
inline constexpr char noReport[] = "Файл ещё не проверен.";
inline constexpr char drawingFailed[] = "Страницу не удалось нарисовать.";
inline constexpr char badPage[] = "Такой страницы в файле нет.";
inline constexpr char badScale[] = "Масштаб рисунка должен быть от 0,1 до 4 точек на миллиметр.";
inline constexpr char badSelection[] = "Выберите печатную машину, ширину рулона и формат из списков.";
inline constexpr char noSavedReportMode[]
    = "Отчёт в PDF на этом сервере пока не сохраняется: нужна новая версия программы проверки.";
inline constexpr char badRequest[] = "Сервер не понял запрос.";
inline constexpr char internal[] = "На сервере произошла ошибка; попробуйте ещё раз.";
inline constexpr char notFound[] = "Такой страницы на сервере нет.";

} // namespace web::texts
