#pragma once

// Small PDF files built with qpdf from a description: pages with boxes in
// millimetres, content written as operators, objects written as PDF text.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <string>

namespace fixture {

constexpr double kPointsPerMm = 72.0 / 25.4;

// A length in millimetres as a PDF number in points.
inline std::string pt(double mm)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", mm * kPointsPerMm);
    return buffer;
}

// "x y w h re" for a rectangle given in millimetres.
inline std::string rect(double x, double y, double w, double h)
{
    return pt(x) + " " + pt(y) + " " + pt(w) + " " + pt(h) + " re";
}

struct Page {
    double left = 0; // the MediaBox, in millimetres of user space
    double bottom = 0;
    double width = 100;
    double height = 60;
    int rotate = 0;
    double userUnit = 0; // 0: no /UserUnit
    std::string content;
    std::string resources = "<< >>"; // PDF text; may name objects by their unparse()
};

class Pdf {
public:
    Pdf() { m_pdf.emptyPDF(); }

    QPDF &qpdf() { return m_pdf; }

    QPDFObjectHandle add(const std::string &text)
    {
        return m_pdf.makeIndirectObject(QPDFObjectHandle::parse(&m_pdf, text));
    }

    QPDFObjectHandle addStream(const std::string &dictionary, const std::string &data)
    {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&m_pdf, data);
        QPDFObjectHandle dict = QPDFObjectHandle::parse(&m_pdf, dictionary);
        for (const auto &key : dict.getKeys())
            stream.getDict().replaceKey(key, dict.getKey(key));
        return stream;
    }

    QPDFObjectHandle addPage(const Page &page)
    {
        const std::string box = "[" + pt(page.left) + " " + pt(page.bottom) + " " + pt(page.left + page.width)
            + " " + pt(page.bottom + page.height) + "]";
        std::string text = "<< /Type /Page /MediaBox " + box + " /Resources " + page.resources;
        if (page.rotate)
            text += " /Rotate " + std::to_string(page.rotate);
        if (page.userUnit > 0)
            text += " /UserUnit " + std::to_string(page.userUnit);
        text += " >>";
        QPDFObjectHandle dict = QPDFObjectHandle::parse(&m_pdf, text);
        dict.replaceKey("/Contents", QPDFObjectHandle::newStream(&m_pdf, page.content));
        QPDFObjectHandle object = m_pdf.makeIndirectObject(dict);
        QPDFPageDocumentHelper(m_pdf).addPage(object, false);
        return object;
    }

    void write(const std::string &path)
    {
        QPDFWriter writer(m_pdf, path.c_str());
        writer.setStaticID(true);
        writer.write();
    }

private:
    QPDF m_pdf;
};

} // namespace fixture
