#pragma once

// The benchmarks' generated publications: each page half CMYK photograph at
// 200 ppi and half text columns of 9 pt Helvetica, the trim 10 mm inside
// the page, written by qpdf once into a folder.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/photo_jpeg.h"
#include "layout_rules/conditions.h"

namespace bench_publication {

namespace fs = std::filesystem;

inline constexpr double kPtPerMm = 72.0 / 25.4;
inline constexpr double kPhotoPpi = 200;
inline constexpr double kMargin = 10;

struct Publication {
    const char *name;
    double trimWidth;
    double trimHeight;
    int pages;
    layout_rules::Selection selection;
};
inline const Publication kNewspaper { "newspaper", 420, 578, 24, { 0, 0, 1 } };
inline const Publication kMagazine { "magazine",
                                     203,
                                     272,
                                     16,
                                     { 0, 0, 3, layout_rules::MagazineType::WithoutPinHoles,
                                       layout_rules::Binding::Staple } };

inline std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

// Text columns of 9 pt lines on 11 pt over the lower half of the trim.
inline std::string textColumns(const Publication &p)
{
    const char *words[] = { "printing", "newsprint", "roll",  "press", "margin",
                            "bleed",    "trim",      "plate", "ink",   "column" };
    const int columns = std::max(1, int(p.trimWidth / 65));
    const double columnWidth = (p.trimWidth - 10) / columns;
    const int charsPerLine = int(columnWidth * kPtPerMm / 4.6);
    const int lines = int((p.trimHeight / 2 - 10) * kPtPerMm / 11);
    std::string s = "0 0 0 1 k BT /F1 9 Tf 11 TL ";
    std::uint32_t n = 7;
    for (int c = 0; c < columns; ++c) {
        s += "1 0 0 1 " + num((kMargin + 5 + c * columnWidth) * kPtPerMm) + " "
            + num((kMargin + p.trimHeight / 2 - 8) * kPtPerMm) + " Tm ";
        for (int l = 0; l < lines; ++l) {
            std::string line;
            while (int(line.size()) < charsPerLine) {
                n = n * 1103515245u + 12345u;
                line += words[(n >> 16) % 10];
                line += ' ';
            }
            s += "(" + line + ") Tj T* ";
        }
    }
    return s + "ET ";
}

inline fs::path makePublication(const Publication &p, const fs::path &folder)
{
    const fs::path path = folder / (std::string(p.name) + ".pdf");
    if (fs::exists(path))
        return path;
    QPDF pdf;
    pdf.emptyPDF();
    const int photoWidth = int(std::lround(p.trimWidth / 25.4 * kPhotoPpi));
    const int photoHeight = int(std::lround(p.trimHeight / 2 / 25.4 * kPhotoPpi));
    std::vector<QPDFObjectHandle> photos;
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
        image.replaceStreamData(bench_photo::photoJpeg(photoWidth, photoHeight, i),
                                QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
        QPDFObjectHandle dict = image.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(photoWidth));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(photoHeight));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceCMYK"));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        photos.push_back(image);
    }
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    const std::string text = textColumns(p);
    const double w = (p.trimWidth + 2 * kMargin) * kPtPerMm, h = (p.trimHeight + 2 * kMargin) * kPtPerMm;
    for (int n = 0; n < p.pages; ++n) {
        const std::string photo = "q " + num(p.trimWidth * kPtPerMm) + " 0 0 " + num(p.trimHeight / 2 * kPtPerMm)
            + " " + num(kMargin * kPtPerMm) + " " + num((kMargin + p.trimHeight / 2) * kPtPerMm)
            + " cm /Photo Do Q ";
        QPDFObjectHandle page = QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 " + num(w) + " " + num(h) + "] /TrimBox [" + num(kMargin * kPtPerMm)
            + " " + num(kMargin * kPtPerMm) + " " + num(w - kMargin * kPtPerMm) + " " + num(h - kMargin * kPtPerMm)
            + "] >>");
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> /XObject << >> >>");
        resources.getKey("/Font").replaceKey("/F1", font);
        resources.getKey("/XObject").replaceKey("/Photo", photos[std::size_t(n % 4)]);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, photo + text));
        QPDFPageDocumentHelper(pdf).addPage(pdf.makeIndirectObject(page), false);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.setCompressStreams(true);
    writer.write();
    return path;
}

} // namespace bench_publication
