#pragma once

// The check's Russian texts, UTF-8, in one place. "{}" stands for a value
// filled in with fill().

#include <cerrno>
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
// These names stand outside ruleNames, whose order is that of the rule numbers: the texts under
// "Rule 2" belong to its second element. A name put into that array would shift the ones after it.
inline constexpr char pinHoleFieldName[] = "Графеечное поле";
inline constexpr char fontsName[] = "Шрифты";
inline constexpr char colourSpaceName[] = "Цветовое пространство";
inline constexpr char totalInkName[] = "Суммарное покрытие красок";
inline constexpr char resolutionName[] = "Разрешение изображений";
inline constexpr char emptyPagesName[] = "Пустые страницы";

inline constexpr char passed[] = "выполнено";
inline constexpr char failed[] = "не выполнено";
inline constexpr char notApplicable[] = "не относится к выбранному изданию";
inline constexpr char advice[] = "совет";
// Kept apart from a failure: a condition whose input could not be read is neither held nor broken.
inline constexpr char notJudged[] = "не проверено";

// Adverbs, so they fit after a noun in any case. A sentence that needs an adjective for the trim
// line takes summary::leftLine and its neighbours.
inline constexpr char left[] = "слева";
inline constexpr char right[] = "справа";
inline constexpr char top[] = "сверху";
inline constexpr char bottom[] = "снизу";

inline constexpr char mmUnit[] = "мм";
inline constexpr char ptUnit[] = "пт";
inline constexpr char warningLevel[] = "предупреждение";
inline constexpr char errorLevel[] = "ошибка";
inline constexpr char noFigure[] = "—"; // a value that is not a number

// Where a box came from.
inline constexpr char boxOwn[] = "задан";
// Matters for TrimBox and BleedBox, which a page does not inherit from the page tree in PDF;
// MediaBox and CropBox it does.
inline constexpr char boxInherited[] = "унаследован";
inline constexpr char boxMissing[] = "не задан";
inline constexpr char boxInvalid[] = "не прямоугольник";

// Selection.
inline constexpr char withoutPinHoles[] = "без графеек";
inline constexpr char withPinHoles[] = "с графейками";
inline constexpr char staple[] = "на скрепку";
inline constexpr char glue[] = "на клей";
inline constexpr char noEntry[] = "не выбрано";
inline constexpr char chooseFromLists[] = "Выберите из списков печатную машину, формат роля и формат изделия.";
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
// Concerns the password needed to open a file, which stops the check. A file protected against
// changes is still checked and gets the note ownerPassword.
inline constexpr char userPassword[] = "Файл защищён паролем на открытие.";
inline constexpr char noPages[] = "В файле нет ни одной страницы.";
inline constexpr char pageTreeLoop[] = "Дерево страниц файла замкнуто в петлю.";
inline constexpr char mediaBoxMissing[] = "У страницы {} нет MediaBox.";
inline constexpr char mediaBoxNotNumbers[] = "MediaBox страницы {} — не четыре числа.";
inline constexpr char mediaBoxNoArea[] = "MediaBox страницы {} не имеет площади.";
// 14 400 units of 1/72 inch are 200 inches, or 5.08 m. The limit is part of the wording and not
// filled in, so a change of the limit needs a change here too.
inline constexpr char pageTooLarge[] = "Страница {} больше 14 400 единиц PDF.";
inline constexpr char cancelled[] = "Проверка прервана.";
inline constexpr char pageNotRendered[] = "Страница {} не отрисована.";
inline constexpr char outOfMemory[] = "Для проверки файла не хватило памяти.";
inline constexpr char changedDuringCheck[] = "Файл был изменён или удалён во время проверки.";
// Ends without a full stop, unlike its neighbours, so whoever shows it as a sentence has to finish
// it.
inline constexpr char pageTooComplex[] = "Страница {} слишком сложна для проверки";
inline constexpr char pageDamaged[] = "Страница {} повреждена и не читается.";
inline constexpr char noReadingThread[] = "Не удалось запустить чтение страниц: системе не хватает ресурсов.";
// Here too the limit is written out, not filled in.
inline constexpr char tooManyPages[] = "В файле больше 10 000 страниц: такой файл не проверяется.";

// Why a page's content was not read whole: what depends on it is not judged.
inline constexpr char contentDamaged[] = "Содержимое страницы повреждено; прочитано до повреждения.";
// The value is the number of levels that were read.
inline constexpr char formsTooDeep[] = "Формы вложены глубже {} уровней; вложенное глубже не прочитано.";
// The font texts share their order of values, the name and then the reason, but not their
// consequence: here the text goes unchecked, in the next one it is placed by widths, and
// fontDamaged promises neither.
inline constexpr char fontUnmeasured[] = "Шрифт {} повреждён ({}); его текст не проверен.";
// A note: the font's text placed by its widths, quoted without its letters.
inline constexpr char fontWithoutUnicode[] = "Шрифт {} повреждён ({}); текст размещён по ширинам знаков.";
inline constexpr char fontDamaged[] = "Шрифт {} повреждён ({}).";

// Measuring: Ghostscript and the content streams.
inline constexpr char gsMissing[] = "Не найден Ghostscript (программа gs): установите пакет ghostscript.";
inline constexpr char noRenderFolder[] = "Не удалось создать временную папку для отрисовки страниц.";
inline constexpr char noRenderCopy[] = "Не удалось записать во временную папку копию файла для отрисовки.";

// Notes: checked, but told.
inline constexpr char repaired[] = "Файл был повреждён и восстановлен при чтении.";
inline constexpr char ownerPassword[] = "Файл защищён паролем на изменение; проверен без пароля.";
// The value is the box's name; the masculine "задан" agrees with names such as TrimBox.
inline constexpr char reversedBox[] = "{} задан с переставленными углами.";
inline constexpr char indirectBox[] = "{} задан косвенным объектом.";
inline constexpr char invalidBox[] = "{} — не прямоугольник; взят заменяющий.";
// The value is the numerator: a UserUnit of 2 reads "2/72 дюйма", so each unit is twice the usual
// size.
inline constexpr char userUnit[] = "Единица PDF страницы — {}/72 дюйма (UserUnit).";
inline constexpr char badUserUnit[] = "UserUnit не положительное число; взята 1/72 дюйма.";
// A rotation of 45° is reported, and the page is then taken as if unrotated.
inline constexpr char badRotate[] = "Поворот {}° не кратен 90°; страница взята без поворота.";
// Tells that the content streams were not read to the end; inkIncomplete tells the same of the
// rendered page. They are separate because different conditions fall away: those that need the
// content here, those that read ink there.
inline constexpr char contentIncomplete[]
    = "Содержимое страницы прочитано не полностью ({}); условия, которые от него зависят, не проверены.";
inline constexpr char inkIncomplete[]
    = "Страница отрисована не полностью ({}); условия, которые читают краску, не проверены.";

// Rule 1.
inline constexpr char pageCount[] = "Страниц: {}.";
inline constexpr char printForbidden[] = "Печать файла запрещена его правами доступа.";

// Rule 2.
inline constexpr char trimOwn[] = "TrimBox задан.";
inline constexpr char trimMissing[] = "TrimBox не задан.";
inline constexpr char trimInvalid[] = "TrimBox — не прямоугольник.";
inline constexpr char trimInherited[]
    = "TrimBox задан только в родительском узле дерева страниц; он не наследуется.";
// A TrimBox equal to the MediaBox is treated as not set, although the key is present in the page.
inline constexpr char trimIsMedia[] = "TrimBox совпадает с MediaBox: обрезной формат не задан.";

// Rule 3.
inline constexpr char pdfMargin[] = "Поле PDF-файла за линией реза.";
// Tells the reader which box the page size was taken from, since the figures would otherwise not
// match the MediaBox.
inline constexpr char cropSmaller[] = "CropBox меньше MediaBox; размер страницы — по CropBox.";

// Rule 4.
inline constexpr char notInside[] = "{} выходит за {}.";
// The first page is the yardstick, so the text concerns a later page; its values are that page's
// width and height.
inline constexpr char trimDiffers[] = "Обрезной формат {} × {} мм отличается от первой страницы.";
// The chain is enough to put TrimBox inside MediaBox as well, without naming that pair.
inline constexpr char boxesNested[] = "TrimBox внутри BleedBox, BleedBox внутри CropBox, CropBox внутри MediaBox.";

// Rule 5.
inline constexpr char trimWidth[] = "Ширина обрезного формата.";
inline constexpr char trimHeight[] = "Высота обрезного формата.";
// The found width and height come first, then those of the drawing. summary::fixTrimSize has them
// the other way round.
inline constexpr char trimFound[] = "Обрезной формат {} × {} мм; на чертеже {} × {} мм.";
inline constexpr char agreeTrim[] = "Согласуйте обрезной формат готового изделия с менеджером.";

// Rule 6.
inline constexpr char bleedBoxMissing[] = "BleedBox не задан.";
inline constexpr char bleedBoxInherited[]
    = "BleedBox задан только в родительском узле дерева страниц; он не наследуется.";
inline constexpr char bleedBoxInvalid[] = "BleedBox — не прямоугольник.";
inline constexpr char bleedBox[] = "BleedBox за линией реза.";
inline constexpr char shortBleed[] = "Заливка у линии реза не продолжается за неё на длине {} мм.";
inline constexpr char moreShortBleed[] = "И ещё мест, где заливка не продолжается за линию реза: {}.";

// Rule 7.
inline constexpr char inkInBand[] = "Краска в незапечатываемом поле, площадь {} мм².";
// With the count after a colon the noun stays in the genitive plural, so 1, 3 and 27 all read
// correctly without picking a form from summary::Noun.
inline constexpr char moreInBand[] = "И ещё участков с краской: {}.";

// Rule 8.
inline constexpr char inkWidth[] = "Ширина запечатанной области внутри обрезного формата.";
inline constexpr char inkHeight[] = "Высота запечатанной области внутри обрезного формата.";

// Rule 9.
inline constexpr char textTooClose[] = "Текст «{}» ближе 5 мм к линии реза.";
// Uses the same colon form as moreInBand, for the same reason.
inline constexpr char moreText[] = "И ещё мест с текстом у линии реза: {}.";

// Rule 10.
inline constexpr char markMissing[] = "Нет метки реза у угла {} {} ({}).";
inline constexpr char markTouches[] = "Метка реза у угла {} {} ({}) начинается слишком близко к линии реза.";
inline constexpr char marksFound[] = "Найдено меток реза: {} из 8, отступ от линии реза от {} мм.";
inline constexpr char noMarksFound[] = "Найдено меток реза: 0 из 8.";
inline constexpr char marksFrame[] = "Метки реза — рамка по линии реза.";
inline constexpr char horizontalMark[] = "горизонтальная";
inline constexpr char verticalMark[] = "вертикальная";

// Information.
inline constexpr char pinHolesVertical[]
    = "Графейки лежат в правом незапечатываемом поле, в {}–{} мм от линии рубки полотна ({}); это поле срезается.";
// The horizontal strip lies in the bottom band and the vertical one in the right band, as
// guideZones places them. The first two values are a range, so the smaller goes first.
inline constexpr char pinHolesHorizontal[]
    = "Графейки лежат в нижнем незапечатываемом поле, в {}–{} мм от линии рубки полотна ({}); это поле срезается.";

// Advice.
inline constexpr char fontNotEmbedded[] = "Шрифт {} не внедрён.";
inline constexpr char fontsEmbedded[] = "Все шрифты внедрены.";
inline constexpr char noFonts[] = "Шрифтов нет.";
inline constexpr char rgbUsed[] = "RGB: {}.";
inline constexpr char noRgb[] = "RGB не используется.";
inline constexpr char maxInkNewsprint[]
    = "Наибольшее среднее суммарное покрытие красок на квадрате 15 × 15 мм; ориентир для газетной бумаги по ISO 12647-3.";
inline constexpr char maxInkMagazine[]
    = "Наибольшее среднее суммарное покрытие красок на квадрате 15 × 15 мм; ориентир для журнальной бумаги.";
inline constexpr char imageResolutionNewspaper[] = "Эффективное разрешение: {}; ориентир для газеты.";
inline constexpr char imageResolutionMagazine[] = "Эффективное разрешение: {}; ориентир для журнала.";
inline constexpr char spotColour[] = "Смесевая краска «{}»: в печати её нет, цвет выйдет не тем.";
inline constexpr char contoneTooCoarse[] = "Разрешение мало для печати: {}; напечатается размытым.";
inline constexpr char bitmapTooCoarse[]
    = "Разрешение мало для штрихового изображения: {}; края напечатаются зубчатыми.";

// Objects, by kind, size and place.
inline constexpr char imageObject[] = "изображение";
inline constexpr char inlineImageObject[] = "встроенное изображение";
inline constexpr char fillObject[] = "заливка";
inline constexpr char strokeObject[] = "обводка";
inline constexpr char shadingObject[] = "градиент";
inline constexpr char patternObject[] = "узор";
inline constexpr char groupObject[] = "группа прозрачности";
inline constexpr char sizedObject[] = "{} {} × {} мм {}"; // kind, width, height, place

// An object's place on the page, by thirds.
inline constexpr char upper[] = "вверху";
inline constexpr char middle[] = "посередине";
inline constexpr char lower[] = "внизу";
inline constexpr char atLeft[] = "слева";
inline constexpr char atCentre[] = "по центру";
inline constexpr char atRight[] = "справа";
inline constexpr char centre[] = "в центре";
inline constexpr char noImages[] = "Изображений нет.";
inline constexpr char pageEmpty[] = "Страница пуста.";

// Report.
inline constexpr char reportFile[] = "Файл: {}";
inline constexpr char reportSelection[] = "Издание: {}";
inline constexpr char reportPages[] = "Страниц: {}";
inline constexpr char reportNotes[] = "Примечания:";
inline constexpr char reportInformation[] = "Сведения:";
inline constexpr char reportAdvice[] = "Советы:";
inline constexpr char pageAbbreviation[] = "стр.";
inline constexpr char openQuote[] = "«";
inline constexpr char closeQuote[] = "»";
inline constexpr char foundWord[] = "найдено";
// The "required" words have no placeholder; the figure has to be put after them. summary::atLeast
// and summary::atMost are patterns that take it in.
inline constexpr char requiredAbout[] = "нужно";
inline constexpr char requiredAtLeast[] = "нужно не менее";
inline constexpr char requiredAtMost[] = "нужно не более";
inline constexpr char reference[] = "принято";
// summary::holdAndAdvice begins with the same words; change both together or the verdict will read
// differently with and without advice.
inline constexpr char allVerdictsHold[] = "Все условия выполнены";
inline constexpr char failedCount[] = "Не выполнено условий: {}";
inline constexpr char notJudgedCount[] = "Не проверено условий: {}";
inline constexpr char notChecked[] = "Файл не проверен: {}";

// The template.
inline constexpr char guidesGroupName[] = "Направляющие"; // its optional content group

// Fixes.
inline constexpr char trimFromMarks[] = "Обрезной формат по меткам реза: {} × {} мм.";
inline constexpr char fixedTrimFromMarks[] = "TrimBox задан по меткам реза: {} × {} мм.";
inline constexpr char fixedTrimFromInherited[]
    = "TrimBox с узла дерева страниц записан в саму страницу: {} × {} мм.";
inline constexpr char fixedTrimFromMedia[]
    = "TrimBox задан по размеру страницы, выведенной в обрезном формате: {} × {} мм.";
inline constexpr char fixedTrimFromMargin[]
    = "TrimBox задан по размеру страницы за вычетом полей PDF: {} × {} мм.";
inline constexpr char fixedTrimReplaced[]
    = "TrimBox файла {} × {} мм не совпадает с обрезным форматом издания {} × {} мм; TrimBox задан по {}: {} × {} мм.";
inline constexpr char byMarks[] = "меткам реза";
inline constexpr char byPage[] = "размеру страницы";
inline constexpr char byPageLessMargin[] = "размеру страницы за вычетом полей PDF";
inline constexpr char notFixedTrim[]
    = "TrimBox не задан: метки реза не найдены или не согласуются, а страница {} × {} мм не совпадает с обрезным форматом {} × {} мм ни сама, ни за вычетом полей PDF.";
inline constexpr char fixedPage[]
    = "MediaBox и CropBox заданы как обрезной формат плюс поля PDF; изображение осталось на месте.";
inline constexpr char fixedPageClipped[]
    = "MediaBox и CropBox заданы как обрезной формат плюс поля PDF; изображение осталось на месте, а то, что лежало за краем страницы, показано только до 3 мм за линией реза.";
inline constexpr char notFixedPage[] = "Размер страницы не исправлен: обрезной формат неизвестен.";
inline constexpr char fixedCropClipped[] = "CropBox обрезан по MediaBox.";
inline constexpr char fixedBleedClipped[] = "BleedBox обрезан по MediaBox.";
inline constexpr char fixedTrimClipped[] = "TrimBox обрезан по BleedBox.";
inline constexpr char notFixedNesting[]
    = "Рамки не исправлены: TrimBox выходит за BleedBox или MediaBox больше чем на 0,5 мм, обрезка изменила бы обрезной формат.";
inline constexpr char fixedBleedBox[] = "BleedBox задан: обрезной формат плюс 3 мм с каждой стороны.";
inline constexpr char notFixedBleedBox[]
    = "BleedBox не исправлен: изображение не выходит за линию реза на 3 мм; зеркальный вылет делается только по отдельному запросу.";
inline constexpr char notFixedArtwork[]
    = "Вылет не дорисован: изображение кончается у линии реза; зеркальный вылет делается только по отдельному запросу.";
inline constexpr char notFixedBleedRoom[] = "BleedBox не исправлен: страница не вмещает 3 мм за линией реза.";
inline constexpr char fixedMirroredBleed[]
    = "Вылет 3 мм дорисован зеркальным отражением изображения у линии реза; посмотрите края перед печатью. Копия помечена: второй раз вылет в ней не дорисовывается.";
inline constexpr char notFixedMirroredBefore[]
    = "Вылет не дорисован: он уже дорисован зеркально при прошлом исправлении, второе отражение легло бы на первое.";
inline constexpr char fixedMarks[]
    = "Добавлены восемь меток реза цветом приводки, 0,25 пт, от 3 мм за линией реза до края страницы.";
inline constexpr char marksLeft[] = "Прежние метки реза не удалены: проверьте их по отчёту копии.";
inline constexpr char notFixedMarks[] = "Метки реза не добавлены: у страницы нет полей для них.";
inline constexpr char notChanged[] = "{}: не исправляется, это оформление файла; что сделать — в отчёте копии.";
inline constexpr char nothingToFix[] = "Исправлять нечего: копия не записана.";
inline constexpr char onlyInLayout[] = "Исправить можно только в программе вёрстки: {}; копия не записана.";
inline constexpr char onlyInLayoutOrMirror[]
    = "Исправить можно только в программе вёрстки или зеркальным вылетом (--mirror-bleed): {}; копия не записана.";
inline constexpr char signedFile[]
    = "Файл подписан электронной подписью: в изменённой копии подпись стала бы недействительной; копия не записана (записать всё равно: --force).";
inline constexpr char lockedFile[]
    = "Права доступа файла запрещают его изменение; копия не записана (записать всё равно: --force).";
inline constexpr char signatureOverridden[]
    = "Копия записана по --force: электронная подпись файла в ней недействительна.";
inline constexpr char permissionsOverridden[]
    = "Копия записана по --force вопреки правам доступа файла, запрещающим его изменение.";
inline constexpr char targetExists[] = "Файл {} уже существует: копия не записана.";
inline constexpr char targetIsOriginal[] = "Копия не может быть записана на место исходного файла.";
inline constexpr char sameCopyName[] = "У копий файлов {} и {} одно имя {}: ничего не записано.";
inline constexpr char pagesDiffer[] = "Копия не записана: страницы файла не удаётся сопоставить.";
inline constexpr char fixedHeader[] = "Исправлено:";
inline constexpr char notFixedHeader[] = "Не исправлено:";
inline constexpr char fixedCopy[] = "Исправленная копия: {}";
// A fragment that starts with its own hyphen, so it joins directly onto what stands before it.
inline constexpr char fixedSuffix[] = "-исправлено";
inline constexpr char reportFits[] = "Подходит для: {}";
// Begins in lower case, so it reads as the continuation of a label and not as a sentence of its
// own.
inline constexpr char fitsNothing[] = "не подходит ни одно издание: обрезной формат {} × {} мм.";

// Files written for the user (target_file.h): what was not written, then
// why; "{}" in a why is the target in quotes, or its folder.
inline constexpr char copyNotWritten[] = "Копия не записана: {}.";
inline constexpr char copyExists[] = "Файл {} уже существует: копия не записана.";
inline constexpr char templateNotWritten[] = "Шаблон не записан: {}.";
inline constexpr char templateExists[] = "Файл {} уже существует: шаблон не записан.";
inline constexpr char whyNoFolder[] = "такой папки нет";
inline constexpr char whyFolder[] = "{} — папка, а не файл";
inline constexpr char whySymlink[] = "{} — символическая ссылка, а файл по ссылке не заменяется";
inline constexpr char whyNotRegular[] = "{} — не обычный файл";
inline constexpr char whyInput[] = "{} — проверяемый файл этой же команды";
inline constexpr char whyNameTooLong[] = "имя файла длиннее {} байт";
inline constexpr char whyNoPermission[] = "нет прав на запись в папку {}";
inline constexpr char whyNoSpace[] = "на диске нет места";
inline constexpr char whyTooLarge[] = "превышен допустимый размер файла";
inline constexpr char whyWriteFailed[] = "ошибка записи (errno {})";

// Rendering.
inline constexpr char renderFailedSaying[] = "Ghostscript не смог отрисовать {} (код завершения {}): «{}».";
inline constexpr char renderFailed[] = "Ghostscript не смог отрисовать {} (код завершения {}).";
inline constexpr char renderCrashed[] = "Ghostscript аварийно завершился (сигнал {}) при отрисовке {}.";
inline constexpr char renderTimedOut[] = "Ghostscript не отрисовал страницу {} за {} с и был остановлен.";
inline constexpr char renderNoPage[] = "Ghostscript не выдал страницу {}.";
inline constexpr char renderBadPage[]
    = "Ghostscript выдал страницу {} в непонятном виде или слишком большой для проверки.";
inline constexpr char renderPageGenitive[] = "страницы {}"; // after "при отрисовке"
inline constexpr char renderPagesGenitive[] = "страниц {}–{}";
inline constexpr char renderPageAccusative[] = "страницу {}"; // after "отрисовать"
inline constexpr char renderPagesAccusative[] = "страницы {}–{}";
inline constexpr char readPastHeaderJunk[]
    = "Файл начинается не с заголовка PDF; он прочитан через восстановление, без данных перед заголовком.";
inline constexpr char renderNoProcess[]
    = "Не удалось запустить Ghostscript: достигнуто ограничение числа процессов.";
inline constexpr char renderNotStarted[] = "Не удалось запустить Ghostscript.";
inline constexpr char renderFileSizeLimit[]
    = "Ghostscript превысил ограничение размера файла (RLIMIT_FSIZE) при отрисовке {}.";
inline constexpr char copyFileSizeLimit[]
    = "Копия файла для отрисовки не уместилась в ограничение размера файла (RLIMIT_FSIZE).";
inline constexpr char pageCountDiffers[]
    = "Ghostscript насчитал в файле другое число страниц, чем прочитано из его структуры ({}).";
inline constexpr char diskFull[] = "На диске для временных файлов проверки не осталось места.";
inline constexpr char pageTooLargeToRender[] = "Страница {} слишком велика для отрисовки: больше 10 м².";
inline constexpr char drawingTooLarge[]
    = "Страница {} слишком велика для отрисовки при {} точках на миллиметр; для неё — не больше {}.";
inline constexpr char tooManyOpenFiles[] = "Для проверки файла не хватило дескрипторов файлов.";

// The machine's resource a step ran out of, by errno; null for any other
// error, which the step names in its own words.
inline const char *shortOf(int error)
{
    // EMFILE is the process's own limit on open files and ENFILE the whole system's; both end in
    // the same text.
    switch (error) {
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case ENOMEM:
        return outOfMemory;
    // A used-up quota stops writing just as a full disk does, so both share one text.
    case ENOSPC:
    case EDQUOT:
        return diskFull;
    default:
        // Callers have to test for null before they show the result.
        return nullptr;
    }
}

// Why the customer's file could not be opened or read, by errno.
inline const char *openFailure(int error)
{
    // Unlike shortOf this has a text for every errno: what is not listed falls back on shortOf,
    // then on the general unreadable.
    switch (error) {
    case ENOENT:
    // ENOTDIR means that a part of the path is not a folder, so the file cannot exist there.
    case ENOTDIR:
        return notFound;
    // Linux reports ENXIO when a socket is opened as a file, hence the text about a file that is
    // not regular.
    case ENXIO:
        return notRegular;
    case EACCES:
    case EPERM:
        return noPermission;
    default:
        // A lack of descriptors, memory or disk space is named before the file itself is blamed.
        return shortOf(error) ? shortOf(error) : unreadable;
    }
}

// Replaces each "{}" of pattern, in order, with the next value.
inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    // Values are copied without being scanned, so a "{}" inside a font's name stays as it is. With
    // too few values the remaining "{}" stay in the text; surplus ones are ignored. For example,
    // "{} × {} мм" with "210" and "297" gives "210 × 297 мм".
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // At the last character compare() sees a single byte, which cannot equal "{}", so it does
        // not read past the end.
        if (pattern.compare(i, 2, "{}") == 0 && value != values.end()) {
            out += *value++;
            // Skips the closing brace; the loop's own step has passed the opening one.
            ++i;
        } else {
            // Copies byte by byte. That keeps the Cyrillic whole, because in UTF-8 no byte of a
            // longer character equals a brace.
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
inline constexpr char failedAndAdvice[] = "Не выполнено условий: {}, советов: {}";
// For failures without advice. With failedAndAdvice, holdAndAdvice and texts::allVerdictsHold it
// covers the four combinations, so no verdict has to say "советов: 0".
inline constexpr char failedOnly[] = "Не выполнено условий: {}";
inline constexpr char holdAndAdvice[] = "Все условия выполнены, советов: {}";
inline constexpr char heldRow[] = "Выполнено: {}";

// A file made for another selection than the chosen one.
inline constexpr char madeFor[]
    = "Файл сделан для: {}. Выбрано: {} — проверьте для подходящего издания или переделайте файл под выбранное.";
// After a sentence whose fault the corrected copy mends.
inline constexpr char fixedByTool[] = " — это исправит --fix";

// What to do, by rule.
inline constexpr char allowPrint[] = "Сохраните PDF-файл заново без запрета печати.";
inline constexpr char setTrim[] = "Задайте в программе вёрстки обрезной формат {} × {} мм (TrimBox).";
inline constexpr char setTrimUnknown[] = "Задайте в программе вёрстки обрезной формат изделия (TrimBox).";
inline constexpr char setPdfMargin[]
    = "Сделайте поле PDF-файла за линией реза {} {} мм (сейчас {}): задайте размер страницы PDF "
      "в настройках экспорта.";
inline constexpr char setPdfMarginEverySide[]
    = "Сделайте поле PDF-файла за линией реза {} мм с каждой стороны (сейчас {}): задайте размер страницы PDF "
      "в настройках экспорта.";
inline constexpr char nestBoxes[] = "Сохраните PDF-файл заново так, чтобы {} не выходил за {} ({}).";
inline constexpr char sameTrim[] = "Сделайте все страницы одного обрезного формата, как первая: {} × {} мм.";
inline constexpr char fixTrimSize[] = "Задайте обрезной формат {} × {} мм (сейчас {} × {} мм).";
inline constexpr char setBleedBox[]
    = "Задайте в настройках экспорта PDF вылет {} мм за линию реза с каждой стороны (BleedBox).";
inline constexpr char widenBleedBox[]
    = "Задайте в настройках экспорта PDF вылет {} мм за линию реза {} (сейчас {}).";
inline constexpr char extendBackground[] = "Продлите фон на {} мм за линию реза {}.";
inline constexpr char clearBand[] = "Уберите краску из незапечатываемого поля {}: эта полоса не запечатывается.";
inline constexpr char narrowPrinted[]
    = "Уменьшите запечатанную область по ширине до {} мм (сейчас {} мм): элементы выходят за запечатываемое поле.";
inline constexpr char lowerPrinted[]
    = "Уменьшите запечатанную область по высоте до {} мм (сейчас {} мм): элементы выходят за запечатываемое поле.";
inline constexpr char moveText[] = "Отодвиньте текст «{}» от {} линии реза не меньше чем на {} мм (сейчас {} мм).";
inline constexpr char moveTexts[]
    = "Отодвиньте текст от {} линии реза не меньше чем на {} мм: {}, ближе всего {} мм.";
// The same where the text runs past the trim line.
inline constexpr char moveTextPast[]
    = "Отодвиньте текст «{}» от {} линии реза внутрь страницы не меньше чем на {} мм (сейчас он заходит за неё на {} мм).";
inline constexpr char moveTextsPast[]
    = "Отодвиньте текст от {} линии реза внутрь страницы не меньше чем на {} мм: {}, "
      "дальше всего заходит за неё на {} мм.";
inline constexpr char placeMarks[]
    = "Поставьте метки реза у каждого угла обрезного формата, на продолжении линий реза.";
inline constexpr char moveMarks[] = "Отодвиньте метки реза от линии реза не меньше чем на {} мм.";
// What to do for advice that prints wrong.
inline constexpr char convertSpot[]
    = "Переведите смесевую краску «{}» в CMYK в программе вёрстки или в настройках экспорта PDF.";
inline constexpr char replaceContone[]
    = "Замените изображение ({}) другим, с разрешением не менее {} ppi при его размере на странице, "
      "или уменьшите его на странице: сейчас {} ppi.";
inline constexpr char replaceBitmap[]
    = "Отсканируйте или сохраните штриховое изображение ({}) с разрешением не менее {} ppi при его размере "
      "на странице: сейчас {} ppi.";
inline constexpr char onPages[] = "{} (стр. {})"; // a sentence without its full stop, the pages
inline constexpr char everySide[] = "с каждой стороны";
inline constexpr char andWord[] = " и ";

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
inline constexpr char unmeasuredResolution[] = "Разрешение изображений не измерено";
inline constexpr char rgbRow[] = "Цвет в RGB: {}";
inline constexpr char printsWrong[] = "Напечатается не так, как на экране: {}"; // a row's line
inline constexpr char spotRow[] = "Смесевая краска: {}";
inline constexpr char coarseContoneRow[] = "Разрешение мало для печати: {}";
inline constexpr char coarseBitmapRow[] = "Разрешение мало для штрихового изображения: {}";
inline constexpr char totalInkRow[] = "Наибольшее среднее суммарное покрытие красок на 15 × 15 мм";
// The value brings its own unit: "5 мм" gives "не менее 5 мм".
inline constexpr char atLeast[] = "не менее {}";
inline constexpr char atMost[] = "не более {}";

// Counted nouns: one, two to four, five and more.
struct Noun {
    // Russian picks the form by the last digits: 1 and 21 take the first, 2 to 4 and 22 the
    // second, 0, 5 to 20 and so also 11 to 14 the third.
    const char *one, *few, *many;
};
inline constexpr Noun conditions { "условие", "условия", "условий" };
inline constexpr Noun areas { "участок", "участка", "участков" };
inline constexpr Noun places { "место", "места", "мест" };
inline constexpr Noun images { "изображение", "изображения", "изображений" };
// The first and third forms are the same word, so both have to be given all the same.
inline constexpr Noun uses { "раз", "раза", "раз" };
inline constexpr Noun corners { "угол", "угла", "углов" };

// What RGB is used for, in a row that names them together.
inline constexpr char rgbImages[] = "изображения";
inline constexpr char rgbFills[] = "заливки";
inline constexpr char rgbStrokes[] = "обводки";
inline constexpr char rgbShadings[] = "градиенты";
inline constexpr char rgbPatterns[] = "узоры";
inline constexpr char rgbGroups[] = "прозрачность";
inline constexpr char otherRgb[] = "прочее";

} // namespace pdf_check::texts::summary
