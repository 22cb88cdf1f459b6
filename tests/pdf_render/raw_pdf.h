#pragma once

// PDF files written byte for byte, for the damage and the extremes that qpdf
// would not write: objects numbered from 1 in the order added (the catalog
// first), with a correct cross-reference table.

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <cstdio>
#include <string>
#include <vector>

namespace raw {

struct Pdf {
    std::vector<std::string> objects; // object n is objects[n - 1]

    int add(std::string body)
    {
        objects.push_back(std::move(body));
        return int(objects.size());
    }
    // The number the next add() gives.
    int next() const { return int(objects.size()) + 1; }

    std::string bytes() const
    {
        std::string out = "%PDF-1.7\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const std::size_t xref = out.size();
        out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets) {
            char line[24];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
            + std::to_string(xref) + "\n%%EOF\n";
        return out;
    }
};

inline std::string ref(int object)
{
    return std::to_string(object) + " 0 R";
}

// A stream object; dictionary holds the entries besides /Length.
inline std::string stream(const std::string &dictionary, const std::string &data)
{
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// data, then count bytes of filler, then tail, deflated as they go: a file
// of kilobytes that inflates to as much as count says.
inline std::string deflated(const std::string &data, std::size_t count, char filler, const std::string &tail)
{
    std::string out;
    Pl_String sink("deflated", nullptr, out);
    Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char *>(data.data()), data.size());
    const std::string chunk(std::size_t(1) << 20, filler);
    for (std::size_t done = 0; done < count; done += chunk.size())
        flate.write(reinterpret_cast<const unsigned char *>(chunk.data()), std::min(chunk.size(), count - done));
    flate.write(reinterpret_cast<const unsigned char *>(tail.data()), tail.size());
    flate.finish();
    return out;
}

} // namespace raw

namespace raw {

// A font of 500-unit glyphs for A, B and C, extent -200..800, not embedded.
inline const std::string kPlain
    = "<< /Type /Font /Subtype /TrueType /BaseFont /Plain /FirstChar 65 /LastChar 67 /Widths [500 500 500] "
      "/FontDescriptor << /Type /FontDescriptor /FontName /Plain /Flags 32 /Ascent 800 /Descent -200 "
      "/FontBBox [0 -200 1000 800] /ItalicAngle 0 /StemV 80 /CapHeight 700 >> >>";

// "ABC" in /F1 at 10 pt, its baseline from 20, 30 mm: its glyphs span
// 20..25.2917 mm across and 29.2944..32.8222 mm up.
inline std::string abc(const std::string &shown = "(ABC)")
{
    return "BT /F1 10 Tf 56.6929 85.0394 Td " + shown + " Tj ET";
}

// A document of pages of 100 x 60 mm, each with /F1 and what it adds.
struct Document {
    Pdf pdf;
    int font;
    std::vector<int> pages;
    std::string count; // the root's /Count; the page count unless set

    Document()
    {
        pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
        pdf.add("<< >>"); // the page tree's root, written by bytes()
        font = pdf.add(kPlain);
    }

    int page(const std::string &content, const std::string &fonts = {}, const std::string &resources = {},
             const std::string &entries = {})
    {
        const int contents = pdf.add(stream("", content));
        pages.push_back(
            pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283.4646 170.0787] /Resources << /Font << /F1 "
                    + ref(font) + " " + fonts + " >> " + resources + " >> /Contents " + ref(contents) + " "
                    + entries + " >>"));
        return pages.back();
    }

    // Forms nested levels deep, each drawing the next copies times; the
    // innermost shows innermost. The outermost's number.
    int forms(int levels, int copies, const std::string &innermost)
    {
        int inner = pdf.add(
            stream("/Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Resources << /Font << /F1 " + ref(font)
                       + " >> >>",
                   innermost));
        std::string draw;
        for (int i = 0; i < copies; ++i)
            draw += "/X Do ";
        for (int level = 1; level < levels; ++level)
            inner = pdf.add(
                stream("/Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Resources << /XObject << /X "
                           + ref(inner) + " >> >>",
                       draw));
        return inner;
    }

    std::string bytes()
    {
        std::string kids;
        for (int page : pages)
            kids += ref(page) + " ";
        pdf.objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count "
            + (count.empty() ? std::to_string(pages.size()) : count) + " >>";
        return pdf.bytes();
    }
};

// A page tree levels deep, one page at the bottom.
inline std::string deepPageTree(int levels)
{
    Pdf pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    for (int level = 0; level < levels; ++level)
        pdf.add("<< /Type /Pages /Kids [" + ref(level + 3) + "] /Count 1 >>");
    pdf.add("<< /Type /Page /MediaBox [0 0 283.4646 170.0787] >>");
    return pdf.bytes();
}

// One page listed times over in the root's /Kids.
inline std::string pageListed(int times)
{
    Pdf pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    kids.reserve(std::size_t(times) * 6);
    for (int i = 0; i < times; ++i)
        kids += "3 0 R ";
    pdf.add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(times) + " >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283.4646 170.0787] >>");
    return pdf.bytes();
}

// A page whose content of a few kilobytes inflates to count spaces, then
// shows "ABC".
inline std::string inflating(std::size_t count)
{
    Document d;
    const int contents = d.pdf.add(stream("/Filter /FlateDecode", deflated("", count, ' ', abc())));
    d.pages.push_back(
        d.pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283.4646 170.0787] /Resources << /Font << /F1 "
                  + ref(d.font) + " >> >> /Contents " + ref(contents) + " >>"));
    return d.bytes();
}

// A page of forms drawing each other copies times over levels levels.
inline std::string formsOfForms(int levels, int copies)
{
    Document d;
    const int outer = d.forms(levels, copies, abc());
    d.page("/X Do", {}, "/XObject << /X " + ref(outer) + " >>");
    return d.bytes();
}

// A page filled with tiling patterns whose cells fill with the next pattern
// copies times over levels levels.
inline std::string patternsOfPatterns(int levels, int copies)
{
    Document d;
    std::string fill;
    for (int i = 0; i < copies; ++i)
        fill += "/Pattern cs /P scn 0 0 10 10 re f ";
    const std::string cell
        = "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10";
    int inner = d.pdf.add(stream(cell + " /Resources << >>", "0 0 10 10 re f"));
    for (int level = 1; level < levels; ++level)
        inner = d.pdf.add(stream(cell + " /Resources << /Pattern << /P " + ref(inner) + " >> >>", fill));
    d.page("/Pattern cs /P scn 0 0 100 100 re f", {}, "/Pattern << /P " + ref(inner) + " >>");
    return d.bytes();
}

// A page whose content opens with one array of count numbers, deflated to
// a few kilobytes, then shows "ABC".
inline std::string arrayOfNumbers(int count)
{
    std::string numbers = "[";
    for (int i = 0; i < count; ++i)
        numbers += "1 ";
    Document d;
    const int contents = d.pdf.add(
        stream("/Filter /FlateDecode", deflated(numbers + "] pop " + abc(), 0, ' ', "")));
    d.pages.push_back(
        d.pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283.4646 170.0787] /Resources << /Font << /F1 "
                  + ref(d.font) + " >> >> /Contents " + ref(contents) + " >>"));
    return d.bytes();
}

} // namespace raw
