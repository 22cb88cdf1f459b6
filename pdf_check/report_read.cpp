#include "pdf_check/report_read.h"

#include <nlohmann/json.hpp>

#include "pdf_check/findings.h"
#include "pdf_check/suggest.h"

namespace pdf_check {

namespace {

using nlohmann::json;

// A key that names no value of the enum is a report we cannot trust.
template<typename Enum> Enum enumOf(const json &value, Enum last)
{
    const std::string key = value.get<std::string>();
    // Tries the values from 0 up to last and compares keys, so "at-most" as a Bound matches at i =
    // 2. Values past last are not tried.
    for (int i = 0; i <= int(last); ++i)
        if (key == nameOf(Enum(i)).key)
            return Enum(i);
    throw std::runtime_error("unknown value \"" + key + "\"");
}

// The writer lists left, bottom, right, top, and the numbers are passed on in that order. A null
// among them makes get throw.
RectMm rectOf(const json &value)
{
    if (!value.is_array() || value.size() != 4)
        throw std::runtime_error("a rectangle is not four numbers");
    return { value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>() };
}

std::optional<double> optionalNumber(const json &value)
{
    // The writer puts null both for an absent figure and for one that is not finite, so either
    // comes back as absent.
    if (value.is_null())
        return std::nullopt;
    return value.get<double>();
}

std::vector<std::string> strings(const json &value)
{
    return value.get<std::vector<std::string>>();
}

Finding findingOf(const json &f)
{
    Finding finding;
    finding.page = f.at("page").get<int>();
    finding.side = enumOf(f.at("side"), Side::Bottom);
    const std::string kind = f.at("kind").get<std::string>();
    if (const auto known = findingKindOf(kind))
        finding.kind = *known;
    else
        throw std::runtime_error("unknown finding kind \"" + kind + "\"");
    finding.subject = f.at("subject").get<std::string>();
    finding.count = f.at("count").get<int>();
    const json &a = f.at("arguments");
    finding.rest = a.value("rest", false);
    if (a.contains("boxes")) {
        const auto inner = boxNameOf(a.at("boxes").at(0).get<std::string>());
        const auto outer = boxNameOf(a.at("boxes").at(1).get<std::string>());
        if (!inner || !outer)
            throw std::runtime_error("unknown box");
        finding.boxes = std::pair { *inner, *outer };
    }
    if (a.contains("corner")) {
        const json &c = a.at("corner");
        finding.corner = Corner { enumOf(c.at("vertical"), Side::Bottom), enumOf(c.at("horizontal"), Side::Bottom),
                                  c.at("mark").get<std::string>() == "horizontal" };
    }
    auto sizeOf = [](const json &v) { return SizeMm { v.at(0).get<double>(), v.at(1).get<double>() }; };
    if (a.contains("size"))
        finding.size = sizeOf(a.at("size"));
    if (a.contains("drawn"))
        finding.drawn = sizeOf(a.at("drawn"));
    if (a.contains("range"))
        finding.range = std::pair { a.at("range").at(0).get<double>(), a.at("range").at(1).get<double>() };
    if (a.contains("length"))
        finding.length = a.at("length").get<double>();
    if (a.contains("object")) {
        const auto object = objectKindOf(a.at("object").get<std::string>());
        if (!object)
            throw std::runtime_error("unknown object kind");
        finding.object = *object;
    }
    finding.magazine = a.value("magazine", false);
    finding.fault = f.at("fault").get<bool>();
    // Reports saved before advice had a severity have none.
    if (f.contains("severity") && !f.at("severity").is_null())
        finding.severity = enumOf(f.at("severity"), Level::Error);
    finding.found = optionalNumber(f.at("found"));
    finding.required = optionalNumber(f.at("required"));
    finding.bound = enumOf(f.at("bound"), Bound::Reference);
    finding.unit = enumOf(f.at("unit"), Unit::Ppi);
    if (!f.at("where").is_null())
        finding.where = rectOf(f.at("where"));
    finding.areaMm2 = f.at("area").get<double>();
    return finding;
}

// The page's own number is not read: a page is known by its place in the array, index 0 being page
// 1.
PageBoxes pageOf(const json &p)
{
    PageBoxes page;
    page.rotate = p.at("rotate").get<int>();
    page.userUnit = p.at("userUnit").get<double>();
    page.media = rectOf(p.at("mediaBox"));
    page.crop = rectOf(p.at("cropBox"));
    page.bleed = rectOf(p.at("bleedBox"));
    page.trim = rectOf(p.at("trimBox"));
    page.cropSource = enumOf(p.at("cropSource"), BoxSource::Invalid);
    page.bleedSource = enumOf(p.at("bleedSource"), BoxSource::Invalid);
    page.trimSource = enumOf(p.at("trimSource"), BoxSource::Invalid);
    page.notes = strings(p.at("notes"));
    return page;
}

// The JSON has no key for the kind, so it is derived: number 3 gives Rule, number 0 with "info"
// gives Information, and number 0 with "advice" gives Advice.
RuleResult ruleOf(const json &r)
{
    RuleResult rule;
    rule.number = r.at("number").get<int>();
    rule.name = r.at("name").get<std::string>();
    rule.verdict = enumOf(r.at("verdict"), Verdict::Info);
    // Information is never judged otherwise, and never withheld as not judged.
    rule.kind = rule.number > 0 ? Kind::Rule : rule.verdict == Verdict::Info ? Kind::Information : Kind::Advice;
    rule.pages = r.at("pages").get<std::vector<int>>();
    for (const json &f : r.at("findings"))
        rule.findings.push_back(findingOf(f));
    return rule;
}

// The position of name in a list of count names.
int positionOf(const json &value, const char *const *names, int count)
{
    const std::string name = value.get<std::string>();
    for (int i = 0; i < count; ++i)
        if (name == names[i])
            return i;
    throw std::runtime_error("unknown selection \"" + name + "\"");
}

layout_rules::Selection selectionOf(const json &s)
{
    using layout_rules::Binding;
    using layout_rules::MagazineType;
    layout_rules::Selection selection;
    selection.press = positionOf(s.at("press"), layout_rules::pressNames,
                                 int(std::size(layout_rules::pressNames)));
    const layout_rules::RollWidths rolls = layout_rules::rollWidthsOf(selection.press);
    selection.rollWidth = positionOf(s.at("roll"), rolls.names, rolls.count);
    selection.format = positionOf(s.at("format"), layout_rules::formatNames,
                                  int(std::size(layout_rules::formatNames)));
    if (!s.at("magazine").is_null()) {
        const MagazineType types[] = { MagazineType::WithoutPinHoles, MagazineType::WithPinHoles };
        const char *words[] = { magazineWord(types[0]), magazineWord(types[1]) };
        selection.magazineType = types[positionOf(s.at("magazine"), words, 2)];
    }
    if (!s.at("binding").is_null()) {
        const Binding bindings[] = { Binding::Staple, Binding::Glue };
        const char *words[] = { bindingWord(bindings[0]), bindingWord(bindings[1]) };
        selection.binding = bindings[positionOf(s.at("binding"), words, 2)];
    }
    if (layout_rules::conditionsOf(selection).refusal != layout_rules::Refusal::None)
        throw std::runtime_error("a selection that cannot be checked");
    return selection;
}

std::vector<FixNote> fixNotesOf(const json &list)
{
    std::vector<FixNote> notes;
    for (const json &n : list) {
        FixNote note { n.at("page").get<int>(), enumOf(n.at("kind"), FixKind::Design),
                       n.at("text").get<std::string>() };
        const std::vector<int> answers = n.value("answers", std::vector<int> {});
        for (std::size_t i = 0; i < answers.size() && i < note.answers.size(); ++i)
            note.answers[i] = answers[i];
        notes.push_back(std::move(note));
    }
    return notes;
}

CopyMade copyOf(const json &c)
{
    CopyMade copy;
    copy.path = c.at("path").get<std::string>();
    copy.written = c.at("written").get<bool>();
    if (!copy.written)
        copy.refusal = c.at("refusal").get<std::string>();
    if (!copy.written && copy.refusal.empty())
        throw std::runtime_error("a copy not written without its reason");
    return copy;
}

FixPlanNotes planOf(const json &p)
{
    FixPlanNotes plan;
    plan.refusal = p.at("refusal").get<std::string>();
    plan.fixed = fixNotesOf(p.at("fixed"));
    plan.notFixed = fixNotesOf(p.at("notFixed"));
    plan.mirroredFixed = fixNotesOf(p.at("mirroredFixed"));
    plan.mirroredNotFixed = fixNotesOf(p.at("mirroredNotFixed"));
    return plan;
}

Report reportOf(const json &o)
{
    Report report;
    report.file = o.at("file").get<std::string>();
    report.checked = o.at("checked").get<bool>();
    if (!o.at("refusal").is_null())
        report.refusal = o.at("refusal").get<std::string>();
    report.selection = o.at("selection").get<std::string>();
    if (o.contains("fits"))
        report.fits = strings(o.at("fits"));
    report.pageCount = o.at("pageCount").get<int>();
    report.notes = strings(o.at("notes"));
    // Reports of earlier versions have none of these.
    if (o.contains("fitsSelections"))
        for (const json &s : o.at("fitsSelections"))
            report.fitsSelections.push_back(selectionOf(s));
    if (o.contains("fixed"))
        report.fixed = fixNotesOf(o.at("fixed"));
    if (o.contains("notFixed"))
        report.notFixed = fixNotesOf(o.at("notFixed"));
    if (o.contains("copy") && !o.at("copy").is_null())
        report.copy = copyOf(o.at("copy"));
    if (o.contains("fixPlan") && !o.at("fixPlan").is_null())
        report.fixPlan = planOf(o.at("fixPlan"));
    for (const json &p : o.at("pages"))
        report.pages.push_back(pageOf(p));
    for (const json &r : o.at("rules"))
        report.rules.push_back(ruleOf(r));
    if (!report.checked && report.refusal.empty())
        throw std::runtime_error("an unchecked file without its reason");
    return report;
}

} // namespace

std::optional<Report> reportFromJson(std::string_view text, std::string *error)
{
    try {
        const json document = json::parse(text);
        // Points into document, which therefore has to outlive the reading; the Report returned
        // holds its own copies.
        const json *object = &document;
        if (document.is_array()) {
            if (document.empty())
                throw std::runtime_error("no report in the array");
            object = &document.front();
        }
        if (!object->is_object())
            throw std::runtime_error("the report is not an object");
        return reportOf(*object);
    } catch (const std::exception &e) {
        // The caller may pass no error string. On success the string is left untouched.
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

} // namespace pdf_check
