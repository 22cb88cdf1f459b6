#include "pdf_check/report_format.h"

#include "pdf_check/findings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "pdf_check/texts.h"

namespace pdf_check::format {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t sequenceAt(const std::string &text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80 ? 1
        : (lead >> 5) == 0x6         ? 2
        : (lead >> 4) == 0xE         ? 3
        : (lead >> 3) == 0x1E        ? 4
                                     : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    constexpr char32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

// The code point of the valid sequence of length n at text[i].
char32_t codeAt(const std::string &text, std::size_t i, std::size_t n)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    char32_t code = n == 1 ? lead : lead & (0x3F >> (n - 1));
    for (std::size_t k = 1; k < n; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return code;
}

// Characters past ASCII that a terminal obeys or that break or reorder a
// line: C1 controls (U+009B is a CSI), NEL, the line and paragraph
// separators, and the bidirectional marks and overrides.
bool hidden(char32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F
        || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

std::string validUtf8(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceAt(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::string oneLine(const std::string &text)
{
    std::string out;
    char escape[8];
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = sequenceAt(text, i);
        if (n > 1) {
            const char32_t code = codeAt(text, i, n);
            if (hidden(code)) {
                std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(code));
                out += escape;
            } else {
                out.append(text, i, n);
            }
            i += n;
            continue;
        }
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (n == 0 || c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else
            out += char(c);
        ++i;
    }
    return out;
}

std::string measure(const Finding &f)
{
    if (!f.found)
        return {};
    std::string out = std::string(texts::foundWord) + " " + figure(*f.found, f.unit);
    if (f.required)
        out += std::string(", ") + nameOf(f.bound).word + " " + figure(*f.required, f.unit);
    return out;
}

std::string verdict(const Report &report)
{
    if (!report.checked)
        return texts::fill(texts::notChecked, { oneLine(report.refusal) });
    const int failed = report.failedCount();
    if (failed > 0)
        return texts::fill(texts::failedCount, { std::to_string(failed) });
    // Nothing failed, but a page was not judged whole: never "all hold".
    if (!report.passed())
        return texts::fill(texts::notJudgedCount, { std::to_string(report.notJudgedCount()) });
    return texts::allVerdictsHold;
}

std::string pageRanges(const std::vector<int> &pages)
{
    std::string out;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        if (!out.empty())
            out += ", ";
        out += std::to_string(pages[i]);
        if (j > i)
            out += (j == i + 1 ? ", " : "–") + std::to_string(pages[j]);
        i = j + 1;
    }
    return out;
}

double rounded(double value, Unit unit)
{
    const double scale = unit == Unit::Mm || unit == Unit::Pt ? 10 : 1;
    if (!std::isfinite(value * scale))
        return value; // past any decimal already, or no figure at all
    const double r = std::round(value * scale) / scale;
    return r == 0 ? 0.0 : r; // no "-0,0"
}

std::string number(double value, Unit unit)
{
    if (!std::isfinite(value))
        return texts::noFigure;
    // Room for the largest double written out in full.
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, rounded(value, unit),
                                            std::chars_format::fixed,
                                            unit == Unit::Mm || unit == Unit::Pt ? 1 : 0);
    if (error != std::errc())
        return texts::noFigure;
    std::string out(text, end);
    // to_chars ignores the locale; the comma is Russian text's own.
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

std::string figure(double value, Unit unit)
{
    const std::string n = number(value, unit);
    return n == texts::noFigure ? n : n + " " + nameOf(unit).word;
}

std::vector<Group> groupByPage(const std::vector<Finding> &findings)
{
    // As shown: two figures that read the same are the same, "—" too.
    auto same = [](const Finding &a, const Finding &b) {
        auto value = [](const std::optional<double> &v, Unit u) {
            return v ? std::optional<std::string>(number(*v, u)) : std::nullopt;
        };
        return sameStatement(a, b) && a.fault == b.fault && a.bound == b.bound && a.unit == b.unit
            && value(a.found, a.unit) == value(b.found, b.unit)
            && value(a.required, a.unit) == value(b.required, b.unit);
    };
    std::vector<Group> groups;
    for (const Finding &f : findings) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return same(*g.finding, f); });
        if (it == groups.end())
            groups.push_back({ &f, { f.page } });
        else if (std::find(it->pages.begin(), it->pages.end(), f.page) == it->pages.end())
            it->pages.push_back(f.page);
    }
    return groups;
}

} // namespace pdf_check::format
