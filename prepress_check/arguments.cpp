#include "arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>
#include <optional>

#include "pdf_check/check_values.h"
#include "pdf_check/page_limits.h"
#include "pdf_check/rules.h"
#include "pdf_check/template.h"
#include "pdf_check/texts.h"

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
        // In UTF-8 the capital А is D0 90 and the small а is D0 B0; both bytes are consumed and
        // one Latin 'a' is written, so D0 90 33 becomes "a3". Other Cyrillic letters are copied
        // unchanged, which leaves their case significant. The length test keeps a lone D0 at the
        // end from reading past the text.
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

// One accepted spelling and what it stands for; several entries may share a value.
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
    // Both sides are folded, so the tables can keep the spelling shown to users: "UNISET 70" and
    // "UniSet-70" both become "uniset-70".
    for (const Name<T> &name : names)
        if (folded(name.text) == folded(text))
            return name.value;
    return std::nullopt;
}

std::optional<int> positive(std::string_view text, int most)
{
    // The whole text must be a number: "8x" stops early and is refused, and so are an empty text,
    // a value too large for int, and 0. Callers can therefore use 0 for "not given".
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
        return std::nullopt;
    return value;
}

// "12,5" or "12.5", above zero and at most most.
std::optional<double> decimal(std::string_view text, double most)
{
    // from_chars knows only the point, whatever the locale, hence the replaced copy. "12,5" gives
    // 12.5, while "1,2,5" stops at the second point and is refused.
    std::string plain(text);
    std::replace(plain.begin(), plain.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Written as !(value > 0) so that "nan", which from_chars accepts, is refused too; "inf" fails
    // the upper limit.
    if (error != std::errc() || end != plain.data() + plain.size() || !(value > 0) || value > most)
        return std::nullopt;
    return value;
}

Invocation refuse(std::string sentence)
{
    // Starts from a fresh Invocation, so nothing parsed before the error reaches the caller.
    Invocation invocation;
    invocation.action = Invocation::Refuse;
    invocation.error = std::move(sentence);
    return invocation;
}

std::string inQuotes(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

// Why the template's trim would make a page the check does not take as the
// selection's: a magazine's trim is its own; a newspaper's leaves a
// printable field inside its bands, and its page (the trim and the PDF
// margin) is within the sizes the check reads and renders. Empty when it
// would do.
std::string trimRefusal(const layout_rules::Conditions &c, const std::pair<double, double> &asked)
{
    const pdf_check::TrimSize trim { asked.first, asked.second };
    if (pdf_check::trimIsFixed(c)) {
        const pdf_check::TrimSize own = pdf_check::proposedTrim(c);
        if (pdf_check::rules::sameSize(trim.width, trim.height, own))
            return {};
        return "у журнала обрезной формат " + std::to_string(std::lround(own.width)) + " × "
            + std::to_string(std::lround(own.height)) + " мм, другой не задаётся.";
    }
    const int across = c.bands.left + c.bands.right, down = c.bands.top + c.bands.bottom;
    if (trim.width <= across || trim.height <= down)
        return "в обрезном формате не остаётся места внутри незапечатываемых полей: нужно больше "
            + std::to_string(across) + " × " + std::to_string(down) + " мм.";
    // In PDF units as the template writes them, to three decimals.
    const pdf_check::RectMm media = pdf_check::templateBoxes(c, trim).media;
    auto units = [](double mm) { return std::round(mm * 72 / 25.4 * 1000) / 1000; };
    if (units(media.width()) > pdf_check::kMaxPageUnits || units(media.height()) > pdf_check::kMaxPageUnits)
        return pdf_check::texts::fill(pdf_check::texts::pageTooLarge, { "шаблона" });
    if (!pdf_check::renderable(media, pdf_check::kCheckPixelsPerMm))
        return pdf_check::texts::fill(pdf_check::texts::pageTooLargeToRender, { "шаблона" });
    return {};
}

// Whether the option acts in the mode (the option that chose it, "" for a
// check).
bool allowedIn(const std::string &mode, const std::string &option)
{
    static const std::vector<std::string> selection = { "--press", "--roll", "--format", "--magazine",
                                                        "--binding" };
    const bool selects = std::find(selection.begin(), selection.end(), option) != selection.end();
    const bool checks = option == "--jobs" || option == "--timeout" || option == "--json";
    if (mode.empty())
        return selects || checks || option == "--progress-fd" || option == "--strict";
    if (mode == "--fix" || mode == "--fix-into")
        return selects || checks || option == "--mirror-bleed" || option == "--force";
    if (mode == "--fix-plan") // JSON in any case
        return selects || checks;
    if (mode == "--suggest")
        return option == "--json";
    if (mode == "--draw") // the selection only for --ink-map, told apart later
        return option == "--pixels-per-mm" || option == "--timeout" || option == "--plates"
            || option == "--ink-map" || selects;
    if (mode == "--list-plates")
        return option == "--timeout";
    if (mode == "--template")
        return selects || option == "--trim" || option == "--force";
    return false;
}

} // namespace

std::string usage()
{
    return "Использование: prepress-check --press МАШИНА [--roll ШИРИНА] --format ФОРМАТ\n"
           "                      [--magazine ВИД] [--binding СКРЕПЛЕНИЕ]\n"
           "                      [--json] [--strict] [--jobs N] [--timeout СЕКУНДЫ] [--progress-fd N]\n"
           "                      [--fix КОПИЯ.pdf | --fix-into ПАПКА] [--mirror-bleed] [--force]\n"
           "                      [--report ОТЧЁТ.pdf]\n"
           "                      [--] ФАЙЛ.pdf...\n"
           "       prepress-check [ИЗДАНИЕ] --fix-plan [--jobs N] [--timeout СЕКУНДЫ] [--] ФАЙЛ.pdf\n"
           "       prepress-check --suggest [--json] [--] ФАЙЛ.pdf...\n"
           "       prepress-check --draw СТРАНИЦА [--pixels-per-mm N] [--timeout СЕКУНДЫ] [--] ФАЙЛ.pdf\n"
           "       prepress-check --draw СТРАНИЦА --plates C,M,Y,K[,КРАСКА...] [--pixels-per-mm N] [--] ФАЙЛ.pdf\n"
           "       prepress-check ИЗДАНИЕ --draw СТРАНИЦА --ink-map [--pixels-per-mm N] [--] ФАЙЛ.pdf\n"
           "       prepress-check --list-plates СТРАНИЦА [--timeout СЕКУНДЫ] [--] ФАЙЛ.pdf\n"
           "       prepress-check ИЗДАНИЕ --template ФАЙЛ.pdf [--trim ШxВ]\n"
           "\n"
           "Проверяет PDF-файлы по техническим условиям выбранной печатной машины и формата.\n"
           "ИЗДАНИЕ — --press, --roll, --format, --magazine и --binding. Параметр, который\n"
           "в выбранном режиме ничего бы не изменил, — ошибка.\n"
           "\n"
           "  --press МАШИНА        UniSet-70 (uniset) или RondoSet-170 (rondoset)\n"
           "  --roll ШИРИНА         ширина роля: 840, 800 или 700 для UniSet-70; 840 для\n"
           "                        RondoSet-170 (можно не указывать)\n"
           "  --format ФОРМАТ       А1 ... А6 (русская или латинская буква А)\n"
           "  --magazine ВИД        для журнала А4 (UniSet-70, 840): без-графеек\n"
           "                        (without-pin-holes, по умолчанию) или с-графейками\n"
           "                        (with-pin-holes)\n"
           "  --binding СКРЕПЛЕНИЕ  для журнала А4: скрепка (staple, по умолчанию) или клей (glue)\n"
           "  --json                отчёт (и --suggest) в JSON вместо текста\n"
           "  --strict              то, что напечатается не так, как на экране (советы\n"
           "                        с уровнем «ошибка»), считать невыполненным условием\n"
           "  --jobs N              процессов отрисовки одновременно (по умолчанию: число ядер)\n"
           "  --timeout СЕКУНДЫ     сколько ждать страницу от Ghostscript (по умолчанию 60)\n"
           "  --progress-fd N       ход проверки в дескриптор N: «pages ЧИСЛО», затем\n"
           "                        «done ЧИСЛО» после каждой страницы\n"
           "  --template ФАЙЛ.pdf   записать шаблон PDF для издания («-» — в стандартный вывод)\n"
           "  --trim ШxВ            обрезной формат шаблона газеты, мм (например 289x420)\n"
           "  --draw СТРАНИЦА       вывести страницу как напечатанную, в PPM, в стандартный вывод\n"
           "  --pixels-per-mm N     разрешение для --draw, точек на миллиметр (по умолчанию 4)\n"
           "  --plates СПИСОК       с --draw: только эти печатные формы, через запятую: C, M, Y, K\n"
           "                        и названия плашечных красок, как их выводит --list-plates\n"
           "  --ink-map             с --draw: страница в сером, места, где суммарное покрытие\n"
           "                        в среднем по квадрату 15 × 15 мм выше нормы издания\n"
           "                        (240 % газета, 300 % журнал), закрашены\n"
           "  --list-plates СТРАНИЦА  вывести печатные формы страницы, по одной в строке\n"
           "  --fix КОПИЯ.pdf       записать исправленную копию файла и проверить её\n"
           "  --fix-into ПАПКА      то же для нескольких файлов: копии в папке, к имени\n"
           "                        добавляется «-исправлено»\n"
           "  --mirror-bleed        дорисовать вылет зеркальным отражением изображения\n"
           "  --report ОТЧЁТ.pdf    записать и отчёт о проверке в PDF, как его сохраняет окно\n"
           "                        программы (один файл)\n"
           "  --force               заменить уже существующий файл копии, отчёта или шаблона;\n"
           "                        записать копию подписанного или защищённого от изменений файла\n"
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
    std::string trimText;
    std::vector<std::string> given; // the options named, in their order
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
        const bool flag = arg == "--json" || arg == "--suggest" || arg == "--fix-plan" || arg == "--mirror-bleed"
            || arg == "--force" || arg == "--ink-map" || arg == "--strict";
        if (flag)
            given.emplace_back(arg);
        if (arg == "--json") {
            invocation.json = true;
            continue;
        }
        if (arg == "--ink-map") {
            invocation.inkMap = true;
            continue;
        }
        if (arg == "--strict") {
            invocation.strict = true;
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
            || name == "--pixels-per-mm" || name == "--template" || name == "--trim" || name == "--plates"
            || name == "--list-plates";
        const bool target = name == "--fix" || name == "--fix-into" || name == "--report";
        if (!slot && !numeric && !target)
            return refuse("неизвестный параметр " + inQuotes(arg) + ".");
        // The first of two would have no effect.
        if (std::find(given.begin(), given.end(), name) != given.end())
            return refuse("параметр " + inQuotes(name) + " указан дважды.");
        given.emplace_back(name);
        if (!hasValue) {
            if (i + 1 >= argc)
                return refuse("у параметра " + inQuotes(name) + " нет значения.");
            value = argv[++i];
        }
        if (target) {
            if (value.empty())
                return refuse("у параметра " + inQuotes(name) + " нет значения.");
            if (name == "--report")
                invocation.reportOut = std::string(value);
            else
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
        } else if (name == "--list-plates") {
            const auto page = positive(value, 1 << 30);
            if (!page)
                return refuse("--list-plates: нужен номер страницы, а не " + inQuotes(value) + ".");
            invocation.listPlatesPage = *page;
        } else if (name == "--plates") {
            invocation.platesGiven = true;
            std::string_view rest = value;
            for (;;) {
                const std::size_t comma = rest.find(',');
                const std::string_view plate = rest.substr(0, comma);
                if (plate.empty())
                    return refuse("--plates: нужны названия печатных форм через запятую, например C,M,Y,K, а не "
                                  + inQuotes(value) + ".");
                if (std::find(invocation.plates.begin(), invocation.plates.end(), plate)
                    != invocation.plates.end())
                    return refuse("--plates: печатная форма " + inQuotes(plate) + " указана дважды.");
                invocation.plates.emplace_back(plate);
                if (comma == std::string_view::npos)
                    break;
                rest = rest.substr(comma + 1);
            }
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
            trimText = std::string(value);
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

    // The saved report is of one check: nothing else is made beside it.
    if (!invocation.reportOut.empty()) {
        const char *other = invocation.drawPage > 0    ? "--draw"
            : !invocation.fixTarget.empty()            ? "--fix"
            : !invocation.fixFolder.empty()            ? "--fix-into"
            : invocation.fixPlan                       ? "--fix-plan"
            : !invocation.templateOut.empty()          ? "--template"
            : invocation.action == Invocation::Suggest ? "--suggest"
                                                       : nullptr;
        if (other)
            return refuse("--report записывает отчёт о проверке и не сочетается с " + std::string(other) + ".");
        if (invocation.files.size() != 1)
            return refuse("--report: нужен ровно один файл.");
    }
    if (!invocation.fixTarget.empty() && !invocation.fixFolder.empty())
        return refuse("укажите либо --fix, либо --fix-into.");
    if (invocation.fixPlan && (invocation.fixing() || invocation.action == Invocation::Suggest))
        return refuse("--fix-plan ничего не записывает: уберите --fix, --fix-into и --suggest.");
    if (invocation.action == Invocation::Suggest && invocation.fixing())
        return refuse("--suggest не записывает копий: уберите --fix и --fix-into.");
    // What the run does, and the options that act in it: any other is an
    // error, never silently without effect.
    std::vector<std::string> modes;
    for (const char *mode :
         { "--draw", "--list-plates", "--template", "--suggest", "--fix-plan", "--fix", "--fix-into" })
        if (std::find(given.begin(), given.end(), mode) != given.end())
            modes.emplace_back(mode);
    if (modes.size() > 1)
        return refuse(modes[0] + " и " + modes[1] + " не задаются вместе.");
    const std::string mode = modes.empty() ? "" : modes.front();
    for (const std::string &option : given) {
        if (option == mode || allowedIn(mode, option))
            continue;
        // The saved report goes with a check, and may replace a report there.
        if (mode.empty() && (option == "--report" || (option == "--force" && !invocation.reportOut.empty())))
            continue;
        if (option == "--mirror-bleed" || option == "--force")
            return refuse(
                "--mirror-bleed относится только к --fix и --fix-into, --force — к ним, к --report и к --template.");
        if (option == "--trim" || option == "--pixels-per-mm" || option == "--plates" || option == "--ink-map")
            return refuse(option + " относится только к " + (option == "--trim" ? "--template." : "--draw."));
        return refuse(option + " не действует вместе с " + mode + ".");
    }

    if (invocation.listPlatesPage > 0) {
        if (invocation.files.size() != 1)
            return refuse("--list-plates: нужен ровно один файл.");
        invocation.action = Invocation::ListPlates;
        return invocation;
    }
    const bool selected = press || roll || format || magazine || binding;
    if (invocation.drawPage > 0) {
        if (invocation.files.size() != 1)
            return refuse("--draw: нужен ровно один файл.");
        if (invocation.inkMap && invocation.platesGiven)
            return refuse("--ink-map и --plates не задаются вместе: карта покрытия — по всем четырём краскам.");
        if (selected && !invocation.inkMap)
            for (const std::string &option : given)
                if (option == "--press" || option == "--roll" || option == "--format" || option == "--magazine"
                    || option == "--binding")
                    return refuse(option + " не действует вместе с --draw без --ink-map.");
        if (invocation.inkMap && !press && !format)
            return refuse("--ink-map: укажите издание (--press и --format): норма покрытия зависит от него.");
        invocation.action = Invocation::Draw;
        if (!invocation.inkMap)
            return invocation;
    }
    if (!invocation.fixTarget.empty() && invocation.files.size() > 1)
        return refuse("--fix записывает копию одного файла; для нескольких укажите --fix-into ПАПКА.");
    if (invocation.fixPlan && invocation.files.size() != 1)
        return refuse("--fix-plan: нужен ровно один файл.");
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
    if (invocation.action == Invocation::Draw)
        return invocation;
    if (!invocation.templateOut.empty()) {
        if (!invocation.files.empty())
            return refuse("--template не проверяет файлы: уберите их из команды.");
        if (invocation.trim)
            if (const std::string wrong = trimRefusal(layout_rules::conditionsOf(s), *invocation.trim);
                !wrong.empty())
                return refuse("--trim " + inQuotes(trimText) + ": " + wrong);
        invocation.action = Invocation::Template;
        return invocation;
    }
    if (invocation.files.empty())
        return refuse("не указан ни один файл.");
    return invocation;
}

} // namespace prepress_check
