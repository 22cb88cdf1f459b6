#include "arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <optional>

#include "pdf_check/check_values.h"

namespace prepress_check {

namespace {

using layout_rules::Binding;
using layout_rules::MagazineType;

// Lower-case ASCII and the Cyrillic А, so that "а3", "A3" and "А3" compare
// equal, and spaces as hyphens.
std::string folded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0xD0 && i + 1 < text.size()
            && (static_cast<unsigned char>(text[i + 1]) == 0x90
                || static_cast<unsigned char>(text[i + 1]) == 0xB0)) {
            out += 'a';
            ++i;
        } else if (c == ' ' || c == '_') {
            out += '-';
        } else {
            out += char(c < 0x80 ? std::tolower(c) : c);
        }
    }
    return out;
}

template<typename T> struct Name {
    const char *text;
    T value;
};

// clang-format off
constexpr Name<int> kPresses[] = {
    { "UniSet-70", layout_rules::entry::uniSet }, { "uniset", layout_rules::entry::uniSet },
    { "RondoSet-170", layout_rules::entry::rondoSet }, { "rondoset", layout_rules::entry::rondoSet },
};
constexpr Name<MagazineType> kMagazines[] = {
    { "без-графеек", MagazineType::WithoutPinHoles }, { "without-pin-holes", MagazineType::WithoutPinHoles },
    { "с-графейками", MagazineType::WithPinHoles },   { "with-pin-holes", MagazineType::WithPinHoles },
};
constexpr Name<Binding> kBindings[] = {
    { "скрепка", Binding::Staple }, { "на-скрепку", Binding::Staple }, { "staple", Binding::Staple },
    { "клей", Binding::Glue },      { "на-клей", Binding::Glue },      { "glue", Binding::Glue },
};
// clang-format on

template<typename T, std::size_t N> std::optional<T> lookUp(const Name<T> (&names)[N], std::string_view text)
{
    for (const Name<T> &name : names)
        if (folded(name.text) == folded(text))
            return name.value;
    return std::nullopt;
}

std::optional<int> positive(std::string_view text, int most)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
        return std::nullopt;
    return value;
}

// "12,5" or "12.5", above zero and at most most.
std::optional<double> decimal(std::string_view text, double most)
{
    std::string plain(text);
    std::replace(plain.begin(), plain.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !(value > 0) || value > most)
        return std::nullopt;
    return value;
}

Invocation refuse(std::string sentence)
{
    Invocation invocation;
    invocation.action = Invocation::Refuse;
    invocation.error = std::move(sentence);
    return invocation;
}

std::string inQuotes(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

} // namespace

std::string usage()
{
    return "Использование: prepress-check --press МАШИНА [--roll ШИРИНА] --format ФОРМАТ\n"
           "                      [--magazine ВИД] [--binding СКРЕПЛЕНИЕ]\n"
           "                      [--json] [--jobs N] [--timeout СЕКУНДЫ]\n"
           "                      [--fix КОПИЯ.pdf | --fix-into ПАПКА] [--mirror-bleed] [--force]\n"
           "                      [--] ФАЙЛ.pdf...\n"
           "\n"
           "Проверяет PDF-файлы по техническим условиям выбранной печатной машины и формата.\n"
           "\n"
           "  --press МАШИНА        UniSet-70 (uniset) или RondoSet-170 (rondoset)\n"
           "  --roll ШИРИНА         ширина роля: 840, 800 или 700 для UniSet-70; 840 для\n"
           "                        RondoSet-170 (можно не указывать)\n"
           "  --format ФОРМАТ       А1 ... А6 (русская или латинская буква А)\n"
           "  --magazine ВИД        для журнала А4 (UniSet-70, 840): без-графеек\n"
           "                        (without-pin-holes, по умолчанию) или с-графейками\n"
           "                        (with-pin-holes)\n"
           "  --binding СКРЕПЛЕНИЕ  для журнала А4: скрепка (staple, по умолчанию) или клей (glue)\n"
           "  --json                отчёт в JSON вместо текста\n"
           "  --jobs N              процессов отрисовки одновременно (по умолчанию: число ядер)\n"
           "  --timeout СЕКУНДЫ     сколько ждать страницу от Ghostscript (по умолчанию 60)\n"
           "  --progress-fd N       ход проверки в дескриптор N: «pages ЧИСЛО», затем\n"
           "                        «done ЧИСЛО» после каждой страницы\n"
           "  --template ФАЙЛ.pdf   записать шаблон PDF для издания («-» — в стандартный вывод)\n"
           "  --trim ШxВ            обрезной формат шаблона газеты, мм (например 289x420)\n"
           "  --draw СТРАНИЦА       вывести страницу как напечатанную, в PPM, в стандартный вывод\n"
           "  --pixels-per-mm N     разрешение для --draw, точек на миллиметр (по умолчанию 4)\n"
           "  --fix КОПИЯ.pdf       записать исправленную копию файла и проверить её\n"
           "  --fix-into ПАПКА      то же для нескольких файлов: копии в папке, к имени\n"
           "                        добавляется «-исправлено»\n"
           "  --mirror-bleed        дорисовать вылет зеркальным отражением изображения\n"
           "  --force               заменить уже существующий файл копии или шаблона\n"
           "  --fix-plan            вывести в JSON, что --fix исправил бы, ничего не записывая\n"
           "  --suggest             вывести издания, обрезному формату которых подходит файл\n"
           "                        (по стр. 1), как параметры для prepress-check; без --press\n"
           "                        и --format файл проверяется для первого из них\n"
           "  --help                эта справка\n"
           "  --version             версия программы\n"
           "\n"
           "Код возврата: 0 — все условия выполнены, 1 — хотя бы одно не выполнено\n"
           "или не проверено, 2 — файл не проверен или параметры неверны. С --fix и --fix-into —\n"
           "по проверке копии; исправлять нечего — по проверке файла; копия не записана — 2.\n";
}

Invocation parseArguments(int argc, char **argv)
{
    Invocation invocation;
    std::optional<std::string> press, roll, format, magazine, binding;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!options || arg.empty() || arg[0] != '-' || arg == "-") {
            invocation.files.emplace_back(argv[i]);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            Invocation shown;
            shown.action = arg == "--version" ? Invocation::Version : Invocation::Help;
            return shown;
        }
        if (arg == "--json") {
            invocation.json = true;
            continue;
        }
        if (arg == "--suggest") {
            invocation.action = Invocation::Suggest;
            continue;
        }
        if (arg == "--fix-plan") {
            invocation.fixPlan = true;
            continue;
        }
        if (arg == "--mirror-bleed" || arg == "--force") {
            (arg == "--force" ? invocation.force : invocation.mirrorBleed) = true;
            continue;
        }
        // --name value or --name=value
        std::string_view name = arg, value;
        bool hasValue = false;
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        std::optional<std::string> *slot = name == "--press" ? &press
            : name == "--roll"                               ? &roll
            : name == "--format"                             ? &format
            : name == "--magazine"                           ? &magazine
            : name == "--binding"                            ? &binding
                                                             : nullptr;
        const bool numeric = name == "--jobs" || name == "--timeout" || name == "--progress-fd" || name == "--draw"
            || name == "--pixels-per-mm" || name == "--template" || name == "--trim";
        const bool target = name == "--fix" || name == "--fix-into";
        if (!slot && !numeric && !target)
            return refuse("неизвестный параметр " + inQuotes(arg) + ".");
        if (!hasValue) {
            if (i + 1 >= argc)
                return refuse("у параметра " + inQuotes(name) + " нет значения.");
            value = argv[++i];
        }
        if (target) {
            if (value.empty())
                return refuse("у параметра " + inQuotes(name) + " нет значения.");
            (name == "--fix" ? invocation.fixTarget : invocation.fixFolder) = std::string(value);
        } else if (slot) {
            *slot = std::string(value);
        } else if (name == "--progress-fd") {
            const auto fd = positive(value, 1 << 20);
            if (!fd || *fd <= 2)
                return refuse("--progress-fd: нужен номер дескриптора больше 2, а не " + inQuotes(value) + ".");
            invocation.progressFd = *fd;
        } else if (name == "--draw") {
            const auto page = positive(value, 1 << 30);
            if (!page)
                return refuse("--draw: нужен номер страницы, а не " + inQuotes(value) + ".");
            invocation.drawPage = *page;
        } else if (name == "--pixels-per-mm") {
            // Below a tenth a page is a few pixels; above 40 an А2 page is past
            // what the renderer draws.
            const auto resolution = decimal(value, 40);
            if (!resolution || *resolution < 0.1)
                return refuse("--pixels-per-mm: нужно число от 0,1 до 40, а не " + inQuotes(value) + ".");
            invocation.pixelsPerMm = *resolution;
        } else if (name == "--template") {
            if (value.empty())
                return refuse("--template: не указан файл.");
            invocation.templateOut = std::string(value);
        } else if (name == "--trim") {
            const std::size_t x = value.find_first_of("xX");
            const auto width = x == std::string_view::npos ? std::nullopt : decimal(value.substr(0, x), 10000);
            const auto height = x == std::string_view::npos ? std::nullopt : decimal(value.substr(x + 1), 10000);
            if (!width || !height)
                return refuse("--trim: нужны ширина и высота в мм, например 289x420, а не " + inQuotes(value)
                              + ".");
            invocation.trim = std::pair(*width, *height);
        } else if (name == "--jobs") {
            const auto jobs = positive(value, 1024);
            if (!jobs)
                return refuse("--jobs: нужно целое число от 1 до 1024, а не " + inQuotes(value) + ".");
            invocation.jobs = *jobs;
        } else {
            const auto seconds = positive(value, 86400);
            if (!seconds)
                return refuse("--timeout: нужно целое число секунд от 1 до 86400, а не " + inQuotes(value) + ".");
            invocation.timeoutSeconds = *seconds;
        }
    }

    if (invocation.drawPage > 0) {
        if (invocation.files.size() != 1)
            return refuse("--draw: нужен ровно один файл.");
        invocation.action = Invocation::Draw;
        return invocation;
    }

    if (!invocation.fixTarget.empty() && !invocation.fixFolder.empty())
        return refuse("укажите либо --fix, либо --fix-into.");
    if (!invocation.fixTarget.empty() && invocation.files.size() > 1)
        return refuse("--fix записывает копию одного файла; для нескольких укажите --fix-into ПАПКА.");
    if ((invocation.mirrorBleed || invocation.force) && !invocation.fixing()
        && (invocation.mirrorBleed || invocation.templateOut.empty()))
        return refuse("--mirror-bleed относится только к --fix и --fix-into, --force — к ним и к --template.");
    if (invocation.fixPlan && (invocation.fixing() || invocation.action == Invocation::Suggest))
        return refuse("--fix-plan ничего не записывает: уберите --fix, --fix-into и --suggest.");
    if (invocation.fixPlan && invocation.files.size() != 1)
        return refuse("--fix-plan: нужен ровно один файл.");
    if (invocation.action == Invocation::Suggest && invocation.fixing())
        return refuse("--suggest не записывает копий: уберите --fix и --fix-into.");
    if (invocation.action == Invocation::Suggest) {
        if (invocation.files.empty())
            return refuse("не указан ни один файл.");
        return invocation;
    }
    if (!press && !format && !roll && !magazine && !binding && !invocation.files.empty()) {
        invocation.selectFromFile = true;
        return invocation;
    }
    layout_rules::Selection &s = invocation.selection;
    if (!press)
        return refuse("не указана печатная машина (--press).");
    const auto pressEntry = lookUp(kPresses, *press);
    if (!pressEntry)
        return refuse("печатная машина " + inQuotes(*press) + " не из списка: UniSet-70, RondoSet-170.");
    s.press = *pressEntry;
    const layout_rules::RollWidths rolls = layout_rules::rollWidthsOf(s.press);
    const std::string pressName = layout_rules::pressNames[s.press];
    if (!roll && rolls.count == 1)
        roll = rolls.names[0];
    if (!roll)
        return refuse("не указана ширина роля (--roll).");
    std::string listed;
    for (int r = 0; r < rolls.count; ++r) {
        if (*roll == rolls.names[r])
            s.rollWidth = r;
        listed += (r ? ", " : "") + std::string(rolls.names[r]);
    }
    if (s.rollWidth < 0)
        return refuse(pressName + " печатает на роле шириной " + listed + ", а не " + inQuotes(*roll) + ".");
    if (!format)
        return refuse("не указан формат (--format).");
    for (int f = 0; f < int(std::size(layout_rules::formatNames)); ++f)
        if (folded(*format) == folded(layout_rules::formatNames[f]))
            s.format = f;
    if (s.format < 0)
        return refuse("формат " + inQuotes(*format) + " не из списка: А1, А2, А3, А4, А5, А6.");

    const layout_rules::Conditions layout = layout_rules::conditionsOf(s);
    if (layout.layout == layout_rules::Layout::Refused)
        return refuse(pdf_check::describeSelection(s) + ": " + pdf_check::selectionRefusal(s) + ".");
    if (!layout.isMagazine() && (magazine || binding))
        return refuse("--magazine и --binding относятся только к журналу А4 на UniSet-70, 840.");
    if (layout.isMagazine()) {
        // The window's first choice: without pin holes, stapled.
        s.magazineType = MagazineType::WithoutPinHoles;
        s.binding = Binding::Staple;
        if (magazine) {
            const auto type = lookUp(kMagazines, *magazine);
            if (!type)
                return refuse("--magazine: " + inQuotes(*magazine) + " — нужно без-графеек или с-графейками.");
            s.magazineType = *type;
        }
        if (binding) {
            const auto kind = lookUp(kBindings, *binding);
            if (!kind)
                return refuse("--binding: " + inQuotes(*binding) + " — нужно скрепка или клей.");
            s.binding = *kind;
        }
    }
    if (!invocation.templateOut.empty()) {
        if (!invocation.files.empty())
            return refuse("--template не проверяет файлы: уберите их из команды.");
        invocation.action = Invocation::Template;
        return invocation;
    }
    if (invocation.trim)
        return refuse("--trim относится только к --template.");
    if (invocation.files.empty())
        return refuse("не указан ни один файл.");
    return invocation;
}

} // namespace prepress_check
