#include "pdf_check/report_read.h"

#include <nlohmann/json.hpp>

#include "pdf_check/findings.h"

namespace pdf_check {

namespace {

using nlohmann::json;

// A key that names no value of the enum is a report we cannot trust.
template<typename Enum> Enum enumOf(const json &value, Enum last)
{
    const std::string key = value.get<std::string>();
    for (int i = 0; i <= int(last); ++i)
        if (key == nameOf(Enum(i)).key)
            return Enum(i);
    throw std::runtime_error("unknown value \"" + key + "\"");
}

RectMm rectOf(const json &value)
{
    if (!value.is_array() || value.size() != 4)
        throw std::runtime_error("a rectangle is not four numbers");
    return { value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>() };
}

std::optional<double> optionalNumber(const json &value)
{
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
    finding.found = optionalNumber(f.at("found"));
    finding.required = optionalNumber(f.at("required"));
    finding.bound = enumOf(f.at("bound"), Bound::Reference);
    finding.unit = enumOf(f.at("unit"), Unit::Ppi);
    if (!f.at("where").is_null())
        finding.where = rectOf(f.at("where"));
    finding.areaMm2 = f.at("area").get<double>();
    return finding;
}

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
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

} // namespace pdf_check
