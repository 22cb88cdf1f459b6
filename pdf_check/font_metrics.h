#pragma once

// What the text tracker needs of a PDF font: how its strings split into
// codes, each code's advance, the vertical extent of its glyphs, the text
// the codes stand for, and whether its program is embedded. A damaged part
// (its ToUnicode, its CMap, its widths) is named, never thrown: the font
// fails alone.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

namespace pdf_check {

class FontMetrics {
public:
    explicit FontMetrics(QPDFObjectHandle font);

    struct Code {
        std::uint32_t value = 0;
        int bytes = 1;
    };
    std::vector<Code> split(const std::string &bytes) const;

    // Horizontal advance of a code, in text space units for a size of 1.
    double advance(const Code &code) const;
    // Lowest and highest extent of the glyphs, in the same units.
    double descent() const { return m_descent; }
    double ascent() const { return m_ascent; }
    std::string text(const std::vector<Code> &codes) const;

    // The advance of the font's space, 0 when it has none known.
    double spaceAdvance() const { return m_space; }

    bool isEmbedded() const { return m_embedded; }
    const std::string &name() const { return m_name; }

    // The part that could not be read ("ToUnicode", "CMap", "Widths"), or
    // empty. A font whose codes or widths are unknown places no glyph.
    const std::string &damage() const { return m_damage; }
    bool isMeasurable() const { return m_measurable; }

private:
    struct Range {
        std::uint32_t low, high;
        int bytes;
    };
    void readSimple(QPDFObjectHandle font, QPDFObjectHandle descriptor);
    void readEncoding(QPDFObjectHandle encoding);
    void readDescendant(QPDFObjectHandle font);
    void readUnicode(QPDFObjectHandle toUnicode);
    void findSpace();
    void readExtent(QPDFObjectHandle descriptor, double scale);
    std::uint32_t cidOf(std::uint32_t code) const;

    std::string m_name;
    std::string m_damage;
    bool m_measurable = true;
    double m_space = 0;
    bool m_embedded = false;
    bool m_composite = false;
    double m_scale = 0.001; // glyph space to text space
    std::map<std::uint32_t, double> m_widths; // code (simple) or CID, in glyph units
    struct WidthRange {
        std::uint32_t first, last;
        double width;
    };
    std::vector<WidthRange> m_widthRanges; // CIDs, kept as ranges: a file may give huge ones
    double m_defaultWidth = 0;
    double m_ascent = 0.8;
    double m_descent = -0.2;
    std::vector<Range> m_codespace; // composite fonts: how codes are read
    std::vector<std::pair<Range, std::uint32_t>> m_cidRanges; // code range to first CID
    bool m_identity = true;
    std::map<std::uint32_t, std::string> m_unicode; // code to UTF-8
};

} // namespace pdf_check
