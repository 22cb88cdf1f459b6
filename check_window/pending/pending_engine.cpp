// FIXME: temporary stand-in for the check engine, until its branch is merged:
// the verdict words are the real ones, the check itself refuses every file.

#include "pdf_check/check.h"

namespace pdf_check {

// The words are UTF-8. Info, like a value outside the enumeration, gives an empty string and never
// a null pointer.
const char *verdictWord(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Passed:
        return "выполнено";
    case Verdict::Failed:
        return "не выполнено";
    case Verdict::NotApplicable:
        return "не относится к выбранному изданию";
    case Verdict::Advice:
        return "совет";
    case Verdict::Info:
        break;
    }
    return "";
}

// Counts rules, not findings: a rule that failed in five places adds one.
int Report::failedCount() const
{
    int failed = 0;
    for (const RuleResult &rule : rules)
        failed += rule.verdict == Verdict::Failed;
    return failed;
}

std::string describeSelection(const layout_rules::Selection &s)
{
    static const char *const presses[] = { "UniSet-70", "RondoSet-170" };
    static const char *const widths[] = { "840", "800", "700" };
    static const char *const formats[] = { "А1", "А2", "А3", "А4", "А5", "А6" };
    // The indices go straight into the arrays, so all three are checked first; one out of range
    // gives an empty text.
    if (s.press < 0 || s.press > 1 || s.rollWidth < 0 || s.rollWidth > 2 || s.format < 0
        || s.format > 5)
        return {};
    std::string text = std::string(presses[s.press]) + ", " + widths[s.rollWidth] + ", "
        + formats[s.format];
    using layout_rules::Binding;
    using layout_rules::MagazineType;
    // Type and binding are added only when chosen: roll width 1 and format 3 with neither end in
    // "800, А4", and a staple adds its phrase after that.
    if (s.magazineType != MagazineType::None)
        text += s.magazineType == MagazineType::WithoutPinHoles ? ", без графеек" : ", с графейками";
    if (s.binding != Binding::None)
        text += s.binding == Binding::Staple ? ", на скрепку" : ", на клей";
    return text;
}

// Does not open the file: the report carries its path, the selection in words and a refusal
// sentence.
Report check(const std::filesystem::path &file, const layout_rules::Selection &selection,
             const CheckOptions &, const Progress &, const std::atomic<bool> *)
{
    Report report;
    report.file = file.string();
    report.selection = describeSelection(selection);
    report.refusal = "проверка в этой сборке ещё не подключена.";
    return report;
}

// One line, closed by a line end.
std::string toText(const Report &report)
{
    return report.file + ": " + report.refusal + "\n";
}

std::string toJson(const Report &)
{
    return "{}";
}

} // namespace pdf_check
