// The machine-readable report: one JSON object per file, keys in English,
// texts in Russian as the text report has them, numbers in their unit.
// The library escapes the texts and writes what is not a number as null.

#include <cmath>
#include <cstdint>
#include <iterator>

#include <nlohmann/json.hpp>

#include "pdf_check/check_values.h"
#include "pdf_check/findings.h"
#include "pdf_check/report_format.h"
#include "pdf_check/report_read.h"
#include "pdf_check/check_values.h"
#include "pdf_check/summary.h"
#include "pdf_check/suggest.h"

namespace pdf_check {

namespace {

// Keys in the order they are written, as the text report reads.
using Json = nlohmann::ordered_json;

Json text(const std::string &value)
{
    return format::validUtf8(value);
}

Json texts(const std::vector<std::string> &values)
{
    Json array = Json::array();
    for (const std::string &value : values)
        array.push_back(text(value));
    return array;
}

// A number to a fixed count of decimals; null where it is not a number.
Json number(double value, int decimals)
{
    if (!std::isfinite(value))
        return nullptr;
    const double scale = std::pow(10.0, decimals);
    const double r = std::isfinite(value * scale) ? std::round(value * scale) / scale : value;
    return r == 0 ? 0.0 : r;
}

// A finding's figure in its unit's precision: per cent and ppi whole.
Json figure(const std::optional<double> &value, Unit unit)
{
    if (!value || !std::isfinite(*value))
        return nullptr;
    const double r = format::rounded(*value, unit);
    constexpr double wholeLimit = 9e15; // integers a double holds exactly
    if (unit != Unit::Mm && std::abs(r) < wholeLimit)
        return std::int64_t(r);
    return r;
}

Json rect(const RectMm &r)
{
    return Json::array({ number(r.left, 2), number(r.bottom, 2), number(r.right, 2), number(r.top, 2) });
}

Json size(const SizeMm &s)
{
    return Json::array({ number(s.width, 4), number(s.height, 4) });
}

// The arguments a kind has beyond subject and count; only those set.
Json arguments(const Finding &f)
{
    Json out = Json::object();
    if (f.rest)
        out["rest"] = true;
    if (f.boxes)
        out["boxes"] = Json::array({ keyOf(f.boxes->first), keyOf(f.boxes->second) });
    if (f.corner)
        out["corner"] = { { "vertical", nameOf(f.corner->vertical).key },
                          { "horizontal", nameOf(f.corner->horizontal).key },
                          { "mark", f.corner->horizontalMark ? "horizontal" : "vertical" } };
    if (f.size)
        out["size"] = size(*f.size);
    if (f.drawn)
        out["drawn"] = size(*f.drawn);
    if (f.range)
        out["range"] = Json::array({ number(f.range->first, 4), number(f.range->second, 4) });
    if (f.length)
        out["length"] = number(*f.length, 4);
    if (f.object != ObjectKind::None)
        out["object"] = keyOf(f.object);
    if (f.magazine)
        out["magazine"] = true;
    return out;
}

Json finding(const Finding &f)
{
    return {
        { "page", f.page },
        { "side", nameOf(f.side).key },
        { "kind", keyOf(f.kind) },
        { "subject", text(f.subject) },
        { "count", f.count },
        { "arguments", arguments(f) },
        { "text", text(sentence(f)) },
        { "fault", f.fault },
        { "severity", f.severity == Level::None ? Json(nullptr) : Json(nameOf(f.severity).key) },
        { "found", figure(f.found, f.unit) },
        { "required", figure(f.required, f.unit) },
        { "bound", nameOf(f.bound).key },
        { "unit", nameOf(f.unit).key },
        { "where", f.where ? rect(*f.where) : Json(nullptr) },
        { "area", number(f.areaMm2, 1) },
    };
}

Json page(int pageNumber, const PageBoxes &p)
{
    return {
        { "page", pageNumber },
        { "rotate", p.rotate },
        { "userUnit", number(p.userUnit, 4) },
        { "mediaBox", rect(p.media) },
        { "cropBox", rect(p.crop) },
        { "bleedBox", rect(p.bleed) },
        { "trimBox", rect(p.trim) },
        { "cropSource", nameOf(p.cropSource).key },
        { "bleedSource", nameOf(p.bleedSource).key },
        { "trimSource", nameOf(p.trimSource).key },
        { "notes", texts(p.notes) },
    };
}

Json rule(const RuleResult &r)
{
    Json findings = Json::array();
    for (const Finding &f : r.findings)
        findings.push_back(finding(f));
    return {
        { "number", r.number },
        { "name", text(r.name) },
        { "verdict", nameOf(r.verdict).key },
        { "verdictText", verdictWord(r.verdict) },
        { "pages", r.pages },
        { "findings", std::move(findings) },
    };
}

Json fixNotes(const std::vector<FixNote> &notes)
{
    Json array = Json::array();
    for (const FixNote &note : notes) {
        Json answers = Json::array();
        for (int rule : note.answers)
            if (rule > 0)
                answers.push_back(rule);
        array.push_back({ { "page", note.page },
                          { "kind", nameOf(note.kind).key },
                          { "text", text(note.text) },
                          { "answers", std::move(answers) } });
    }
    return array;
}

// The values are the arguments' own, so that a reader needs no second list.
Json selections(const std::vector<layout_rules::Selection> &fitting)
{
    Json array = Json::array();
    for (const layout_rules::Selection &s : fitting) {
        const std::vector<std::string> words = selectionWords(s);
        const bool magazine = layout_rules::conditionsOf(s).isMagazine();
        array.push_back({ { "press", words[1] },
                          { "roll", words[3] },
                          { "format", words[5] },
                          { "magazine", magazine ? Json(words[7]) : Json(nullptr) },
                          { "binding", magazine ? Json(words[9]) : Json(nullptr) },
                          { "arguments", words } });
    }
    return array;
}

Json plan(const FixPlanNotes &p)
{
    return { { "refusal", text(p.refusal) },
             { "fixed", fixNotes(p.fixed) },
             { "notFixed", fixNotes(p.notFixed) },
             { "mirroredFixed", fixNotes(p.mirroredFixed) },
             { "mirroredNotFixed", fixNotes(p.mirroredNotFixed) } };
}

Json copy(const std::optional<CopyMade> &made)
{
    if (!made)
        return nullptr;
    return { { "path", text(made->path) },
             { "written", made->written },
             { "refusal", made->written ? Json(nullptr) : text(made->refusal) } };
}

// What every reader shows of the report, read once here so that a reader
// without the engine (a web page) shows the same rows and sentences.
Json summaryOf(const Report &report, const layout_rules::Selection &selection)
{
    static constexpr const char *severities[] = { "fault", "prints-wrong", "advice", "info", "holds" };
    static_assert(std::size(severities) == std::size_t(summary::Severity::Holds) + 1);
    Json actions = Json::array();
    for (const summary::Action &a : summary::whatToDo(report, selection))
        actions.push_back({ { "rule", a.rule },
                            { "sentence", text(a.sentence) },
                            { "fixable", a.fixable },
                            { "explanation", summary::helpButton(a.explanation) } });
    Json rows = Json::array();
    for (const summary::Row &r : summary::rows(report))
        rows.push_back({ { "severity", severities[int(r.severity)] },
                         { "rule", r.rule },
                         { "kind", r.kind ? Json(keyOf(*r.kind)) : Json(nullptr) },
                         { "text", text(format::oneLine(r.text)) },
                         { "found", text(r.found) },
                         { "required", text(r.required) },
                         { "pages", r.pages },
                         { "count", r.count },
                         { "where", r.where ? rect(*r.where) : Json(nullptr) },
                         { "held", texts(r.held) },
                         { "explanation", summary::helpButton(r.explanation) } });
    const std::optional<layout_rules::Selection> other = summary::otherFitting(report, selection);
    return { { "lead", text(summary::madeForAnother(report, selection)) },
             { "checkFor", other ? Json(describeSelection(*other)) : Json(nullptr) },
             { "verdict", text(summary::verdictLine(report)) },
             { "fixable", summary::fixableCount(report) },
             { "actions", std::move(actions) },
             { "rows", std::move(rows) } };
}

Json reportOf(const Report &report)
{
    Json pages = Json::array();
    for (std::size_t i = 0; i < report.pages.size(); ++i)
        pages.push_back(page(int(i) + 1, report.pages[i]));
    Json rules = Json::array();
    for (const RuleResult &r : report.rules)
        rules.push_back(rule(r));
    Json json = {
        { "file", text(report.file) },
        { "checked", report.checked },
        { "refusal", report.checked ? Json(nullptr) : text(report.refusal) },
        { "selection", text(report.selection) },
        { "fits", texts(report.fits) },
        { "fitsSelections", selections(report.fitsSelections) },
        { "pageCount", report.pageCount },
        { "failed", report.failedCount() },
        { "notes", texts(report.notes) },
        { "fixed", fixNotes(report.fixed) },
        { "notFixed", fixNotes(report.notFixed) },
        { "copy", copy(report.copy) },
        { "pages", std::move(pages) },
        { "rules", std::move(rules) },
        { "fixPlan", report.fixPlan ? plan(*report.fixPlan) : Json(nullptr) },
    };
    return json;
}

// Every text is valid UTF-8 by now; replacing is only the guard that keeps
// a writer of reports from ever throwing.
std::string dumped(const Json &json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::string toJson(const Report &report)
{
    return dumped(reportOf(report));
}

std::string toJson(const Report &report, const layout_rules::Selection &selection)
{
    Json json = reportOf(report);
    json["summary"] = summaryOf(report, selection);
    return dumped(json);
}

std::string toJson(const Suggestion &s)
{
    Json fits = Json::array();
    for (const layout_rules::Selection &fitting : s.fitting)
        fits.push_back(text(describeSelection(fitting)));
    const Json json = {
        { "file", text(s.file) },
        { "read", s.read },
        { "refusal", s.read ? Json(nullptr) : text(s.refusal) },
        { "trim",
          s.read ? Json::array({ number(s.trim.width(), 2), number(s.trim.height(), 2) }) : Json(nullptr) },
        { "fits", std::move(fits) },
        { "fitsSelections", selections(s.fitting) },
    };
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string toJson(const FixPlanNotes &fixPlan)
{
    return plan(fixPlan).dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace pdf_check
