#include "pdf_check/optional_content.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "pdf_check/annotation_flags.h"
#include "pdf_check/rewritten_copy.h"
#include "pdf_check/structure.h"

namespace pdf_check {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxDepth = 16;

std::string nameOf(QPDFObjectHandle o)
{
    return o.isName() ? o.getName() : std::string();
}

// The groups of an array, or of a single group where one may stand.
template<typename Each> void eachGroup(QPDFObjectHandle list, Each each)
{
    if (list.isDictionary()) {
        each(list);
    } else if (list.isArray()) {
        for (QPDFObjectHandle item : list.getArrayAsVector())
            if (item.isDictionary())
                each(item);
    }
}

// What the group's usage recommends for the categories of a usage
// application: off if any category says off, on if one says on, nothing
// otherwise. Zoom, User and Language say nothing about a printed sheet.
std::optional<bool> recommendation(QPDFObjectHandle group, const std::vector<std::string> &categories)
{
    // clang-format off
    static const struct { const char *category; const char *state; } kStates[] = {
        { "/Print",  "/PrintState"  },
        { "/View",   "/ViewState"   },
        { "/Export", "/ExportState" },
    };
    // clang-format on
    QPDFObjectHandle usage = group.getKey("/Usage");
    if (!usage.isDictionary())
        return std::nullopt;
    std::optional<bool> result;
    for (const std::string &category : categories)
        for (const auto &s : kStates) {
            if (category != s.category)
                continue;
            QPDFObjectHandle entry = usage.getKey(category);
            const std::string state = entry.isDictionary() ? nameOf(entry.getKey(s.state)) : std::string();
            if (state == "/OFF")
                return false;
            if (state == "/ON")
                result = true;
        }
    return result;
}

bool emptyHiddenForms(QPDF &pdf, const OptionalContent &printed)
{
    bool changed = false;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isStream())
            continue;
        QPDFObjectHandle dict = object.getDict();
        if (!dict.hasKey("/OC") || nameOf(dict.getKey("/Subtype")) != "/Form"
            || printed.isVisible(dict.getKey("/OC")))
            continue;
        // Its group decides whatever places it: nothing of it is printed.
        object.replaceStreamData("", QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        changed = true;
    }
    return changed;
}

bool unprintHiddenAnnotations(const std::vector<QPDFObjectHandle> &pages, const OptionalContent &printed)
{
    bool changed = false;
    for (QPDFObjectHandle page : pages) {
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray())
            continue;
        for (QPDFObjectHandle annot : annots.getArrayAsVector()) {
            if (!annot.isDictionary() || !annot.hasKey("/OC") || !annot.getKey("/F").isNumber())
                continue;
            const int flags = int(annot.getKey("/F").getNumericValue());
            if (!(flags & annotation::Print) || printed.isVisible(annot.getKey("/OC")))
                continue;
            annot.replaceKey("/F", QPDFObjectHandle::newInteger(flags & ~annotation::Print));
            changed = true;
        }
    }
    return changed;
}

// Memberships found anywhere in the object and the direct objects it holds,
// not through references: each indirect object is looked into once.
void collectMemberships(QPDFObjectHandle object, int depth, std::vector<QPDFObjectHandle> *into)
{
    if (depth > kMaxDepth)
        return;
    if (object.isStream())
        object = object.getDict();
    if (object.isDictionary()) {
        if (nameOf(object.getKey("/Type")) == "/OCMD")
            into->push_back(object);
        for (const std::string &key : object.getKeys()) {
            QPDFObjectHandle value = object.getKey(key);
            if (!value.isIndirect() && (value.isDictionary() || value.isArray()))
                collectMemberships(value, depth + 1, into);
        }
    } else if (object.isArray()) {
        for (QPDFObjectHandle item : object.getArrayAsVector())
            if (!item.isIndirect() && (item.isDictionary() || item.isArray()))
                collectMemberships(item, depth + 1, into);
    }
}

// Ghostscript 10.0 ignores a visibility expression and hides a membership
// whose /OCGs names no group: each such one becomes, with the state it has
// when printed, a membership of one group that is always off (AllOff shows,
// AnyOn hides). That group is returned in alwaysOff.
bool settleMemberships(QPDF &pdf, const OptionalContent &printed, std::vector<QPDFObjectHandle> *alwaysOff)
{
    std::vector<QPDFObjectHandle> found;
    for (QPDFObjectHandle object : pdf.getAllObjects())
        collectMemberships(object, 0, &found);
    std::vector<std::pair<QPDFObjectHandle, bool>> misread;
    for (QPDFObjectHandle &membership : found) {
        bool named = false;
        eachGroup(membership.getKey("/OCGs"), [&](QPDFObjectHandle) { named = true; });
        if (membership.hasKey("/VE") || (membership.hasKey("/OCGs") && !named))
            misread.emplace_back(membership, printed.isVisible(membership));
    }
    if (misread.empty())
        return false;
    QPDFObjectHandle off = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (always off) >>"));
    for (auto &[membership, shown] : misread) {
        membership.removeKey("/VE");
        membership.replaceKey("/OCGs", QPDFObjectHandle::newArray({ off }));
        membership.replaceKey("/P", QPDFObjectHandle::newName(shown ? "/AllOff" : "/AnyOn"));
    }
    alwaysOff->push_back(off);
    return true;
}

} // namespace

OptionalContent::OptionalContent(QPDF &pdf, Event event)
{
    QPDFObjectHandle properties = pdf.getRoot().getKey("/OCProperties");
    if (!properties.isDictionary())
        return;
    m_configured = true;
    QPDFObjectHandle d = properties.getKey("/D");
    if (!d.isDictionary())
        d = QPDFObjectHandle::newDictionary();

    // A group that the file does not name keeps the base state, as
    // Ghostscript does; a named one is known by its object.
    m_baseOn = nameOf(d.getKey("/BaseState")) != "/OFF";
    auto state = [&](QPDFObjectHandle group) -> bool & {
        auto [at, added] = m_on.emplace(group.getObjGen(), m_baseOn);
        if (added)
            m_groups.push_back(group);
        return at->second;
    };
    auto named = [&](QPDFObjectHandle list, auto each) {
        eachGroup(list, [&](QPDFObjectHandle group) {
            if (group.isIndirect())
                each(group);
        });
    };
    named(properties.getKey("/OCGs"), [&](QPDFObjectHandle group) { state(group); });
    named(d.getKey("/ON"), [&](QPDFObjectHandle group) { state(group) = true; });
    named(d.getKey("/OFF"), [&](QPDFObjectHandle group) { state(group) = false; });
    if (event != Event::Print)
        return;

    QPDFObjectHandle automatic = d.getKey("/AS");
    if (!automatic.isArray())
        return;
    for (QPDFObjectHandle application : automatic.getArrayAsVector()) {
        if (!application.isDictionary() || nameOf(application.getKey("/Event")) != "/Print")
            continue;
        std::vector<std::string> categories;
        QPDFObjectHandle names = application.getKey("/Category");
        if (names.isName())
            categories.push_back(names.getName());
        else if (names.isArray())
            for (QPDFObjectHandle name : names.getArrayAsVector())
                categories.push_back(nameOf(name));
        named(application.getKey("/OCGs"), [&](QPDFObjectHandle group) {
            if (const std::optional<bool> on = recommendation(group, categories))
                state(group) = *on;
        });
    }
}

bool OptionalContent::isGroupOn(QPDFObjectHandle group) const
{
    const auto at = group.isIndirect() ? m_on.find(group.getObjGen()) : m_on.end();
    return at != m_on.end() ? at->second : m_baseOn;
}

bool OptionalContent::sameStates(const OptionalContent &other) const
{
    if (m_baseOn != other.m_baseOn)
        return false;
    auto agrees = [](const OptionalContent &a, const OptionalContent &b) {
        return std::all_of(a.m_groups.begin(), a.m_groups.end(), [&](const QPDFObjectHandle &group) {
            return a.isGroupOn(group) == b.isGroupOn(group);
        });
    };
    return agrees(*this, other) && agrees(other, *this);
}

// A visibility expression: a group, or [/And e...], [/Or e...], [/Not e].
// False when it is malformed, and then it is not used.
bool OptionalContent::expression(QPDFObjectHandle ve, int depth, bool *value) const
{
    if (depth > kMaxDepth)
        return false;
    if (ve.isDictionary()) {
        *value = isGroupOn(ve);
        return true;
    }
    if (!ve.isArray() || ve.getArrayNItems() < 2)
        return false;
    const std::string op = nameOf(ve.getArrayItem(0));
    if (op != "/And" && op != "/Or" && op != "/Not")
        return false;
    if (op == "/Not" && ve.getArrayNItems() != 2)
        return false;
    bool any = false, all = true;
    for (int i = 1; i < ve.getArrayNItems(); ++i) {
        bool v = false;
        if (!expression(ve.getArrayItem(i), depth + 1, &v))
            return false;
        any = any || v;
        all = all && v;
    }
    *value = op == "/Not" ? !all : op == "/And" ? all : any;
    return true;
}

bool OptionalContent::isVisible(QPDFObjectHandle oc) const
{
    if (!oc.isDictionary())
        return true;
    if (nameOf(oc.getKey("/Type")) != "/OCMD")
        return isGroupOn(oc);

    bool value = false;
    if (expression(oc.getKey("/VE"), 0, &value))
        return value;
    std::vector<bool> states;
    eachGroup(oc.getKey("/OCGs"), [&](QPDFObjectHandle group) { states.push_back(isGroupOn(group)); });
    // A membership naming no group has no effect.
    if (states.empty())
        return true;
    const std::string policy = nameOf(oc.getKey("/P"));
    const bool any = std::find(states.begin(), states.end(), true) != states.end();
    const bool all = std::find(states.begin(), states.end(), false) == states.end();
    if (policy == "/AllOn")
        return all;
    if (policy == "/AnyOff")
        return !all;
    if (policy == "/AllOff")
        return !any;
    return any;
}

void OptionalContent::writeAsDefault(QPDF &pdf, const std::vector<QPDFObjectHandle> &alsoOff) const
{
    QPDFObjectHandle properties = pdf.getRoot().getKey("/OCProperties");
    if (!properties.isDictionary())
        return;
    // A copy of its own: /D may be shared with an alternate configuration.
    QPDFObjectHandle d = properties.getKey("/D");
    d = d.isDictionary() ? d.shallowCopy() : QPDFObjectHandle::newDictionary();
    QPDFObjectHandle on = QPDFObjectHandle::newArray(), off = QPDFObjectHandle::newArray();
    for (const QPDFObjectHandle &group : m_groups)
        (m_on.at(group.getObjGen()) ? on : off).appendItem(group);
    QPDFObjectHandle groups = properties.getKey("/OCGs");
    groups = groups.isArray() ? groups.shallowCopy() : QPDFObjectHandle::newArray();
    for (const QPDFObjectHandle &group : alsoOff) {
        off.appendItem(group);
        groups.appendItem(group);
    }
    properties.replaceKey("/OCGs", groups);
    d.removeKey("/AS");
    d.replaceKey("/BaseState", QPDFObjectHandle::newName(m_baseOn ? "/ON" : "/OFF"));
    d.replaceKey("/ON", on);
    d.replaceKey("/OFF", off);
    properties.replaceKey("/D", d);
}

PrintedCopy writePrintedCopy(const fs::path &file, const fs::path &copy)
{
    // The pages the check reads, from a document of the copy's own: it is
    // changed here. Opened as the check opens it, never waiting on a pipe.
    FileStructure structure;
    std::string refusal;
    if (!readStructure(file, &structure, &refusal))
        return PrintedCopy::NotNeeded;
    QPDF &pdf = *structure.pdf;
    try {
        const OptionalContent printed(pdf);
        if (!printed.hasConfiguration())
            return PrintedCopy::NotNeeded;
        bool needed = !printed.sameStates(OptionalContent(pdf, OptionalContent::Event::None));
        needed = emptyHiddenForms(pdf, printed) || needed;
        needed = unprintHiddenAnnotations(structure.pageObjects, printed) || needed;
        // Last: a settled membership no longer reads right through printed.
        std::vector<QPDFObjectHandle> alwaysOff;
        needed = settleMemberships(pdf, printed, &alwaysOff) || needed;
        if (!needed)
            return PrintedCopy::NotNeeded;
        printed.writeAsDefault(pdf, alwaysOff);
    } catch (const std::bad_alloc &) {
        throw; // the check's out-of-memory sentence, not a copy silently skipped
    } catch (const std::exception &) {
        return PrintedCopy::NotNeeded;
    }

    int error = 0;
    return writeUncoded(pdf, copy, &error) ? PrintedCopy::Written : PrintedCopy::Failed;
}

} // namespace pdf_check
