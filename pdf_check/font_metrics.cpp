/*
 * Reads a PDF font dictionary once, in the constructor, into tables that the const methods then
 * look up. The font's subtype picks the path: a Type0 font takes its code lengths and CIDs from
 * the CMap and its widths from the descendant font, any other goes through readSimple. ToUnicode
 * follows for both, and the space is looked up last because it needs the tables filled before it.
 * A caller passes a string's bytes to split(), then hands the codes to advance() for placement and
 * to text() for display. Damage surfaces as exceptions in the helpers below, which the constructor
 * turns into a part name and a flag.
 */
#include "pdf_check/font_metrics.h"

#include <qpdf/Buffer.hh>

#include <algorithm>
#include <cctype>
#include <new>
#include <stdexcept>
#include <string_view>

namespace pdf_check {

namespace {

double number(QPDFObjectHandle o, double fallback = 0)
{
    // A missing key reads as a null object in qpdf, so absent and wrongly typed values both end in
    // the fallback.
    return o.isNumber() ? o.getNumericValue() : fallback;
}

// Beyond this a ToUnicode map is hostile or broken; the text is only shown.
constexpr std::size_t kMaxUnicodeEntries = 1 << 18;

// The tokens of a CMap program, enough for its range and char sections.
struct Token {
    // Open and Close are the square brackets of an array, which bfrange uses to list one text per
    // code.
    enum Kind { Hex, Number, Word, Open, Close } kind;
    std::string text;
};

std::string hexBytes(const std::string &hex)
{
    // Whitespace is legal inside a hex string, so anything but hex digits is dropped before
    // pairing.
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits.push_back(c);
    // PDF and PostScript take a missing last digit as 0: <9> is the byte 0x90, not 0x09.
    if (digits.size() % 2)
        digits.push_back('0');
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Runs one pass over the program without executing it. The callers look for section words such as
// beginbfchar and read the operands that follow, so the order of tokens is all that matters.
std::vector<Token> tokenize(const std::string &data)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    const std::size_t n = data.size();
    auto isDelimiter = [](char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; };
    while (i < n) {
        const char c = data[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '%') {
            while (i < n && data[i] != '\n' && data[i] != '\r')
                ++i;
        } else if (c == '<' && i + 1 < n && data[i + 1] == '<') {
            // Dictionary brackets give no token. They have to be tested before the single '<', or
            // "<<" would be taken for the start of a hex string.
            i += 2;
        } else if (c == '>' && i + 1 < n && data[i + 1] == '>') {
            i += 2;
        } else if (c == '<') {
            const std::size_t end = data.find('>', i);
            // A hex string that is never closed ends the scan; the tokens before it are still
            // returned.
            if (end == std::string::npos)
                break;
            tokens.push_back({ Token::Hex, hexBytes(data.substr(i + 1, end - i - 1)) });
            i = end + 1;
        } else if (c == '[' || c == ']') {
            tokens.push_back({ c == '[' ? Token::Open : Token::Close, {} });
            ++i;
        } else if (c == '(') {
            // Literal strings only name things here; skip them, nesting included.
            int depth = 0;
            // Starts on the opening parenthesis itself, so depth is 1 after the first step. In
            // (a(b)c) it goes 1, 2, 1, 0, and the loop stops at the last parenthesis. A backslash
            // skips the character after it, so an escaped parenthesis does not count.
            for (; i < n; ++i) {
                if (data[i] == '\\')
                    ++i;
                else if (data[i] == '(')
                    ++depth;
                else if (data[i] == ')' && --depth == 0)
                    break;
            }
            ++i;
        } else {
            // The first character is taken whatever it is, so a name keeps its slash and a stray
            // delimiter still moves the scan forward.
            std::size_t start = i++;
            while (i < n && !std::isspace(static_cast<unsigned char>(data[i])) && !isDelimiter(data[i]))
                ++i;
            const std::string word = data.substr(start, i - start);
            // Decided by the first character alone; wholeNumber() does the real conversion and
            // throws on what it cannot read.
            const bool numeric = !word.empty()
                && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-');
            tokens.push_back({ numeric ? Token::Number : Token::Word, word });
        }
    }
    return tokens;
}

// Codes are at most four bytes; a longer one is a damaged map.
std::uint32_t codeValue(const std::string &bytes)
{
    if (bytes.size() > 4)
        throw std::out_of_range("code longer than four bytes");
    // Big-endian, as the codes stand in the string: bytes 04 1F give 0x041F. Leading zeros vanish
    // here, which is why ranges store their byte count separately.
    std::uint32_t v = 0;
    for (unsigned char b : bytes)
        v = (v << 8) | b;
    return v;
}

void appendUtf8(std::string *out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+041F, for example: 0x41F >> 6 is 0x10, giving D0, and the low six bits 0x1F give 9F.
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf16ToUtf8(const std::string &bytes)
{
    std::string out;
    // ToUnicode destinations are UTF-16BE and may hold several characters, as for a ligature. An
    // odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = (std::uint32_t(static_cast<unsigned char>(bytes[i])) << 8)
            | static_cast<unsigned char>(bytes[i + 1]);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = (std::uint32_t(static_cast<unsigned char>(bytes[i + 2])) << 8)
                | static_cast<unsigned char>(bytes[i + 3]);
            // D83D DE00, for example: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of
            // two then skips the low half.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(&out, u);
    }
    return out;
}

constexpr int kSimpleCodes = 256;
// Room for 65,536 triples "first last width", one for each possible CID.
constexpr int kMaxWidthItems = 3 * 65536;

// A CMap is small: one past this is damage, not a map to read whole.
constexpr std::size_t kMaxCMapBytes = std::size_t(16) << 20;

std::string streamText(QPDFObjectHandle stream)
{
    // A font without ToUnicode, or with a named encoding, comes here with no stream. Empty text
    // gives no tokens, so that is not counted as damage.
    if (!stream.isStream())
        return {};
    QPDFObjectHandle length = stream.getDict().getKey("/Length");
    // The declared length is checked before any data is decoded. It is the encoded size, so the
    // decoded size is checked again below: a small compressed stream can expand far past the
    // limit.
    if (length.isNumber() && length.getNumericValue() > double(kMaxCMapBytes))
        throw std::length_error("CMap too long");
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    if (data->getSize() > kMaxCMapBytes)
        throw std::length_error("CMap too long");
    return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
}

// A CID or a code point, written in decimal: beyond 32 bits is damage.
std::uint32_t wholeNumber(const std::string &text)
{
    // stoull accepts a minus sign and wraps, so "-5" becomes a huge value and is refused by the
    // check below. Text without digits makes it throw by itself.
    const unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull)
        throw std::out_of_range("number beyond 32 bits");
    return std::uint32_t(value);
}

// A CID or code as a PDF number: beyond 32 bits is damage.
std::uint32_t codeNumber(QPDFObjectHandle o)
{
    const double value = number(o);
    // Written as a negation so that NaN fails too. A missing number has already become 0 and
    // passes, so an absent /FirstChar means code 0.
    if (!(value >= 0 && value <= 4294967295.0))
        throw std::out_of_range("code beyond 32 bits");
    return std::uint32_t(value);
}

bool hasFontFile(QPDFObjectHandle descriptor)
{
    return descriptor.isDictionary()
        && (descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") || descriptor.hasKey("/FontFile3"));
}

// The standard fonts a reader supplies: a file may omit their widths. These
// are averages of the families, good to a few per cent over running text.
struct StandardFamily {
    // Compared with the start of the font's name, so "Helvetica-Bold" and "ArialMT" find their
    // family.
    const char *prefix;
    double width; // glyph units
    double ascent;
    double descent;
};
// clang-format off
constexpr StandardFamily kStandardFamilies[] = {
    { "Courier",   600, 629, -157 },
    { "Helvetica", 520, 718, -207 },
    { "Arial",     520, 718, -207 },
    { "Times",     470, 683, -217 },
    { "Symbol",    550, 1010, -293 },
    { "ZapfDingbats", 780, 820, -143 },
};
// clang-format on

} // namespace

FontMetrics::FontMetrics(QPDFObjectHandle font)
{
    // The defaults stay: no name, not embedded, one byte a code, all widths 0, and still marked
    // measurable.
    if (!font.isDictionary())
        return;
    QPDFObjectHandle base = font.getKey("/BaseFont");
    // qpdf returns names with their leading slash.
    m_name = base.isName() ? base.getName().substr(1) : std::string();
    const std::string subtype = font.getKey("/Subtype").isName() ? font.getKey("/Subtype").getName() : "";
    // Each part is read on its own: a damaged one is named and the rest stand.
    auto guarded = [&](const char *part, bool measurable, auto read) {
        try {
            read();
        } catch (const std::bad_alloc &) {
            // Running out of memory says nothing about the font, so it must not be recorded as
            // damage.
            throw;
        } catch (const std::exception &) {
            // The first damaged part keeps its name. The measurable flag below can only go from
            // true to false, so a later part that reads well does not restore it.
            if (m_damage.empty())
                m_damage = part;
            m_measurable = m_measurable && measurable;
        }
    };
    if (subtype == "/Type0") {
        m_composite = true;
        // Stands when the descendant font cannot be read; readDescendant() replaces it with /DW.
        m_defaultWidth = 1000;
        guarded("CMap", false, [&] { readEncoding(font.getKey("/Encoding")); });
        guarded("W", false, [&] { readDescendant(font); });
    } else {
        guarded("Widths", false, [&] { readSimple(font, font.getKey("/FontDescriptor")); });
    }
    // The true here keeps the font measurable: without ToUnicode its glyphs can still be placed,
    // only their text is unknown.
    guarded("ToUnicode", true, [&] { readUnicode(font.getKey("/ToUnicode")); });
    findSpace();
}

// The bfchar and bfrange sections, taken whole or not at all.
void FontMetrics::readUnicode(QPDFObjectHandle toUnicode)
{
    std::map<std::uint32_t, std::string> unicode;
    const std::vector<Token> t = tokenize(streamText(toUnicode));
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::Word)
            continue;
        if (t[i].text == "beginbfchar") {
            // Steps over the section word, then takes pairs of code and text until something else
            // appears, normally endbfchar.
            for (++i; i + 1 < t.size() && t[i].kind == Token::Hex && t[i + 1].kind == Token::Hex; i += 2)
                unicode[codeValue(t[i].text)] = utf16ToUtf8(t[i + 1].text);
        } else if (t[i].text == "beginbfrange") {
            for (++i; i + 2 < t.size() && t[i].kind == Token::Hex && t[i + 1].kind == Token::Hex;) {
                const std::uint32_t low = codeValue(t[i].text), high = codeValue(t[i + 1].text);
                // One range may cover 65,536 codes at most. The total is tested before a range is
                // expanded, so the map can pass the limit by about one range.
                if (high < low || high - low > 0xFFFF || unicode.size() > kMaxUnicodeEntries)
                    break;
                if (t[i + 2].kind == Token::Hex) {
                    std::string dst = t[i + 2].text;
                    for (std::uint32_t c = low; c <= high; ++c) {
                        // Successive codes get successive texts by raising the last byte: <0041>
                        // <0043> <0410> maps 0x41 to U+0410, 0x42 to U+0411 and 0x43 to U+0412.
                        unicode[c] = utf16ToUtf8(dst);
                        if (!dst.empty())
                            dst.back() = static_cast<char>(static_cast<unsigned char>(dst.back()) + 1);
                    }
                    i += 3;
                } else if (t[i + 2].kind == Token::Open) {
                    std::size_t j = i + 3;
                    // The array form gives each code its own text. Entries beyond the range's end
                    // are stepped over, not stored, so that j still reaches the closing bracket.
                    for (std::uint32_t c = low; j < t.size() && t[j].kind == Token::Hex; ++c, ++j)
                        if (c <= high)
                            unicode[c] = utf16ToUtf8(t[j].text);
                    i = j + 1;
                } else {
                    break;
                }
            }
        }
    }
    // Reached only when nothing threw; otherwise the local map is dropped and m_unicode stays
    // empty.
    m_unicode = std::move(unicode);
}

// The space: code 32 of a simple font, or the code a composite font maps to
// U+0020.
void FontMetrics::findSpace()
{
    // Only an explicit width for code 32 counts here. A simple font without one falls through to
    // its ToUnicode map.
    if (!m_composite && m_widths.count(32)) {
        m_space = advance({ 32, 1 });
        return;
    }
    // The map is ordered, so the lowest code that stands for a space wins.
    for (const auto &[code, text] : m_unicode)
        if (text == " ") {
            int bytes = 1;
            for (const Range &r : m_codespace)
                if (code >= r.low && code <= r.high)
                    bytes = r.bytes;
            m_space = advance({ code, m_composite ? bytes : 1 });
            return;
        }
}

void FontMetrics::readSimple(QPDFObjectHandle font, QPDFObjectHandle descriptor)
{
    const bool type3 = font.getKey("/Subtype").isName() && font.getKey("/Subtype").getName() == "/Type3";
    // The glyphs of a Type 3 font are content streams in the file itself, so there is no font
    // program to look for.
    m_embedded = type3 || hasFontFile(descriptor);
    double verticalScale = 0.001;
    if (type3) {
        QPDFObjectHandle matrix = font.getKey("/FontMatrix");
        if (matrix.isArray() && matrix.getArrayNItems() == 6) {
            // Type 3 widths are in the font's own units: with a matrix of 0.01, a width of 50 is
            // an advance of 0.5. Other fonts keep 0.001.
            m_scale = number(matrix.getArrayItem(0), 0.001);
            verticalScale = number(matrix.getArrayItem(3), 0.001);
        }
    }

    const StandardFamily *standard = nullptr;
    for (const StandardFamily &family : kStandardFamilies)
        if (m_name.rfind(family.prefix, 0) == 0)
            standard = &family;

    QPDFObjectHandle widths = font.getKey("/Widths");
    if (widths.isArray()) {
        const std::uint32_t first = codeNumber(font.getKey("/FirstChar"));
        // A simple font has 256 codes: what a longer array says is no width.
        const int count = std::min(widths.getArrayNItems(), kSimpleCodes);
        // With /FirstChar 32 and widths [250 333], code 32 gets 250 and code 33 gets 333.
        for (int i = 0; i < count; ++i)
            m_widths[first + std::uint32_t(i)] = number(widths.getArrayItem(i));
        m_defaultWidth = descriptor.isDictionary() ? number(descriptor.getKey("/MissingWidth")) : 0;
    } else {
        // No /Widths at all: the family's average, or half the font size for an unknown name.
        m_defaultWidth = standard ? standard->width : 500;
    }

    if (type3) {
        QPDFObjectHandle bbox = font.getKey("/FontBBox");
        if (bbox.isArray() && bbox.getArrayNItems() == 4) {
            const double low = number(bbox.getArrayItem(1)) * verticalScale;
            const double high = number(bbox.getArrayItem(3)) * verticalScale;
            // An empty box, such as all zeros, says nothing of the height, so the default extent
            // stays.
            if (high > low) {
                m_descent = low;
                m_ascent = high;
            }
        }
    } else if (descriptor.isDictionary()) {
        // The file's own descriptor goes before the table of standard families, which is used only
        // when there is none.
        readExtent(descriptor, 0.001);
    } else if (standard) {
        m_ascent = standard->ascent / 1000;
        m_descent = standard->descent / 1000;
    }
}

void FontMetrics::readEncoding(QPDFObjectHandle encoding)
{
    if (encoding.isStream()) {
        // Set only for an embedded CMap. With a named encoding the code itself serves as the CID.
        m_identity = false;
        const std::vector<Token> t = tokenize(streamText(encoding));
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i].kind != Token::Word)
                continue;
            if (t[i].text == "begincodespacerange") {
                // The byte length of the range's start is kept as the code length: <00> and <0000>
                // have the same value but describe codes of one and two bytes.
                for (++i; i + 1 < t.size() && t[i].kind == Token::Hex && t[i + 1].kind == Token::Hex; i += 2)
                    m_codespace.push_back(
                        { codeValue(t[i].text), codeValue(t[i + 1].text), int(t[i].text.size()) });
            } else if (t[i].text == "begincidrange") {
                for (++i; i + 2 < t.size() && t[i].kind == Token::Hex && t[i + 2].kind == Token::Number; i += 3)
                    m_cidRanges.push_back(
                        { { codeValue(t[i].text), codeValue(t[i + 1].text), int(t[i].text.size()) },
                          wholeNumber(t[i + 2].text) });
            } else if (t[i].text == "begincidchar") {
                for (++i; i + 1 < t.size() && t[i].kind == Token::Hex && t[i + 1].kind == Token::Number; i += 2) {
                    const std::uint32_t code = codeValue(t[i].text);
                    // A single code is stored as a range of one, so cidOf() has one list to
                    // search.
                    m_cidRanges.push_back({ { code, code, int(t[i].text.size()) }, wholeNumber(t[i + 1].text) });
                }
            }
        }
    }
    // Identity and the predefined CMaps of Latin and Cyrillic use are two
    // bytes a code.
    if (m_codespace.empty())
        m_codespace.push_back({ 0, 0xFFFF, 2 });
}

void FontMetrics::readDescendant(QPDFObjectHandle font)
{
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    QPDFObjectHandle cidFont = descendants.isArray() && descendants.getArrayNItems() > 0
        ? descendants.getArrayItem(0)
        : QPDFObjectHandle::newNull();
    if (!cidFont.isDictionary())
        return;
    QPDFObjectHandle descriptor = cidFont.getKey("/FontDescriptor");
    m_embedded = hasFontFile(descriptor);
    readExtent(descriptor, 0.001);
    m_defaultWidth = number(cidFont.getKey("/DW"), 1000);
    // W: c [w1 w2 ...] or c_first c_last w.
    QPDFObjectHandle w = cidFont.getKey("/W");
    if (!w.isArray())
        return;
    // CIDs run to 65,535: an array that says more is damage.
    const int n = w.getArrayNItems();
    if (n > kMaxWidthItems)
        throw std::length_error("W too long");
    // W mixes two forms, told apart by the second item. [1 [500 600] 10 20 1000] gives CID 1 width
    // 500, CID 2 width 600, and CIDs 10 to 20 width 1000.
    for (int i = 0; i + 1 < n;) {
        const std::uint32_t first = codeNumber(w.getArrayItem(i));
        QPDFObjectHandle second = w.getArrayItem(i + 1);
        if (second.isArray()) {
            if (second.getArrayNItems() > kMaxWidthItems)
                throw std::length_error("W too long");
            for (int k = 0; k < second.getArrayNItems(); ++k)
                m_widths[first + std::uint32_t(k)] = number(second.getArrayItem(k));
            i += 2;
        } else if (i + 2 < n) {
            const std::uint32_t last = codeNumber(second);
            // A reversed range is left out, but its three items are still consumed, so the entries
            // after it stay aligned.
            if (last >= first)
                m_widthRanges.push_back({ first, last, number(w.getArrayItem(i + 2)) });
            i += 3;
        } else {
            break;
        }
    }
}

void FontMetrics::readExtent(QPDFObjectHandle descriptor, double scale)
{
    if (!descriptor.isDictionary())
        return;
    double ascent = number(descriptor.getKey("/Ascent"));
    double descent = number(descriptor.getKey("/Descent"));
    // Descriptors often carry zeros here; the font's bounding box then stands in for both values.
    if (ascent <= descent || ascent == 0) {
        QPDFObjectHandle bbox = descriptor.getKey("/FontBBox");
        if (bbox.isArray() && bbox.getArrayNItems() == 4) {
            descent = number(bbox.getArrayItem(1));
            ascent = number(bbox.getArrayItem(3));
        }
    }
    if (ascent > descent) {
        m_ascent = ascent * scale;
        // Never above the baseline: a positive /Descent counts as 0.
        m_descent = std::min(descent, 0.0) * scale;
    }
}

std::uint32_t FontMetrics::cidOf(std::uint32_t code) const
{
    if (m_identity)
        return code;
    // The first matching range wins. With codes 0x20 to 0x7E starting at CID 1, code 0x41 is CID 1
    // + 0x21 = 34.
    for (const auto &[range, cid] : m_cidRanges)
        if (code >= range.low && code <= range.high)
            return cid + (code - range.low);
    // CID 0 is the glyph for undefined characters.
    return 0;
}

std::vector<FontMetrics::Code> FontMetrics::split(const std::string &bytes) const
{
    std::vector<Code> codes;
    if (!m_composite) {
        codes.reserve(bytes.size());
        for (unsigned char b : bytes)
            codes.push_back({ b, 1 });
        return codes;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        Code code;
        bool found = false;
        std::uint32_t value = 0;
        // Tries one byte, then two, up to four, until the value lies in a range of that length.
        // With ranges 00-7F and 8140-FEFE, the bytes 41 82 60 split into 0x41 and 0x8260.
        for (int n = 1; n <= 4 && i + std::size_t(n) <= bytes.size() && !found; ++n) {
            value = (value << 8) | static_cast<unsigned char>(bytes[i + std::size_t(n) - 1]);
            for (const Range &r : m_codespace)
                if (r.bytes == n && value >= r.low && value <= r.high) {
                    code = { value, n };
                    found = true;
                    break;
                }
        }
        if (!found) {
            // Not in any range: take the shortest length, as a reader would.
            int n = 4;
            for (const Range &r : m_codespace)
                n = std::min(n, r.bytes);
            // The string may end in the middle of a code; what is left is then taken as a shorter
            // one.
            n = int(std::min<std::size_t>(std::size_t(n), bytes.size() - i));
            code = { codeValue(bytes.substr(i, std::size_t(n))), n };
        }
        codes.push_back(code);
        i += std::size_t(code.bytes);
    }
    return codes;
}

double FontMetrics::advance(const Code &code) const
{
    // Widths are keyed by code in a simple font but by CID in a composite one. The code's byte
    // count plays no part.
    const std::uint32_t key = m_composite ? cidOf(code.value) : code.value;
    const auto it = m_widths.find(key);
    if (it != m_widths.end())
        return it->second * (m_composite ? 0.001 : m_scale);
    // Explicit widths were tried first. Ranges are filled only by readDescendant(), so the fixed
    // factor 0.001 fits them.
    for (const WidthRange &r : m_widthRanges)
        if (key >= r.first && key <= r.last)
            return r.width * 0.001;
    return m_defaultWidth * (m_composite ? 0.001 : m_scale);
}

std::string FontMetrics::text(const std::vector<Code> &codes) const
{
    std::string out;
    for (const Code &code : codes) {
        const auto it = m_unicode.find(code.value);
        if (it != m_unicode.end())
            out += it->second;
        else if (!m_composite && code.value >= 32 && code.value < 127)
            out.push_back(static_cast<char>(code.value));
        else
            out += "\xEF\xBF\xBD"; // U+FFFD
    }
    return out;
}

} // namespace pdf_check
