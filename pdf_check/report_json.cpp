// The machine-readable report: one JSON object per file, keys in English,
// texts in Russian as the text report has them, numbers in their unit.

#include <charconv>
#include <cstdio>

#include "pdf_check/check.h"
#include "pdf_check/report_format.h"

namespace pdf_check {

namespace {

class Json {
public:
    std::string take() { return std::move(m_out); }

    Json &object()
    {
        comma();
        m_out += '{';
        m_first = true;
        return *this;
    }
    Json &end()
    {
        m_out += '}';
        m_first = false;
        return *this;
    }
    Json &array()
    {
        comma();
        m_out += '[';
        m_first = true;
        return *this;
    }
    Json &endArray()
    {
        m_out += ']';
        m_first = false;
        return *this;
    }
    Json &key(const char *name)
    {
        comma();
        string(name);
        m_out += ':';
        m_first = true;
        return *this;
    }
    Json &value(const std::string &text)
    {
        comma();
        string(format::validUtf8(text));
        return *this;
    }
    Json &value(const char *text) { return value(std::string(text)); }
    Json &value(bool b)
    {
        comma();
        m_out += b ? "true" : "false";
        return *this;
    }
    Json &value(int n)
    {
        comma();
        m_out += std::to_string(n);
        return *this;
    }
    Json &number(double v, int decimals)
    {
        comma();
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr;
        m_out.append(text, end);
        return *this;
    }
    Json &null()
    {
        comma();
        m_out += "null";
        return *this;
    }
    Json &rect(const RectMm &r)
    {
        array();
        for (double v : { r.left, r.bottom, r.right, r.top })
            number(v, 2);
        return endArray();
    }

private:
    void comma()
    {
        if (!m_first)
            m_out += ',';
        m_first = false;
    }
    void string(const std::string &text)
    {
        m_out += '"';
        for (const char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    m_out += escape;
                } else {
                    m_out += ch;
                }
            }
        }
        m_out += '"';
    }

    std::string m_out;
    bool m_first = true;
};

void finding(Json &j, const Finding &f)
{
    j.object();
    j.key("page").value(f.page);
    j.key("side").value(nameOf(f.side).key);
    j.key("text").value(f.text);
    j.key("fault").value(f.fault);
    auto optional = [&](const char *key, const std::optional<double> &v) {
        j.key(key);
        if (v)
            j.number(format::rounded(*v, f.unit), f.unit == Unit::Mm ? 1 : 0);
        else
            j.null();
    };
    optional("found", f.found);
    optional("required", f.required);
    j.key("bound").value(nameOf(f.bound).key);
    j.key("unit").value(nameOf(f.unit).key);
    j.key("where");
    if (f.where)
        j.rect(*f.where);
    else
        j.null();
    j.key("area").number(f.areaMm2, 1);
    j.end();
}

} // namespace

std::string toJson(const Report &report)
{
    Json j;
    j.object();
    j.key("file").value(report.file);
    j.key("checked").value(report.checked);
    j.key("refusal");
    if (report.checked)
        j.null();
    else
        j.value(report.refusal);
    j.key("selection").value(report.selection);
    j.key("fits").array();
    for (const std::string &fitting : report.fits)
        j.value(fitting);
    j.endArray();
    j.key("pageCount").value(report.pageCount);
    j.key("failed").value(report.failedCount());
    j.key("notes").array();
    for (const std::string &note : report.notes)
        j.value(note);
    j.endArray();

    j.key("pages").array();
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        const PageBoxes &p = report.pages[i];
        j.object();
        j.key("page").value(int(i) + 1);
        j.key("rotate").value(p.rotate);
        j.key("userUnit").number(p.userUnit, 4);
        j.key("mediaBox").rect(p.media);
        j.key("cropBox").rect(p.crop);
        j.key("bleedBox").rect(p.bleed);
        j.key("trimBox").rect(p.trim);
        j.key("cropSource").value(nameOf(p.cropSource).key);
        j.key("bleedSource").value(nameOf(p.bleedSource).key);
        j.key("trimSource").value(nameOf(p.trimSource).key);
        j.key("notes").array();
        for (const std::string &note : p.notes)
            j.value(note);
        j.endArray();
        j.end();
    }
    j.endArray();

    j.key("rules").array();
    for (const RuleResult &r : report.rules) {
        j.object();
        j.key("number").value(r.number);
        j.key("name").value(r.name);
        j.key("verdict").value(nameOf(r.verdict).key);
        j.key("verdictText").value(verdictWord(r.verdict));
        j.key("pages").array();
        for (int page : r.pages)
            j.value(page);
        j.endArray();
        j.key("findings").array();
        for (const Finding &f : r.findings)
            finding(j, f);
        j.endArray();
        j.end();
    }
    j.endArray();
    j.end();
    return j.take();
}

} // namespace pdf_check
