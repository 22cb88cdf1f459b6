#include "pdf_check/report.h"

#include <algorithm>
#include <cstddef>

#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

template<typename Enum> struct Row {
    Enum value;
    Name name;
};

// The rows are in the enum's order, so that a value is its row's index.
template<typename Enum, std::size_t N> constexpr bool inOrder(const Row<Enum> (&rows)[N])
{
    // Bound::AtMost is 2, for example, so its row must stand at index 2; one row out of place
    // makes the whole check false.
    for (std::size_t i = 0; i < N; ++i)
        if (std::size_t(rows[i].value) != i)
            return false;
    return true;
}

template<typename Enum, std::size_t N> Name lookUp(const Row<Enum> (&rows)[N], Enum value)
{
    // A negative value turns into a huge size_t, so the single comparison with N stops it as well
    // as one past the end; both get empty strings, not a null pointer.
    const std::size_t i = std::size_t(value);
    return i < N ? rows[i].name : Name { "", "" };
}

// clang-format off
constexpr Row<Verdict> kVerdicts[] = {
    { Verdict::Passed,        { "passed",         texts::passed } },
    { Verdict::Failed,        { "failed",         texts::failed } },
    { Verdict::NotApplicable, { "not-applicable", texts::notApplicable } },
    { Verdict::Advice,        { "advice",         texts::advice } },
    { Verdict::Info,          { "info",           "" } },
    { Verdict::NotJudged,     { "not-judged",     texts::notJudged } },
};
constexpr Row<Unit> kUnits[] = {
    { Unit::Mm,      { "mm",  texts::mmUnit } },
    { Unit::Percent, { "%",   "%" } },
    { Unit::Ppi,     { "ppi", "ppi" } },
    { Unit::Pt,      { "pt",  texts::ptUnit } },
};
constexpr Row<Level> kLevels[] = {
    { Level::None,    { "",        "" } },
    { Level::Warning, { "warning", texts::warningLevel } },
    { Level::Error,   { "error",   texts::errorLevel } },
};
constexpr Row<Bound> kBounds[] = {
    { Bound::About,     { "about",     texts::requiredAbout } },
    { Bound::AtLeast,   { "at-least",  texts::requiredAtLeast } },
    { Bound::AtMost,    { "at-most",   texts::requiredAtMost } },
    { Bound::Reference, { "reference", texts::reference } },
};
// The JSON has always carried the side as its Russian word; the key stays
// when the wording changes.
constexpr Row<Side> kSides[] = {
    { Side::None,   { "",       "" } },
    { Side::Left,   { "слева",  texts::left } },
    { Side::Right,  { "справа", texts::right } },
    { Side::Top,    { "сверху", texts::top } },
    { Side::Bottom, { "снизу",  texts::bottom } },
};
constexpr Row<BoxSource> kBoxSources[] = {
    { BoxSource::Own,       { "own",       texts::boxOwn } },
    { BoxSource::Inherited, { "inherited", texts::boxInherited } },
    { BoxSource::Missing,   { "missing",   texts::boxMissing } },
    { BoxSource::Invalid,   { "invalid",   texts::boxInvalid } },
};
// clang-format on
static_assert(inOrder(kVerdicts) && std::size(kVerdicts) == std::size_t(Verdict::NotJudged) + 1);
static_assert(inOrder(kUnits) && std::size(kUnits) == std::size_t(Unit::Pt) + 1);
static_assert(inOrder(kLevels) && std::size(kLevels) == std::size_t(Level::Error) + 1);
static_assert(inOrder(kBounds) && std::size(kBounds) == std::size_t(Bound::Reference) + 1);
static_assert(inOrder(kSides) && std::size(kSides) == std::size_t(Side::Bottom) + 1);
static_assert(inOrder(kBoxSources) && std::size(kBoxSources) == std::size_t(BoxSource::Invalid) + 1);

} // namespace

Name nameOf(Verdict verdict)
{
    return lookUp(kVerdicts, verdict);
}

Name nameOf(Unit unit)
{
    return lookUp(kUnits, unit);
}

Name nameOf(Bound bound)
{
    return lookUp(kBounds, bound);
}

Name nameOf(Side side)
{
    return lookUp(kSides, side);
}

Name nameOf(Level level)
{
    return lookUp(kLevels, level);
}

Name nameOf(BoxSource source)
{
    return lookUp(kBoxSources, source);
}

// An entry counts once, however many findings or pages it has.
int Report::failedCount() const
{
    return int(std::count_if(rules.begin(), rules.end(),
                             [](const RuleResult &r) { return r.verdict == Verdict::Failed; }));
}

int Report::notJudgedCount() const
{
    // The conditions: advice and information not judged decide nothing.
    return int(std::count_if(rules.begin(), rules.end(),
                             [](const RuleResult &r) { return r.number > 0 && r.verdict == Verdict::NotJudged; }));
}

int Report::printsWrongCount() const
{
    int count = 0;
    for (const RuleResult &r : rules)
        if (r.kind == Kind::Advice)
            count += int(std::count_if(r.findings.begin(), r.findings.end(),
                                       [](const Finding &f) { return f.severity == Level::Error; }));
    return count;
}

} // namespace pdf_check
