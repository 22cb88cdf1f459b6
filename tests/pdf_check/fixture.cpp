#include "fixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf_check/texts.h"

namespace fixture {

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 1 mm is about 2.8346 points.
constexpr double kPointsPerMm = 72 / 25.4;

// Formats a number for a content stream, where PDF allows no exponent, hence std::fixed. Six
// decimals always leave a dot in the text, so stripping zeros stops there and cannot eat into the
// whole part: 100 becomes "100.000000", then "100.", then "100". A tiny negative value ends as
// "-0" and is returned as "0".
std::string number(double v)
{
    std::ostringstream out;
    out.precision(6);
    out << std::fixed << v;
    std::string s = out.str();
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

// A name as PDF writes it: bytes other than letters and digits as #XX.
std::string pdfName(const std::string &text)
{
    std::string out = "/";
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "#%02X", c);
            out += hex;
        }
    }
    return out;
}

// Builds a literal PDF string. Parentheses delimit such strings and the backslash escapes, so
// these three characters get a backslash in front: a(b becomes (a\(b).
std::string pdfString(const std::string &text)
{
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

// Writes the content and resources of one page, in units of the page.
class Content {
public:
    // A larger user unit needs fewer units for the same length, so the scale is divided by it:
    // about 2.8346 units per mm at userUnit 1, about 1.4173 at 2. Sizes on paper therefore stay as
    // described.
    explicit Content(QPDF &pdf, double userUnit) : m_pdf(pdf), m_scale(kPointsPerMm / userUnit) {}

    void add(const Item &item)
    {
        auto u = [&](double mm) { return number(mm * m_scale); };
        const RectMm &r = item.rect;
        const std::string rect = u(r.left) + " " + u(r.bottom) + " " + u(r.width()) + " " + u(r.height())
            + " re f\n";
        const Cmyk &k = item.cmyk;
        const std::string cmyk = number(k.c) + " " + number(k.m) + " " + number(k.y) + " " + number(k.k);
        switch (item.kind) {
        case Item::Fill:
            m_stream += cmyk + " k " + rect;
            break;
        case Item::RgbFill:
            m_stream += number(item.rgb[0]) + " " + number(item.rgb[1]) + " " + number(item.rgb[2]) + " rg "
                + rect;
            break;
        case Item::Registration:
            m_stream += "/Reg cs 1 scn " + rect;
            break;
        case Item::Text:
            m_stream += "BT " + cmyk + " k /" + (item.embedded ? std::string("F2 ") : std::string("F1 "))
                + number(item.size * m_scale / kPointsPerMm) + " Tf " + u(item.x) + " " + u(item.y) + " Td "
                + pdfString(item.text) + " Tj ET\n";
            break;
        case Item::Spot: {
            const std::string name = "Sp" + std::to_string(m_spots.size() + 1);
            m_stream += "/" + name + " cs 1 scn " + rect;
            m_spots.emplace_back(name,
                                 "[/Separation " + pdfName(item.spotName)
                                     + " /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [" + cmyk
                                     + "] /N 1 >>]");
            break;
        }
        case Item::Image: {
            const std::string name = "Im" + std::to_string(++m_images);
            m_stream += "q " + u(r.width()) + " 0 0 " + u(r.height()) + " " + u(r.left) + " " + u(r.bottom)
                + " cm /" + name + " Do Q\n";
            m_xobjects.replaceKey("/" + name, imageObject(item));
            break;
        }
        }
    }

    void attach(QPDFObjectHandle page)
    {
        page.replaceKey("/Contents", m_pdf.newStream("q\n" + m_stream + "Q\n"));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts());
        QPDFObjectHandle spaces = QPDFObjectHandle::parse("<< /Reg [/Separation /All /DeviceCMYK "
                                                          "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                                                          "/C1 [1 1 1 1] /N 1 >>] >>");
        for (const auto &[name, space] : m_spots)
            spaces.replaceKey("/" + name, QPDFObjectHandle::parse(space));
        resources.replaceKey("/ColorSpace", spaces);
        resources.replaceKey("/XObject", m_xobjects);
        page.replaceKey("/Resources", resources);
    }

private:
    QPDFObjectHandle imageObject(const Item &item)
    {
        if (item.bitmap) {
            // Every bit 0: painted, by the mask's default decode.
            const std::string samples(std::size_t((item.pixelsWide + 7) / 8) * item.pixelsHigh, '\0');
            QPDFObjectHandle mask = m_pdf.newStream(samples);
            QPDFObjectHandle dict = mask.getDict();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(item.pixelsWide));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(item.pixelsHigh));
            dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
            dict.replaceKey("/ImageMask", QPDFObjectHandle::newBool(true));
            return mask;
        }
        const int channels = item.rgbImage ? 3 : 4;
        std::string samples;
        samples.reserve(std::size_t(item.pixelsWide) * item.pixelsHigh * channels);
        const unsigned char cmyk[4] = { 102, 77, 77, 26 }; // kPhoto
        const unsigned char rgb[3] = { 140, 160, 170 };
        for (int i = 0; i < item.pixelsWide * item.pixelsHigh; ++i)
            samples.append(reinterpret_cast<const char *>(item.rgbImage ? rgb : cmyk), channels);
        QPDFObjectHandle image = m_pdf.newStream(samples);
        QPDFObjectHandle dict = image.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(item.pixelsWide));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(item.pixelsHigh));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(item.rgbImage ? "/DeviceRGB" : "/DeviceCMYK"));
        return image;
    }

    // F1 names Helvetica without any font program, so it counts as not embedded. F2 is a Type 3
    // font, whose glyphs are drawn by streams held in the file.
    QPDFObjectHandle fonts()
    {
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1",
                         QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                                 "/Encoding /WinAnsiEncoding >>"));
        // Every code draws one box, as wide as the glyph boxes text() reports.
        std::string differences = "[32", widths = "[";
        // Codes 32 to 126 make 95 entries in both arrays. They must keep in step with /FirstChar
        // and /LastChar in the dictionary below.
        for (int code = 32; code <= 126; ++code) {
            differences += " /box";
            widths += " 600";
        }
        QPDFObjectHandle type3 = QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type3 /FontBBox [0 -200 600 800] "
            "/FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 32 /LastChar 126 /Widths "
            + widths + "] /Encoding << /Type /Encoding /Differences " + differences + "] >> /Resources << >> >>");
        // Glyph procedures are streams, which have to be indirect objects, so they cannot be part
        // of the parsed dictionary text and are added afterwards.
        QPDFObjectHandle procs = QPDFObjectHandle::newDictionary();
        // In thousandths of the font size, the box is 600 wide and reaches from -200 to 800,
        // because the rectangle starts at -200 and is 1000 high. text() computes its rectangle
        // from the same proportions: 0.6, -0.2 and 0.8.
        procs.replaceKey("/box", m_pdf.newStream("600 0 0 -200 600 800 d1 0 -200 600 1000 re f\n"));
        type3.replaceKey("/CharProcs", procs);
        fonts.replaceKey("/F2", m_pdf.makeIndirectObject(type3));
        return fonts;
    }

    QPDF &m_pdf;
    double m_scale; // units per mm
    std::string m_stream;
    QPDFObjectHandle m_xobjects = QPDFObjectHandle::newDictionary();
    int m_images = 0;
    std::vector<std::pair<std::string, std::string>> m_spots; // resource name, colour space
};

// Gives the value written for a box, with a literal taking precedence over the rectangle. Without
// a literal the rectangle must be set, because it is dereferenced unchecked; setBox() makes sure
// of that.
QPDFObjectHandle boxValue(QPDF &pdf, const Box &box, double userUnit)
{
    if (!box.literal.empty())
        return QPDFObjectHandle::parse(box.literal);
    const double s = kPointsPerMm / userUnit;
    const RectMm &r = *box.rect;
    std::vector<double> v { r.left * s, r.bottom * s, r.right * s, r.top * s };
    // Swaps the two corners, so left, bottom, right, top becomes right, top, left, bottom. The
    // area described stays the same.
    if (box.where == Where::Reversed)
        v = { v[2], v[3], v[0], v[1] };
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (double n : v) {
        QPDFObjectHandle item = QPDFObjectHandle::newReal(n, 4);
        array.appendItem(box.where == Where::IndirectNumbers ? pdf.makeIndirectObject(item) : item);
    }
    return box.where == Where::Indirect ? pdf.makeIndirectObject(array) : array;
}

// Writes a box on the page or, for Where::Parent, on the node passed as parent. write() passes the
// root of the page tree there, so such a box is shared by the whole document and a later page with
// the same key replaces it.
void setBox(QPDF &pdf, QPDFObjectHandle page, QPDFObjectHandle parent, const char *key, const Box &box,
            double userUnit)
{
    // A box with neither a rectangle nor a literal leaves its key out, which is how a page without
    // a TrimBox or BleedBox is described.
    if (!box.rect && box.literal.empty())
        return;
    (box.where == Where::Parent ? parent : page).replaceKey(key, boxValue(pdf, box, userUnit));
}

// Rewrites a finished file with the requested damage. The file is read whole into memory and the
// input stream is closed by its own scope before the same path is opened again and truncated.
bool damage(const std::filesystem::path &file, Document::Damage how)
{
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (how == Document::Truncated) {
        // Keeps at most the first 100 bytes; the minimum prevents a shorter file from being
        // padded.
        bytes.resize(std::min<std::size_t>(bytes.size(), 100));
    } else if (how == Document::Xref) {
        // Point the cross-reference offset into the middle of an object.
        const std::size_t at = bytes.rfind("startxref");
        if (at == std::string::npos)
            return false;
        const std::size_t digits = bytes.find_first_of("0123456789", at);
        const std::size_t end = bytes.find_first_not_of("0123456789", digits);
        // Only the digits after the last startxref change, so a tail of "startxref 5321" becomes
        // "startxref 200". Everything before them keeps its bytes and its position.
        bytes.replace(digits, end - digits, "200");
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

// An item of an upright page on the page as displayed: from the MediaBox's
// lower left corner.
RectMm displayed(const RectMm &r, const RectMm &media)
{
    return { r.left - media.left, r.bottom - media.bottom, r.right - media.left, r.top - media.bottom };
}

// The items of the page as displayed, and the displayed page's size.
std::vector<Item> shownItems(const Page &page, const RectMm &media)
{
    // For a turned page the case must fill in Page::shown itself, as no rotation is computed here.
    // A rotation that is a multiple of 360 counts as upright and uses the shifted items.
    if (page.rotate % 360 != 0)
        return page.shown;
    std::vector<Item> items = page.items;
    // Only the rectangle is moved, not a text's x and y. That is enough because inkOf() and
    // contentOf() take positions from the rectangle alone.
    for (Item &item : items)
        item.rect = displayed(item.rect, media);
    return items;
}

RectMm shownPage(const Page &page, const RectMm &media)
{
    // A quarter turn either way swaps the sides, so a 292 × 223 page is shown as 223 × 292. A half
    // turn keeps them.
    const bool turned = page.rotate % 180 != 0;
    return { 0, 0, turned ? media.height() : media.width(), turned ? media.width() : media.height() };
}

// A MediaBox without a rectangle, such as one given only as a literal, counts as 100 × 100 mm
// here, so the described facts still have a page to lie on.
RectMm mediaOf(const Page &page)
{
    return page.media.rect.value_or(RectMm { 0, 0, 100, 100 });
}

} // namespace

Item fill(RectMm rect, Cmyk colour)
{
    Item item;
    item.kind = Item::Fill;
    item.rect = rect;
    item.cmyk = colour;
    return item;
}

Item spot(RectMm rect, std::string name, Cmyk alternate)
{
    Item item;
    item.kind = Item::Spot;
    item.rect = rect;
    item.cmyk = alternate;
    item.spotName = std::move(name);
    return item;
}

Item rgbFill(RectMm rect)
{
    Item item;
    item.kind = Item::RgbFill;
    item.rect = rect;
    item.rgb[0] = 0.2;
    item.rgb[1] = 0.5;
    item.rgb[2] = 0.8;
    return item;
}

Item registration(RectMm rect)
{
    Item item;
    item.kind = Item::Registration;
    item.rect = rect;
    return item;
}

// Derives the glyph rectangle from the baseline start. For 12 points an em is about 4.233 mm, so
// "Headline" at 60, 150 is 0.6 × 4.233 × 8 = 20.32 mm wide and covers 60 to 80.32 across and
// 149.15 to 153.39 up. The length is counted in bytes, which is right for ASCII only.
Item text(double x, double y, double size, std::string text, bool embedded)
{
    Item item;
    item.kind = Item::Text;
    item.x = x;
    item.y = y;
    item.size = size;
    item.cmyk = kBlack;
    item.embedded = embedded;
    const double em = size / kPointsPerMm;
    // Must come before the string is moved into the item, as it needs the length.
    item.rect = { x, y - 0.2 * em, x + 0.6 * em * double(text.size()), y + 0.8 * em };
    item.text = std::move(text);
    return item;
}

Item spot(RectMm rect)
{
    return spot(rect, "Orange", Cmyk { 0, 0.6, 1, 0 });
}

Item bitmap(RectMm rect, int pixelsWide, int pixelsHigh)
{
    Item item = image(rect, pixelsWide, pixelsHigh);
    item.bitmap = true;
    return item;
}

Item image(RectMm rect, int pixelsWide, int pixelsHigh, bool rgb)
{
    Item item;
    item.kind = Item::Image;
    item.rect = rect;
    item.pixelsWide = pixelsWide;
    item.pixelsHigh = pixelsHigh;
    item.rgbImage = rgb;
    return item;
}

bool write(const Document &document, const std::filesystem::path &file, std::string *error)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle root = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
        QPDFObjectHandle parent = root;
        if (document.damage == Document::PageTreeLoop) {
            // The root's one child lists the root among its own children.
            parent = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Kids [] >>"));
            parent.replaceKey("/Parent", root);
            root.getKey("/Kids").appendItem(parent);
        }
        for (const Page &page : document.pages) {
            QPDFObjectHandle dict = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
            dict.replaceKey("/Parent", parent);
            setBox(pdf, dict, root, "/MediaBox", page.media, page.userUnit);
            setBox(pdf, dict, root, "/CropBox", page.crop, page.userUnit);
            setBox(pdf, dict, root, "/BleedBox", page.bleed, page.userUnit);
            setBox(pdf, dict, root, "/TrimBox", page.trim, page.userUnit);
            if (page.rotate)
                dict.replaceKey("/Rotate", QPDFObjectHandle::newInteger(page.rotate));
            if (page.userUnit != 1)
                dict.replaceKey("/UserUnit", QPDFObjectHandle::newReal(page.userUnit, 4));
            Content content(pdf, page.userUnit);
            for (const Item &item : page.items)
                content.add(item);
            content.attach(dict);
            parent.getKey("/Kids").appendItem(dict);
        }
        if (document.damage == Document::PageTreeLoop)
            parent.getKey("/Kids").appendItem(root);
        if (document.signedField) {
            // The field as a signing program leaves it; no real digest is needed
            // for the file to say it is signed.
            QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /FT /Sig /T (Signature1) /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /F 132 "
                "/V << /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached "
                "/ByteRange [0 100 200 300] /Contents <0000> >> >>"));
            pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /SigFlags 3 /Fields [] >>"));
            pdf.getRoot().getKey("/AcroForm").getKey("/Fields").appendItem(field);
        }
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(long(document.pages.size())));
        pdf.getRoot().replaceKey("/Pages", root);

        QPDFWriter writer(pdf, file.c_str());
        writer.setStaticID(true);
        writer.setObjectStreamMode(qpdf_o_disable);
        if (!document.userPassword.empty() || !document.ownerPassword.empty())
            writer.setR6EncryptionParameters(document.userPassword.c_str(), document.ownerPassword.c_str(), true,
                                             true, true, true, true, document.allowModify,
                                             document.allowPrint ? qpdf_r3p_full : qpdf_r3p_none, true);
        writer.write();
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        return false;
    }
    if (document.damage == Document::Xref || document.damage == Document::Truncated)
        return damage(file, document.damage);
    return true;
}

// Gives two marks per corner, one horizontal and one vertical, each centred on a trim edge's line.
// With the trim's left at 10 and top at 282, the page's left at 0 and a gap of 3, the first mark
// runs from 0 to 7 across and from 281.95 to 282.05 up. The margin must be wider than the gap, or
// a mark's edges would cross over.
std::vector<Item> cropMarks(const RectMm &t, const RectMm &page, double gap)
{
    constexpr double half = 0.05; // a 0.1 mm hairline
    return {
        registration({ page.left, t.top - half, t.left - gap, t.top + half }),
        registration({ t.left - half, t.top + gap, t.left + half, page.top }),
        registration({ t.right + gap, t.top - half, page.right, t.top + half }),
        registration({ t.right - half, t.top + gap, t.right + half, page.top }),
        registration({ page.left, t.bottom - half, t.left - gap, t.bottom + half }),
        registration({ t.left - half, page.bottom, t.left + half, t.bottom - gap }),
        registration({ t.right + gap, t.bottom - half, page.right, t.bottom + half }),
        registration({ t.right - half, page.bottom, t.right + half, t.bottom - gap }),
    };
}

// The order of items is relied on elsewhere: artwork first, headline second, crop marks after
// them. verdictCases() replaces items[0] to change the artwork and cuts the list to two to drop
// the marks.
Page conformingPage(const layout_rules::Conditions &c)
{
    const double w = c.widthFigure, h = c.heightFigure;
    const RectMm trim { 10, 10, 10 + w, 10 + h };
    const RectMm media { 0, 0, w + 20, h + 20 };
    Page page;
    page.media.rect = media;
    page.trim.rect = trim;
    page.bleed.rect = RectMm { trim.left - 3, trim.bottom - 3, trim.right + 3, trim.top + 3 };
    if (c.bandsShown) {
        const auto &b = c.bands;
        // The artwork stays 1 mm inside the bands on each side, so it does not touch their edges.
        page.items.push_back(fill({ trim.left + b.left + 1, trim.bottom + b.bottom + 1, trim.right - b.right - 1,
                                    trim.top - b.top - 1 }));
    } else {
        page.items.push_back(fill(*page.bleed.rect));
    }
    page.items.push_back(text(trim.left + 20, trim.top - 30, 12, "Headline", true));
    for (const Item &mark : cropMarks(trim, media, 3))
        page.items.push_back(mark);
    return page;
}

pdf_check::InkMap inkOf(const Page &page, double ppm)
{
    const RectMm media = mediaOf(page);
    const RectMm shown = shownPage(page, media);
    pdf_check::InkMap ink;
    ink.pixelsPerMm = ppm;
    ink.width = int(std::lround(shown.width() * ppm));
    ink.height = int(std::lround(shown.height() * ppm));
    ink.cmyk.assign(std::size_t(ink.width) * ink.height * 4, 0);
    for (const Item &item : shownItems(page, media)) {
        std::uint8_t colour[4] = {};
        const Cmyk k = item.kind == Item::Registration ? Cmyk { 1, 1, 1, 1 }
            : item.kind == Item::Spot                  ? item.cmyk
            : item.kind == Item::RgbFill ? Cmyk { 1 - item.rgb[0], 1 - item.rgb[1], 1 - item.rgb[2], 0 }
            : item.kind == Item::Image   ? (item.bitmap ? kBlack : kPhoto)
                                         : item.cmyk;
        const double values[4] = { k.c, k.m, k.y, k.k };
        for (int i = 0; i < 4; ++i)
            colour[i] = std::uint8_t(std::lround(values[i] * 255));
        const RectMm &r = item.rect;
        // Every pixel the shape covers any part of.
        const int c0 = std::max(0, int(std::floor(r.left * ppm + 1e-9)));
        const int c1 = std::min(ink.width, int(std::ceil(r.right * ppm - 1e-9)));
        const int top = std::max(0, int(std::floor((shown.height() - r.top) * ppm + 1e-9)));
        const int bottom = std::min(ink.height, int(std::ceil((shown.height() - r.bottom) * ppm - 1e-9)));
        for (int y = top; y < bottom; ++y)
            for (int x = c0; x < c1; ++x)
                std::copy(colour, colour + 4, &ink.cmyk[(std::size_t(y) * ink.width + x) * 4]);
    }
    return ink;
}

pdf_check::PageContent contentOf(const Page &page)
{
    const RectMm media = mediaOf(page);
    pdf_check::PageContent content;
    bool helvetica = false;
    for (const Item &item : shownItems(page, media)) {
        const RectMm &r = item.rect;
        if (item.kind == Item::Text) {
            content.text.push_back({ r, item.text });
            helvetica = helvetica || !item.embedded;
        } else if (item.kind == Item::Image) {
            const double ppiX = item.pixelsWide / (item.rect.width() / 25.4);
            const double ppiY = item.pixelsHigh / (item.rect.height() / 25.4);
            pdf_check::ImageUse use { r, ppiX, ppiY };
            use.mask = item.bitmap;
            use.bits = item.bitmap ? 1 : 8;
            use.pixelsWide = item.pixelsWide;
            use.pixelsHigh = item.pixelsHigh;
            content.images.push_back(use);
            if (item.rgbImage)
                content.rgbUses.push_back({ pdf_check::ObjectKind::Image, r });
        } else if (item.kind == Item::Spot) {
            if (std::find(content.spotColours.begin(), content.spotColours.end(), item.spotName)
                == content.spotColours.end())
                content.spotColours.push_back(item.spotName);
        } else if (item.kind == Item::RgbFill) {
            content.rgbUses.push_back({ pdf_check::ObjectKind::Fill, std::nullopt });
        }
    }
    if (helvetica)
        content.fontsNotEmbedded.push_back("Helvetica");
    return content;
}

// Both callbacks capture the document by value, so the options remain usable after the caller's
// document is gone. They ignore the file path, the atomic flag and the error argument, and always
// return true.
pdf_check::CheckOptions describedSources(const Document &document)
{
    pdf_check::CheckOptions options;
    options.ink = [document](const std::filesystem::path &, int pageCount, const pdf_check::RenderOptions &render,
                             const pdf_check::InkCallback &onPage, const std::atomic<bool> *,
                             pdf_check::RenderError *) {
        // Stops at whichever is smaller, the page count asked for or the pages described. Pages
        // are reported from 1 although the vector is indexed from 0.
        for (int i = 0; i < pageCount && i < int(document.pages.size()); ++i)
            onPage(i + 1, inkOf(document.pages[std::size_t(i)], render.pixelsPerMm));
        return true;
    };
    options.content = [document](const std::filesystem::path &, int pageCount, const pdf_check::RenderOptions &,
                                 std::vector<pdf_check::PageContent> *pages, const std::atomic<bool> *,
                                 pdf_check::RenderError *) {
        pages->clear();
        for (int i = 0; i < pageCount && i < int(document.pages.size()); ++i)
            pages->push_back(contentOf(document.pages[std::size_t(i)]));
        return true;
    };
    return options;
}

Page conforming(const layout_rules::Selection &s)
{
    return conformingPage(layout_rules::conditionsOf(s));
}

Document one(Page page)
{
    Document d;
    d.pages = { std::move(page) };
    return d;
}

// The magazine page of a stapled selection laid out in user space on its
// side and turned upright by /Rotate 90.
Page onItsSide()
{
    Page page;
    page.rotate = 90;
    page.media.rect = RectMm { 0, 0, 292, 223 };
    page.trim.rect = RectMm { 10, 10, 282, 213 };
    page.bleed.rect = RectMm { 7, 7, 285, 216 };
    page.items = { fill(*page.bleed.rect), text(60, 150, 12, "Headline", true) };
    for (const Item &mark : cropMarks(*page.trim.rect, *page.media.rect, 3))
        page.items.push_back(mark);
    // Upright: 223 × 292 mm, the trim 10 mm in, the headline's glyphs (60 to
    // 80.3 mm along the side, 149.2 to 153.4 across) now running down the page.
    Item headline = text(0, 0, 12, "Headline", true);
    // With /Rotate 90 a point x, y on this 292 mm wide page is shown at y, 292 - x. The glyphs at
    // x 60 to 80.32 and y 149.15 to 153.39 therefore land at 149.15 to 153.39 across and 211.68 to
    // 232 up. The fill and marks below follow the same rule.
    headline.rect = { 149.15, 211.68, 153.39, 232 };
    page.shown = { fill({ 7, 7, 216, 285 }), headline };
    for (const Item &mark : cropMarks({ 10, 10, 213, 282 }, { 0, 0, 223, 292 }, 3))
        page.shown.push_back(mark);
    return page;
}

namespace {

using layout_rules::Binding;
using layout_rules::MagazineType;
using layout_rules::Selection;

// The UniSet-70 840 А3 page as the house's template lays it out: the width
// figure with both bands beside it, the artwork in the printable field.
Page houseA3(const std::vector<Item> &more)
{
    // Only the page object is taken from the conforming page; the three boxes and all items are
    // replaced, so there is no headline. The trim is 289 × 420 mm and the artwork lies 10 mm
    // inside it on every side, 269 × 400 mm. The extra items come last and so paint over the rest.
    Page p = conforming({ 0, 0, 2 });
    p.trim.rect = RectMm { 10, 10, 299, 430 };
    p.media.rect = RectMm { 0, 0, 309, 440 };
    p.bleed.rect = RectMm { 7, 7, 302, 433 };
    p.items = { fill({ 20, 20, 289, 420 }) };
    for (const Item &mark : cropMarks(*p.trim.rect, *p.media.rect, 3))
        p.items.push_back(mark);
    p.items.insert(p.items.end(), more.begin(), more.end());
    return p;
}

} // namespace

// In a verdict string the position is the rule number: in "PPPPANPPNP" rule 5 is advice, rules 6
// and 9 do not apply and the others pass. A case meant to break one rule normally differs from its
// selection's conforming string in that letter, so a change to conformingPage() can affect many
// rows at once.
std::vector<Case> verdictCases()
{
    std::vector<Case> cases;

    // Newspapers: the trim size is advice, no bleed or safe-text rule.
    // The magazine without pin holes has no bands; with them, it is
    // judged as a newspaper page is, apart from its trim size.
    // The conforming А2 trim is the figures, the one the house proposes; on
    // А3 the figures are the printable field, and the trim is agreed.
    const std::string newspaper = "PPPPANPPNP", houseNewspaper = "PPPPPNPPNP", magazine = "PPPPPPNPPP",
                      pinHoles = "PPPPPNPPNP";
    // clang-format off
    const struct { const char *name; Selection selection; std::string verdicts; } every[] = {
        { "UniSet-70 840 А2", { 0, 0, 1 }, houseNewspaper }, { "UniSet-70 800 А2", { 0, 1, 1 }, houseNewspaper },
        { "UniSet-70 700 А2", { 0, 2, 1 }, houseNewspaper }, { "UniSet-70 840 А3", { 0, 0, 2 }, newspaper },
        { "UniSet-70 800 А3", { 0, 1, 2 }, newspaper }, { "UniSet-70 700 А3", { 0, 2, 2 }, newspaper },
        { "RondoSet-170 А2", { 1, 0, 1 }, houseNewspaper },  { "RondoSet-170 А3", { 1, 0, 2 }, newspaper },
        { "А4 без графеек, скрепка", stapled, magazine },
        { "А4 без графеек, клей", glued, magazine },
        { "А4 с графейками, скрепка", withHoles, pinHoles },
        { "А4 с графейками, клей", { 0, 0, 3, MagazineType::WithPinHoles, Binding::Glue }, pinHoles },
    };
    // clang-format on
    for (const auto &row : every)
        cases.push_back({ std::string("conforming ") + row.name, one(conforming(row.selection)), row.selection,
                          row.verdicts, "" });

    const Selection a2 { 0, 0, 1 }, a3 { 0, 0, 2 }, rondoA3 { 1, 0, 2 }, a2on700 { 0, 2, 1 };
    Document noPrint = one(conforming(stapled));
    // The password is needed for the ban on printing to be written at all, and it also brings the
    // note expected below.
    noPrint.ownerPassword = "owner";
    noPrint.allowPrint = false;
    // clang-format off
    cases.push_back({ "1: printing forbidden", noPrint, stapled, "FPPPPPNPPP", "паролем на изменение" });
    // Without a TrimBox the page itself is the trim: no margin, no
    // bleed past it, ink all over it; the marks give the trim they mark.
    cases.push_back({ "2: no TrimBox", changed(stapled, [](Page &p) { p.trim = {}; }), stapled, "PFFFFFNFPP", "" });
    // TrimBox is not among the attributes a page inherits from its parent node, so rule 2 is
    // expected to fail. MediaBox is inheritable, and the matching case further down passes.
    cases.push_back({ "2: TrimBox on the parent node", changed(stapled, [](Page &p) { p.trim.where = Where::Parent; }), stapled, "PFPPPPNPPP", "" });
    // The trim starts at 10, so moving the MediaBox's left edge to 2 leaves 8 mm.
    cases.push_back({ "3: 8 mm of margin on the left", changed(stapled, [](Page &p) { p.media.rect->left = 2; }), stapled, "PPFPPPNPPP", "" });
    cases.push_back({ "4: BleedBox past the MediaBox", changed(a3, [](Page &p) { p.bleed.rect = RectMm { -2, -2, 291, 442 }; }), a3, "PPPFANPPNP", "" });
    cases.push_back({ "5: glued size on a stapled magazine", one(conforming(glued)), stapled, "PPPPFPNPPP", "" });
    cases.push_back({ "6: artwork ends at the trim", changed(stapled, [](Page &p) { p.items[0] = fill(*p.trim.rect); }), stapled, "PPPPPFNPPP", "" });
    cases.push_back({ "6: no BleedBox", changed(stapled, [](Page &p) { p.bleed = {}; }), stapled, "PPPPPFNPPP", "" });
    // With the trim's left edge at 10, the logo lies 2 to 6 mm inside it.
    cases.push_back({ "7: logo in the left band", changed(a2, [](Page &p) { p.items.push_back(fill({ 12, 300, 16, 310 })); }), a2, "PPPPPNFPNP", "" });
    cases.push_back({ "8: printed 271 wide on А3", changed(a3, [](Page &p) {
            p.trim.rect = RectMm { 10, 10, 301, 430 };
            p.media.rect = RectMm { 0, 0, 311, 440 };
            p.bleed.rect = RectMm { 7, 7, 304, 433 };
            p.items = { fill({ 20, 20, 291, 420 }) };
            for (const Item &mark : cropMarks(*p.trim.rect, *p.media.rect, 3))
                p.items.push_back(mark);
        }), a3, "PPPPANPFNP", "" });
    // Works back from the glyph top to the baseline: the trim's top is at 282, the glyphs should
    // end at 279, and 0.8 of a 10 point em is about 2.82 mm, so the baseline is near 276.18.
    cases.push_back({ "9: headline 3 mm below the top trim", changed(stapled, [](Page &p) { p.items.push_back(text(40, 282 - 3 - 0.8 * 10 / kPointsPerMm, 10, "Top", true)); }), stapled, "PPPPPPNPFP", "" });
    // Keeps the artwork and the headline, the first two items, and drops all the marks.
    cases.push_back({ "10: no crop marks", changed(rondoA3, [](Page &p) { p.items.resize(2); }), rondoA3, "PPPPANPPNF", "" });
    cases.push_back({ "10: marks 0.5 mm from the trim", changed(a2on700, [](Page &p) {
            p.items.resize(2);
            for (const Item &mark : cropMarks(*p.trim.rect, *p.media.rect, 0.5))
                p.items.push_back(mark);
        }), a2on700, "PPPPPNPPNF", "" });
    // clang-format on

    Document repaired = one(conforming(stapled));
    repaired.damage = Document::Xref;
    Document owner = one(conforming(withHoles));
    owner.ownerPassword = "owner";
    // clang-format off
    cases.push_back({ "repaired cross-reference", repaired, stapled, magazine, "восстановлен" });
    cases.push_back({ "owner password only", owner, withHoles, pinHoles, "паролем на изменение" });
    cases.push_back({ "reversed TrimBox", changed(a3, [](Page &p) { p.trim.where = Where::Reversed; }), a3, newspaper, "TrimBox задан с переставленными углами" });
    cases.push_back({ "indirect MediaBox", changed(a3, [](Page &p) { p.media.where = Where::Indirect; }), a3, newspaper, "MediaBox задан косвенным объектом" });
    cases.push_back({ "indirect numbers in the BleedBox", changed(stapled, [](Page &p) { p.bleed.where = Where::IndirectNumbers; }), stapled, magazine, "BleedBox задан косвенным объектом" });
    cases.push_back({ "MediaBox on the parent node", changed(a3, [](Page &p) { p.media.where = Where::Parent; }), a3, newspaper, "" });
    // The boxes and the content are both divided by the user unit, so the page has the same
    // millimetres as before and only the note is new.
    cases.push_back({ "UserUnit 2", changed(stapled, [](Page &p) { p.userUnit = 2; }), stapled, magazine, "UserUnit" });
    cases.push_back({ "on its side, turned by /Rotate 90", one(onItsSide()), stapled, magazine, "" });
    cases.push_back({ "5: the house's own А3 trim", one(houseA3({})), a3, houseNewspaper, "" });
    cases.push_back({ "7: logo in the band of the house's А3 trim", one(houseA3({ fill({ 12, 300, 16, 310 }) })), a3, "PPPPPNFPNP", "" });
    // This case and the next pin down the tolerance on the 3 mm bleed: 0.02 mm short passes, 0.06
    // mm short fails. Only the box changes; the artwork was laid out from the original bleed and
    // still reaches 285.
    cases.push_back({ "6: BleedBox 2.98 mm past the trim", changed(stapled, [](Page &p) { p.bleed.rect->top = 282 + 2.98; }), stapled, magazine, "" });
    cases.push_back({ "6: BleedBox 2.94 mm past the trim", changed(stapled, [](Page &p) { p.bleed.rect->top = 282 + 2.94; }), stapled, "PPPPPFNPPP", "" });
    // clang-format on
    return cases;
}

namespace {

// The marks of LaTeX's crop package, as its cam style draws them: at each
// trim corner a 25 pt line on each trim line, 5 pt off the corner, 0.4 pt thick.
std::vector<Item> camMarks(const RectMm &t)
{
    const double gap = 5 * 25.4 / 72, end = 30 * 25.4 / 72, half = 0.2 * 25.4 / 72;
    std::vector<Item> marks;
    for (const double y : { t.bottom, t.top }) {
        marks.push_back(fill({ t.left - end, y - half, t.left - gap, y + half }, kBlack));
        marks.push_back(fill({ t.right + gap, y - half, t.right + end, y + half }, kBlack));
    }
    for (const double x : { t.left, t.right }) {
        marks.push_back(fill({ x - half, t.bottom - end, x + half, t.bottom - gap }, kBlack));
        marks.push_back(fill({ x - half, t.top + gap, x + half, t.top + end }, kBlack));
    }
    return marks;
}

// Its frame style: the trim's outline in the same lines.
std::vector<Item> frameMarks(const RectMm &t)
{
    const double half = 0.2 * 25.4 / 72;
    return { fill({ t.left - half, t.top - half, t.right + half, t.top + half }, kBlack),
             fill({ t.left - half, t.bottom - half, t.right + half, t.bottom + half }, kBlack),
             fill({ t.left - half, t.bottom - half, t.left + half, t.top + half }, kBlack),
             fill({ t.right - half, t.bottom - half, t.right + half, t.top + half }, kBlack) };
}

} // namespace

std::vector<FixCase> fixCases()
{
    using S = std::vector<std::string>;
    const RectMm trim { 10, 10, 213, 282 }, atTrim { 0, 0, 203, 272 };
    const std::string pass = "PPPPPPNPPP", bleedFails = "PPPPPFNPPP";
    auto stapledWith = [](auto change) {
        Page p = conforming(stapled);
        change(p);
        return one(p);
    };
    auto exported = [&](RectMm artwork) {
        Page p;
        p.media.rect = atTrim;
        p.items = { fill(artwork), text(30, 200, 12, "Headline", true) };
        return p;
    };
    // A LaTeX page: the paper 20 mm past the trim, no TrimBox, the text block
    // 20 mm inside it.
    auto latex = [](std::vector<Item> marks) {
        Page p;
        p.media.rect = RectMm { 0, 0, 243, 312 };
        p.items = { fill({ 40, 40, 203, 272 }), text(50, 250, 12, "Chapter", true) };
        p.items.insert(p.items.end(), marks.begin(), marks.end());
        return one(p);
    };
    const RectMm latexTrim { 20, 20, 223, 292 };
    Document signedFile = stapledWith([](Page &p) { p.items.resize(2); });
    signedFile.signedField = true;
    Document locked = stapledWith([](Page &p) { p.items.resize(2); });
    locked.ownerPassword = "owner";
    locked.allowModify = false;
    Page letter;
    letter.media.rect = RectMm { 0, 0, 210, 297 };
    letter.items = { text(25, 260, 11, "Dear customer,"), text(25, 250, 11, "the invoice is enclosed.") };
    // clang-format off
    std::vector<FixCase> cases = {
        { "no TrimBox, marks", stapledWith([](Page &p) { p.trim = {}; }), stapled, false, false, trim,
          S { "trim-from-marks" }, S {}, "", pass },
        { "no crop marks", stapledWith([](Page &p) { p.items.resize(2); }), stapled, false, false, trim,
          S { "marks-added" }, S {}, "", pass },
        { "no BleedBox", stapledWith([](Page &p) { p.bleed = {}; }), stapled, false, false, trim,
          S { "bleed-box-set" }, S {}, "", pass },
        { "turned by /Rotate, no TrimBox", [] { Page p = onItsSide(); p.trim = {}; return one(p); }(), stapled, false, false, trim,
          S { "trim-from-marks" }, S {}, "", pass },
        { "8 mm of margin on the left", stapledWith([](Page &p) { p.media.rect->left = 2; }), stapled, false, false,
          RectMm { 8, 10, 211, 282 }, S { "page-resized-clipped" }, S {}, "", pass },
        { "exported at the trim", one(exported(atTrim)), stapled, false, false, atTrim,
          S { "trim-from-page", "page-resized-clipped", "marks-added" }, S { "bleed-box-not-set" }, "", bleedFails },
        { "exported at the trim, mirrored", one(exported(atTrim)), stapled, true, false, atTrim,
          S { "trim-from-page", "page-resized-clipped", "mirrored-bleed", "bleed-box-set", "marks-added" }, S {}, "", pass },
        // A drawing of some size, for a copy that stored it again to show.
        { "artwork ends at the trim, mirrored", stapledWith([&](Page &p) {
              p.items[0] = fill(trim);
              unsigned seed = 1;
              auto next = [&seed](double range) {
                  seed = seed * 1103515245u + 12345u;
                  return (seed >> 8) % 100000 / 100000.0 * range;
              };
              for (int i = 0; i < 600; ++i) {
                  const double x = 20 + next(170), y = 20 + next(240);
                  p.items.push_back(fill({ x, y, x + 0.5 + next(3), y + 0.5 + next(3) }, kBlack));
              }
          }), stapled, true, false, trim, S { "mirrored-bleed" }, S {}, "", pass },
        // The page 16 mm past the trim, its marks from 9 mm to the edge: the
        // page cut to the trim plus 10 mm would cut them to 1 mm.
        { "marks the smaller page would cut", [] {
              Page p;
              p.media.rect = RectMm { 0, 0, 235, 304 };
              p.trim.rect = RectMm { 16, 16, 219, 288 };
              p.bleed.rect = RectMm { 13, 13, 222, 291 };
              p.items = { fill(*p.bleed.rect), text(40, 250, 12, "Headline", true) };
              for (const Item &mark : cropMarks(*p.trim.rect, *p.media.rect, 9))
                  p.items.push_back(mark);
              return one(p);
          }(), stapled, false, false, RectMm { 16, 16, 219, 288 }, S { "page-resized", "marks-added" }, S {}, "", pass },
        // A photo cover exported at the trim, the photo 8 mm past its edge.
        { "artwork past the page edge", one(exported({ -8, -8, 211, 280 })), stapled, false, false, atTrim,
          S { "trim-from-page", "page-resized-clipped", "bleed-box-set", "marks-added" }, S {}, "", pass },
        { "artwork 3 mm past the page edge", one(exported({ -3, -3, 206, 275 })), stapled, false, false, atTrim,
          S { "trim-from-page", "page-resized-clipped", "bleed-box-set", "marks-added" }, S {}, "", pass },
        // pdfTeX's pdfx default TrimBox on a page that is the trim.
        { "a producer's default TrimBox", [&] {
              Page p = exported({ -3, -3, 206, 275 });
              p.trim.rect = RectMm { 8.8, 7.05, 194.2, 264.95 };
              return one(p);
          }(), stapled, false, false, atTrim,
          S { "trim-replaced", "page-resized-clipped", "bleed-box-set", "marks-added" }, S {}, "", pass },
        { "crop package, cam marks", latex(camMarks(latexTrim)), stapled, false, false, latexTrim,
          S { "trim-from-marks", "page-resized", "bleed-box-set" }, S {}, "", pass },
        // The outline on the trim line is ink at it that runs on 0.07 mm.
        { "crop package, frame", latex(frameMarks(latexTrim)), stapled, false, false, latexTrim,
          S { "trim-from-marks", "page-resized" }, S { "bleed-box-not-set" }, "", bleedFails },
        // 0.5 mm of ink at the trim, apart from the artwork: mirrored, still
        // 0.5 mm past it.
        { "a sliver at the trim, mirrored", stapledWith([](Page &p) {
              p.items[0] = fill({ 12, 12, 211, 280 });
              p.items.push_back(fill({ 10, 100, 10.5, 140 }, kBlack));
          }), stapled, true, false, trim, S { "mirrored-bleed" }, S {}, "", bleedFails },
        { "signed", signedFile, stapled, false, false, RectMm {}, S { "marks-added" }, S {},
          pdf_check::texts::signedFile, "" },
        { "signed, forced", signedFile, stapled, false, true, trim, S { "marks-added", "signature-overridden" }, S {}, "", pass },
        { "changes forbidden", locked, stapled, false, false, RectMm {}, S { "marks-added" }, S {},
          pdf_check::texts::lockedFile, "" },
        { "changes forbidden, forced", locked, stapled, false, true, trim, S { "marks-added", "permissions-overridden" }, S {}, "", pass },
        { "an office letter", one(letter), stapled, false, false, RectMm {}, S {},
          S { "trim-unknown", "page-not-resized" },
          pdf_check::texts::fill(pdf_check::texts::onlyInLayout, { "«Обрезной формат задан», «Размер PDF-файла», «Обрезной формат», «Вылет за линию реза», «Метки реза»" }), "" },
    };
    // clang-format on
    return cases;
}

// Entries that are not of Kind::Rule are skipped, so the letters line up with the verdict strings
// of the cases. The order is that of report.rules.
QString verdictLetters(const pdf_check::Report &report)
{
    QString out;
    for (const pdf_check::RuleResult &r : report.rules) {
        if (r.kind != pdf_check::Kind::Rule)
            continue;
        switch (r.verdict) {
        case pdf_check::Verdict::Passed:
            out += 'P';
            break;
        case pdf_check::Verdict::Failed:
            out += 'F';
            break;
        case pdf_check::Verdict::NotApplicable:
            out += 'N';
            break;
        case pdf_check::Verdict::Advice:
            out += 'A';
            break;
        case pdf_check::Verdict::Info:
            out += 'I';
            break;
        case pdf_check::Verdict::NotJudged:
            out += 'J';
            break;
        }
    }
    return out;
}

} // namespace fixture
