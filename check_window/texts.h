#pragma once

// The check window's own Russian texts, UTF-8, exact to the character.
namespace check_window::texts {

inline constexpr char checkTitle[] = "Проверка PDF-файла";
// Same words as checkTitle, but ending in a colon and a space, so a name can follow directly.
inline constexpr char reportTitlePrefix[] = "Проверка PDF-файла: ";

// The verdict line, besides the engine's (pdf_check/texts.h)
inline constexpr char checking[] = "Идёт проверка…";

// Controls
inline constexpr char cancel[] = "Прервать";
inline constexpr char saveReport[] = "Сохранить отчёт…";
inline constexpr char checkAgain[] = "Проверить снова";
inline constexpr char fitToWindow[] = "По размеру окна";
inline constexpr char actualSize[] = "100 %";
inline constexpr char plates[] = "Краски";
inline constexpr char platesName[] = "Печатные формы страницы";
inline constexpr char plateName[] = "Печатная форма %1";
inline constexpr char inkMap[] = "Карта покрытия";
inline constexpr char inkMapName[] = "Карта суммарного покрытия выше нормы издания";
inline constexpr char noPlateChosen[] = "Не выбрана ни одна краска.";
// In QProgressBar's notation %v is the current value and %m the maximum: at 3 of 12 it reads
// "Проверено страниц: 3 из 12". With the number after a colon the noun needs no agreement with it.
inline constexpr char progressFormat[] = "Проверено страниц: %v из %m";
inline constexpr char rulesTable[] = "Условия и результаты проверки";
inline constexpr char pageList[] = "Страницы файла";
inline constexpr char pageDrawing[] = "Чертёж страницы";
inline constexpr char progressName[] = "Ход проверки";
inline constexpr char verdictName[] = "Итог проверки";

// Table
inline constexpr char columnRule[] = "Условие";
inline constexpr char columnVerdict[] = "Итог";
inline constexpr char columnPages[] = "Страницы";
inline constexpr char columnFound[] = "Найдено, мм";
inline constexpr char columnRequired[] = "Нужно, мм";

// Page list and drawing
inline constexpr char pagePrefix[] = "Страница ";
// Begins with its own space because it is appended after pagePrefix and a number: "Страница 3 —
// есть замечания".
inline constexpr char pageHasFindings[] = " — есть замечания";
// Needs a reason after it. unknownReason fits there and brings the full stop; reportNotDrawn below
// is the complete sentence for use without a reason.
inline constexpr char pageNotDrawn[] = "Изображение страницы не получено: ";
inline constexpr char unknownReason[] = "причина неизвестна.";

// Starting a check
inline constexpr char openTitle[] = "Выберите PDF-файлы для проверки";
// Qt's filter form: a description, then patterns in brackets parted by a space. Two patterns are
// needed where file names are matched by case; there "a.pdf" and "a.PDF" pass, but "a.Pdf" does
// not.
inline constexpr char pdfFilter[] = "PDF-файлы (*.pdf *.PDF)";
inline constexpr char allFilesFilter[] = "Все файлы (*)";
inline constexpr char skippedIntro[] = "Эти файлы не PDF и не проверены:";

// File dialogs
inline constexpr char lookIn[] = "Папка:";
inline constexpr char fileName[] = "Имя файла:";
inline constexpr char fileType[] = "Тип файлов:";
inline constexpr char open[] = "Открыть";
inline constexpr char save[] = "Сохранить";
// A different word from cancel above: that one breaks off work under way, this one closes a dialog
// without a choice.
inline constexpr char dialogCancel[] = "Отмена";

// Saving
inline constexpr char saveReportTitle[] = "Сохранить отчёт о проверке";
inline constexpr char reportFilePrefix[] = "Отчёт о проверке ";
inline constexpr char replaceQuestion[] = "Файл «%1» уже существует. Заменить его?";
inline constexpr char replace[] = "Заменить";
// %1 is the file and %2 the reason. The four reasons below start in lower case and have no full
// stop, since this sentence supplies it. Fill both places in one arg(name, reason) call: with
// chained calls a file name containing "%2" would itself take the reason.
inline constexpr char saveFailed[] = "Не удалось сохранить файл «%1»: %2.";
// A sentence of its own, true only when the failed save never touched the existing file; code that
// writes straight into the old file must not show it.
inline constexpr char oldFileKept[] = "Прежний файл остался без изменений.";
inline constexpr char noSpace[] = "не хватает места на диске или файл слишком велик";
inline constexpr char noAccess[] = "нет доступа к папке или к файлу";
inline constexpr char notReplaced[] = "прежний файл не удалось заменить";
inline constexpr char writeError[] = "ошибка записи";
inline constexpr char saveTitle[] = "Сохранение файла";

// Saving the report
inline constexpr char savingFormat[] = "Сохранение отчёта: %p %";
inline constexpr char savingName[] = "Ход сохранения отчёта";

// The template
inline constexpr char templateTitle[] = "Шаблон PDF-файла";
// Adjacent literals are joined with nothing between them, so each piece but the last must end in a
// space or two words run together. The same holds for fixMirror.
inline constexpr char templateAdvice[] = "Обрезной формат газеты согласуйте с менеджером типографии. Программа "
                                         "предлагает формат по чертежу; если с менеджером согласован другой, "
                                         "введите его.";
inline constexpr char trimWidth[] = "Ширина обрезного формата, мм:";
inline constexpr char trimHeight[] = "Высота обрезного формата, мм:";
inline constexpr char next[] = "Далее";
inline constexpr char saveTemplateTitle[] = "Сохранить шаблон PDF-файла";
inline constexpr char templateFilePrefix[] = "Шаблон ";
inline constexpr char templateFailed[] = "Шаблон не создан: %1";

// The check in its own process: what the report says when it gave nothing
// to read. Each follows notCheckedPrefix.
inline constexpr char childSignal[] = "проверка завершилась аварийно (сигнал %1).";
// Kept apart from childSignal because a process killed by a signal has no exit status of its own;
// the number in %1 means something different in the two sentences.
inline constexpr char childStatus[] = "проверка завершилась аварийно (код завершения %1).";
inline constexpr char childUnreadable[] = "проверка вернула отчёт, который не удалось прочитать.";
inline constexpr char childTooLarge[] = "отчёт проверки слишком велик.";
inline constexpr char childMissing[] = "не удалось запустить программу проверки prepress-check.";
inline constexpr char childDrawing[] = "программа проверки не вернула изображение страницы.";

// The summary
inline constexpr char pageCountUnknown[] = "—";
inline constexpr char whatIsIt[] = "Что это?";
inline constexpr char whatToDoName[] = "Что сделать";
inline constexpr char columnFinding[] = "Замечание";
inline constexpr char foundColumn[] = "Найдено"; // each cell with its unit
inline constexpr char requiredColumn[] = "Нужно";
inline constexpr char markFault[] = "не выполнено";
inline constexpr char markPrintsWrong[] = "Напечатается не так, как на экране";
inline constexpr char markAdvice[] = "совет";
inline constexpr char markInformation[] = "сведения";
inline constexpr char markHolds[] = "выполнено";
inline constexpr char refusedAdvice[] = "Сохраните PDF-файл заново из программы вёрстки и проверьте его снова.";
inline constexpr char cancelledAdvice[] = "Нажмите «Проверить снова», чтобы проверить файл до конца.";

// The legend of the drawing
inline constexpr char legendName[] = "Условные обозначения";
inline constexpr char legendMedia[] = "страница PDF (MediaBox)";
inline constexpr char legendBleed[] = "вылет (BleedBox)";
inline constexpr char legendTrim[] = "линия реза (TrimBox)";
inline constexpr char legendBand[] = "незапечатываемое поле";
inline constexpr char legendSafeText[] = "поле у линии реза без значимого текста";
inline constexpr char legendPinHoles[] = "графейки";
inline constexpr char legendFault[] = "замечание";
inline constexpr char legendAdvice[] = "совет";

// Checking again after the selection changed
inline constexpr char whichSelection[] = "Проверить для %1 (выбрано сейчас) или для %2 (как в прошлый раз)?";
// The two button texts answer whichSelection in its order: %1 is the present selection, %2 the one
// of the last check. Swapping the arguments would make the buttons contradict the question.
inline constexpr char selectedNow[] = "Выбрано сейчас";
inline constexpr char asLastTime[] = "Как в прошлый раз";

// The corrected copy and the selection the file fits
inline constexpr char fixFile[] = "Исправить…";
// The button, with how many of the failed conditions the copy would mend.
inline constexpr char fixSome[] = "Исправить… (%1 из %2)";
inline constexpr char fixTitle[] = "Исправить файл";
inline constexpr char fixWillDo[] = "В копии файла будет исправлено:";
inline constexpr char fixWillNotDo[] = "Не будет исправлено:";
inline constexpr char fixNothingPlain[] = "Без зеркального вылета исправлять нечего.";
inline constexpr char fixMirror[] = "Дорисовать вылет зеркальным отражением изображения (меняет изображение: "
                                    "проверьте края в копии)";
inline constexpr char fixOriginalKept[] = "Исходный файл не изменяется.";
inline constexpr char fixSaveTitle[] = "Сохранить исправленную копию";
inline constexpr char fixing[] = "Записывается исправленная копия…";
inline constexpr char fixedLinesName[] = "Что исправлено в копии";
inline constexpr char checkFor[] = "Проверить &для: %1";

} // namespace check_window::texts
