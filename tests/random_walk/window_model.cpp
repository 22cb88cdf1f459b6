/*
 * Replays in plain data what the main window does to its lists, options, captions and schematic
 * when a user acts, so that the public state can be compared with the window's. Actions such as
 * pickEntry and selectOption first decide whether anything happens, then go through setListIndex
 * or setOption, which store the selection before running its handler. The handlers cascade: option
 * 1 fills list 1, list 1 fills list 2, and both lead to FormatIzd, which writes captions and
 * visibility or queues a refusal. formLoad has to run before the actions, because the constructor
 * leaves the lists empty.
 */
#include "window_model.h"

#include "settings.h"

#include <utility>

namespace {

// clang-format off
constexpr std::uint32_t trimGreen = 0x00C0FFC0;
constexpr std::uint32_t trimPink  = 0x00C0C0FF;

constexpr int messageStop        = 16;
constexpr int messageInformation = 64;

// Indexed by the entry of list 2, so the order must match the 840, 800, 700 that pressHandler
// fills in: entry 1, the 800 roll, gives 400 in Label13 for А2.
constexpr int widthFigureA2[]  = { 420, 400, 350 }; // by roll-width entry
constexpr int heightFigureA3[] = { 420, 400, 350 };
// clang-format on

const QString refusalPrompt = QStringLiteral("Этот формат на печатной машине не печатается");
const QString refusalTitle = QStringLiteral("Вы не правы");

// A4Print shows either this group or sampleGroup, never both: this one while option 4 is on, the
// other while option 3 is. The newspaper layouts use this one.
const QStringList bandGroup = { "Line5", "Line6", "Line18", "Line20", "Label12", "Label14", "Label17", "Label19" };
const QStringList sampleGroup = { "Label27", "XpB11",  "Label28", "Label29", "Label30", "Line23",
                                  "Line24",  "Line25", "Line26",  "Line27",  "Line28",  "XpB10" };

QString lines(const QStringList &pieces)
{
    // Joins with a line feed and adds none at the end; an empty piece between two others therefore
    // becomes one blank line in the prompt.
    return pieces.join(QChar(10));
}

// Only button 9 depends on pressEntry, and there anything but 0 gives the second sentence, so
// clickHelp has to rule out a list without a selection first. Button 11 gets its answer from the
// default case.
ModelMessage explanation(int button, int pressEntry)
{
    switch (button) {
    case 1:
        return { lines({ "Это размер PDF-файла.", "Размер PDF-файла делается на 10 мм с каждой стороны больше",
                         "чем размер запечатываемой области. Это необходимо для",
                         "того чтобы можно было увидеть метки обрезного формата.", "",
                         "Читать о метках обрезного формата DblClick на метках" }),
                 "Размер PDF-файла", messageInformation };
    case 2:
        return { lines({ "Обрезной формат готового изделия.",
                         "В программах верстки задается параметром PageSetup (Параметры страницы).",
                         "Прежде чем начать верстку издания, согласуйте с менеджером",
                         "обрезной формат готового изделия.",
                         "Форматы готовых изделий зависят от типа печатной машины,",
                         "ширины роля (для ролевых машин) или формата листа (для листовых машин).",
                         "Некоторые особенности печатных машин учтены в данном пособии." }),
                 "Обрезной формат", messageInformation };
    case 3:
        return { lines({ "Запечатываемое поле.",
                         "Это максимально возможное поле запечатываемое красочными аппаратами",
                         "печатных машин. В зависимости от возможности печатной машины",
                         "запечатываемое поле может иметь различные размеры, но они не должны",
                         "превышать указанные на чертеже." }),
                 "Запечатываемое поле", messageInformation };
    case 4:
    case 5:
    case 6:
    case 7:
        return { lines({ "Это метки реза (Crop Marks).",
                         "Типография полностью перешла на вывод форм по технологии CTP.",
                         "Установка меток обрезного формата обязательна.",
                         "Технология цветоделения программ верстки предусматривает установку ",
                         "меток обрезного формата.",
                         "Для гарантированной обрезки меток после печати расстояние между метками",
                         "делается не менее 1,5-2 мм.",
                         "Расставлять метки регистрации, информации и печати не обязательно.",
                         "С технологией цветоделения из различных программ Вы можете",
                         QStringLiteral("ознакомится на страницах нашего сайта ")
                             + QString::fromUtf8(settings::siteAddress) }),
                 "Метки реза", messageInformation };
    case 8:
        return { lines({ "Незапечатываемое поле (Характерно для газет).",
                         "В данном поле недопускается размещение каких либо элементов дизайна.", "",
                         "Возможна установка типографией специальных плашек", "для контроля качества печати." }),
                 "Незапечатываемое поле", messageInformation };
    case 9:
        return { lines(
                     { "Графеечное поле.", "Графейки - дырочки в бумаге, оставляемые иглами фальцаппарата.",
                       "Избавиться от графеек при ролевой печати возможно только при",
                       "условии обрезки этого поля на брошюровочной машине.",
                       pressEntry == 0
                           ? "UniSet-70 проставляет графейки на расстоянии 10-11 мм от линии рубки полотна."
                           : "RondoSet-170 проставляет графейки на расстоянии 13-15 мм от линии рубки полотна." }),
                 "Графеечное поле", messageInformation };
    case 10:
        return { lines({ "Расстояние до значимых элементов текста.",
                         "Данные отступы от линии реза гарантируют четкую пропечатку",
                         "всех элементов текста. В случае занижения отступов погрешности в резке",
                         "на переплетных агрегатах могут привести к зарезанию",
                         "значимых элементов полосы набора текста.",
                         "Погрешность резки составляет:", "- на ВШРА до 3 мм", "- на Wohlenberg до 2 мм." }),
                 "Значимые элементы текста", messageInformation };
    default:
        return { lines({ "Вылет заливок за линию реза (Bleed)", "В программах верстки задается параметром Bleed.",
                         "Минимальный вылет для гарантированной обрезки заливки должен", "быть не менее 3 мм.",
                         "Отсутствие вылетов ведет к появлению на печатном поле белых полос.",
                         "Предоставление файлов без Bleed >= 3 мм считается браком допечатной подготовки.",
                         "Данные макеты в работу не принимаются." }),
                 "Вылет за линию реза (Bleed)", messageInformation };
    }
}

} // namespace

// The constructor seeds the visible map from these names. A name used by setVisible but absent
// here would enter the map only at its first change, so the model would hold no value for it until
// then.
QStringList modelSwitchableElements()
{
    return QStringList { "Label2", "Label9", "Label26", "XpB2", "XpB8", "XpB9", "Frame2", "Frame3" } + bandGroup
        + sampleGroup;
}

WindowModel::WindowModel(ModelChoices choices) : m_choices(choices)
{
    // Creation values: everything visible, no selection, figures empty.
    for (const QString &name : modelSwitchableElements())
        visible[name] = true;
    for (int i = 11; i <= 20; ++i)
        caption[QStringLiteral("Label%1").arg(i)] = QString();
    trimColor = trimGreen;
    xpb9Left = 6615;
    xpb9Top = 7560;
    for (int i = 1; i <= 6; ++i)
        optionEnabled[i] = true;
}

std::vector<ModelMessage> WindowModel::takeMessages()
{
    // Hands the queue over and leaves an empty one, so a message is reported for one step and not
    // again at the next.
    return std::exchange(messages, {});
}

void WindowModel::setVisible(const QStringList &names, bool shown)
{
    for (const QString &name : names)
        visible[name] = shown;
}

void WindowModel::formLoad()
{
    lists[3].entries = { "А1", "А2", "А3", "А4", "А5", "А6" };
    // No press is selected yet, so the FormatIzd run started here finds index -1 in list 1 and
    // writes nothing. The format must still be set first, since the cascade of setOption(1) reads
    // it.
    setListIndex(3, 2);
    setOption(1);
    option[2] = false;
    // From here on selectOption(2) and arrowOnOption(1) do nothing, which keeps option 1 selected.
    optionEnabled[2] = false;
    // The same figures the cascade has just worked out for А3 on the 840 roll of the first press:
    // 269 in Label13, 420 in Label18 and 10 elsewhere.
    const char *figures[] = { "10", "10", "269", "10", "10", "10", "10", "420", "10", "10" };
    for (int i = 0; i < 10; ++i)
        caption[QStringLiteral("Label%1").arg(11 + i)] = QString::fromLatin1(figures[i]);
}

void WindowModel::setListIndex(int list, int entry)
{
    ModelList &l = lists[list];
    l.index = entry;
    // An entry outside the list is still stored as the index but leaves the text empty. Both are
    // set before the handler runs, because the handlers read the index back.
    l.text = entry >= 0 && entry < l.entries.size() ? l.entries[entry] : QString();
    runListHandler(list);
}

void WindowModel::runListHandler(int list)
{
    if (list == 1)
        pressHandler();
    else
        FormatIzd();
}

void WindowModel::setOption(int which)
{
    option[which] = true;
    // An odd option pairs with the next one and an even one with the one before: 5 gives 6, and 6
    // gives 5. The partner is cleared before the handler runs, so A4Print never sees both options
    // of a pair on.
    const int partner = which % 2 ? which + 1 : which - 1; // 1/2, 3/4, 5/6
    option[partner] = false;
    runOptionHandler(which);
}

void WindowModel::runOptionHandler(int which)
{
    if (which == 1)
        pressKindHandler();
    else if (which >= 3)
        A4Print();
}

void WindowModel::pressKindHandler()
{
    lists[1] = {};
    lists[2] = {};
    if (option[1]) {
        lists[1].entries = { "UniSet-70", "RondoSet-170" };
        setListIndex(1, 0);
    }
}

void WindowModel::pressHandler()
{
    setVisible({ "Frame2", "Frame3" }, false);
    lists[2] = {};
    if (lists[1].index == 0)
        lists[2].entries = { "840", "800", "700" };
    else if (lists[1].index == 1)
        lists[2].entries = { "840" };
    // This already runs FormatIzd through the list handler, so the call below is a second run. A
    // refused format therefore queues two equal messages: with А4 selected, picking RondoSet-170
    // refuses twice.
    setListIndex(2, 0);
    FormatIzd();
}

void WindowModel::refuse()
{
    messages.push_back({ refusalPrompt, refusalTitle, messageStop });
}

// Undoes whatever A4Print may have hidden or recoloured, so a newspaper format looks the same
// whatever was shown before. The figures in Label13 and Label18 are left to FormatIzd, because
// they depend on press and roll.
void WindowModel::newspaper(bool a2)
{
    trimColor = trimGreen;
    setVisible({ "Label9" }, true);
    setVisible({ "Label26" }, a2);
    setVisible({ "Label2" }, !a2);
    setVisible({ "XpB9" }, true);
    xpb9Left = a2 ? 8640 : 6615;
    xpb9Top = a2 ? 4320 : 7560;
    setVisible(sampleGroup, false);
    setVisible(bandGroup, true);
    setVisible({ "XpB2", "XpB8" }, true);
}

void WindowModel::FormatIzd()
{
    // Each index is -1 after typed text. A press of -1 matches neither branch below, so the
    // schematic then stays as it was.
    const int press = lists[1].index;
    const int width = lists[2].index;
    const int format = lists[3].index;
    auto set = [this](const char *label, int value) {
        caption[QString::fromLatin1(label)] = QString::number(value);
    };
    auto pdfMargins = [&] {
        for (const char *l : { "Label11", "Label15", "Label16", "Label20" })
            set(l, 10);
    };
    if (press == 0) {
        // Only А2, А3 and А4 on the first roll have a layout; the rest is
        // refused before anything is written, and the magazine groups go.
        const bool laidOut = format == 1 || format == 2 || (format == 3 && width == 0);
        if (!laidOut) {
            refuse();
            setVisible({ "Frame2", "Frame3" }, false);
            return;
        }
        pdfMargins();
        for (const char *l : { "Label12", "Label14", "Label17", "Label19" })
            set(l, 10);
        setVisible(bandGroup, true);
        // With typed text in the roll list the width is -1: the layout is still drawn, but Label13
        // and Label18 keep their earlier figures, and the arrays are not read out of range.
        const bool knownWidth = width >= 0 && width <= 2;
        if (format == 1) {
            newspaper(true);
            if (knownWidth) {
                set("Label13", widthFigureA2[width]);
                set("Label18", 578);
            }
        } else if (format == 2) {
            newspaper(false);
            if (knownWidth) {
                set("Label13", 269);
                set("Label18", heightFigureA3[width]);
            }
        } else {
            A4Print();
        }
        // Has to follow the layout, since for А4 it selects options 3 and 6 and so draws again
        // through A4Print. An earlier choice of 4 or 5 is lost whenever FormatIzd gets here with
        // А4.
        VisibleMarka();
    } else if (press == 1) {
        pdfMargins();
        if (format == 1) {
            set("Label12", 13);
            set("Label14", 13);
            set("Label17", 18);
            set("Label19", 18);
            newspaper(true);
            set("Label13", 420);
            set("Label18", 594);
        } else if (format == 2) {
            set("Label12", 10);
            set("Label14", 10);
            set("Label17", 13);
            set("Label19", 13);
            newspaper(false);
            set("Label13", 269);
            set("Label18", 420);
        } else {
            // The four PDF margins are already written by now, unlike in a refusal on the first
            // press. Frame2 and Frame3 need no hiding, because pressHandler hid them when this
            // press was selected.
            refuse();
        }
    }
}

void WindowModel::VisibleMarka()
{
    if (lists[3].index == 3 && lists[2].index == 0 && lists[1].index == 0) {
        setVisible({ "Frame2" }, true);
        // Runs A4Print while options 5 and 6 are still as they were: at first both are off and
        // nothing is drawn, later a leftover 5 gives rule 2 for a moment. setOption(6) then
        // settles on rule 1, with 203 and 272.
        setOption(3);
        setVisible({ "Frame3" }, true);
        setOption(6);
    } else {
        setVisible({ "Frame2", "Frame3" }, false);
    }
}

void WindowModel::A4Print()
{
    // Options 3 to 6 count only for А4 on the first press's 840 roll; without this check a click
    // on them after the selection has changed to typed text would overwrite the schematic.
    if (!(lists[3].index == 3 && lists[2].index == 0 && lists[1].index == 0))
        return;
    int rule = 0;
    if (option[3] && option[6])
        rule = 1;
    else if (option[3] && option[5])
        rule = 2;
    else if (option[4] && option[6])
        rule = 3;
    else if (option[4] && option[5])
        rule = 4;
    if (rule == 0)
        return;
    const bool pinHoles = rule >= 3;
    const bool stapled = rule == 1 || rule == 3;
    // The two pairs act independently: options 5 and 6 decide Label13, options 3 and 4 decide
    // Label18. With 4 and 5 on, rule 4 gives 200 and 280.
    caption["Label13"] = stapled ? "203" : "200";
    caption["Label18"] = pinHoles ? "280" : "272";
    trimColor = pinHoles ? trimGreen : trimPink;
    setVisible({ "Label9" }, pinHoles);
    setVisible(bandGroup, pinHoles);
    setVisible(sampleGroup, !pinHoles);
    setVisible({ "Label26" }, false);
    setVisible({ "Label2", "XpB9", "XpB8", "XpB2" }, pinHoles);
    if (pinHoles) {
        xpb9Left = 6615;
        xpb9Top = 7560;
    }
}

void WindowModel::pickEntry(int list, int entry)
{
    ModelList &l = lists[list];
    if (entry < 0 || entry >= l.entries.size())
        return;
    if (entry == l.index && !m_choices.listRerunsOnSamePick)
        return;
    setListIndex(list, entry);
}

void WindowModel::arrow(int list, int step)
{
    const ModelList &l = lists[list];
    if (l.index < 0) {
        if (m_choices.arrowFromNoneSelectsFirst && !l.entries.isEmpty())
            setListIndex(list, 0);
        return;
    }
    // The selection stops at both ends without wrapping, and no handler runs there: from entry 2
    // of three, a step of +1 gives 3 and is ignored.
    const int next = l.index + step;
    if (next < 0 || next >= l.entries.size())
        return;
    setListIndex(list, next);
}

void WindowModel::typeText(int list, const QString &text)
{
    // The entries stay, and no handler runs, so captions and visibility still show the previous
    // selection until another action starts FormatIzd.
    lists[list].index = -1;
    lists[list].text = text;
}

bool WindowModel::optionReachable(int which) const
{
    if (which <= 2)
        return true;
    return visible[which <= 4 ? "Frame2" : "Frame3"];
}

void WindowModel::selectOption(int which)
{
    if (!optionEnabled[which] || !optionReachable(which))
        return;
    if (option[which] && !m_choices.optionRerunsOnReclick)
        return;
    setOption(which);
}

void WindowModel::arrowOnOption(int which)
{
    if (!optionEnabled[which] || !optionReachable(which))
        return;
    // The move starts from the option passed in, whether or not it is the selected one, and the
    // partner's handler runs even if the partner was already on.
    const int partner = which % 2 ? which + 1 : which - 1;
    if (optionEnabled[partner])
        setOption(partner);
}

void WindowModel::clickHelp(int button)
{
    const QString name = QStringLiteral("XpB%1").arg(button);
    // A button that is not in the map is never hidden by the rules and counts as visible. Asking
    // contains first also keeps the lookup from adding an entry to the compared state.
    if (visible.contains(name) && !visible[name])
        return;
    if (button == 9 && lists[1].index != 0 && lists[1].index != 1)
        return;
    messages.push_back(explanation(button, lists[1].index));
}
