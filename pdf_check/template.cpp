/*
 * Builds the template PDF in memory. templateBoxes places the page boxes from the margins and the
 * trim, and guideZones cuts the marked zones out of the trim. Two separate Content streams then
 * draw them: the crop marks become the page's own content, the guides the appearance of an
 * annotation. Geometry stays in millimetres from the media box's lower left corner until
 * Content::mm and boxArray turn it into points. templatePdf joins the parts with qpdf and returns
 * the written bytes.
 */
#include "pdf_check/template.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

using layout_rules::bleedMm;
using layout_rules::Conditions;
using layout_rules::PinHoleStrip;
using layout_rules::safeTextMm;

namespace pdf_check {

namespace {

// PDF's default unit is 1/72 inch and an inch is 25.4 mm, so 210 mm becomes 595.276 points.
constexpr double pointsPerMm = 72.0 / 25.4;
constexpr double cropMarkWidthPt = 0.5;
constexpr double holeDiameterMm = 2;
constexpr double holePitchMm = 15;

struct Cmyk {
    double c, m, y, k;
};
// The schematic's hues, as process colours: the guides must not bring RGB
// into a file meant for print.
constexpr Cmyk BandGreen { 0.25, 0, 0.25, 0 };
constexpr Cmyk StripGreen { 0.4, 0, 0.4, 0 };
constexpr Cmyk HoleGreen { 0.7, 0, 0.7, 0.2 };
constexpr Cmyk SafeTextPink { 0, 0.25, 0.25, 0 };

// Content streams are written with a fixed decimal point, whatever the
// locale the program runs in.
class Content {
public:
    Content &num(double value)
    {
        // Without this, -0.0004 would be rounded to "-0.000" and trimmed to "-0".
        if (std::abs(value) < 0.0005)
            value = 0; // no "-0"
        // Room for a sign, 27 integer digits, the point and three decimals, far beyond any page
        // coordinate.
        char buffer[32];
        char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
        // Precision 3 guarantees a point, so the loop stops there at the latest: "2.500" becomes
        // "2.5", and "100.000" becomes "100." and then "100", not "1".
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
        m_text.append(buffer, end);
        // The space parts this operand from the next one or from the operator, so op() adds none
        // in front.
        m_text += ' ';
        return *this;
    }
    Content &mm(double value) { return num(value * pointsPerMm); }
    Content &op(const char *op)
    {
        m_text += op;
        m_text += '\n';
        return *this;
    }
    Content &fill(Cmyk colour) { return num(colour.c).num(colour.m).num(colour.y).num(colour.k).op("k"); }
    // The "re" operator wants a corner with width and height, not the opposite corner.
    Content &rect(const RectMm &r) { return mm(r.left).mm(r.bottom).mm(r.width()).mm(r.height()).op("re"); }
    // A circle from four Bézier quarters.
    Content &circle(double cx, double cy, double r)
    {
        // The control points' distance for a quarter circle, about 4/3 · (√2 − 1). The path runs
        // counterclockwise from the rightmost point back to it, so a fill needs no closing
        // operator. It paints nothing itself, which lets many circles share one "f".
        constexpr double kappa = 0.5523;
        const double k = r * kappa;
        mm(cx + r).mm(cy).op("m");
        mm(cx + r).mm(cy + k).mm(cx + k).mm(cy + r).mm(cx).mm(cy + r).op("c");
        mm(cx - k).mm(cy + r).mm(cx - r).mm(cy + k).mm(cx - r).mm(cy).op("c");
        mm(cx - r).mm(cy - k).mm(cx - k).mm(cy - r).mm(cx).mm(cy - r).op("c");
        mm(cx + k).mm(cy - r).mm(cx + r).mm(cy - k).mm(cx + r).mm(cy).op("c");
        return *this;
    }
    Content &line(double x1, double y1, double x2, double y2)
    {
        return mm(x1).mm(y1).op("m").mm(x2).mm(y2).op("l");
    }
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

// Moves each edge inward by its own amount; negative amounts grow the rectangle, as the bleed box
// does. The arguments come as left, right, top, bottom, while RectMm is filled as left, bottom,
// right, top.
RectMm inset(const RectMm &r, double left, double right, double top, double bottom)
{
    return { r.left + left, r.bottom + bottom, r.right - right, r.top - top };
}

// Later fills cover earlier ones, so the strip has to follow the bands it lies on, and the holes
// the strip.
void drawGuides(Content &c, const GuideZones &zones)
{
    // Unprintable bands
    if (!zones.bands.empty()) {
        c.fill(BandGreen);
        for (const RectMm &band : zones.bands)
            c.rect(band);
        c.op("f");
    }
    // Pin holes, along the middle of their strip
    if (const auto &strip = zones.pinHoleStrip) {
        c.fill(StripGreen).rect(*strip).op("f");
        c.fill(HoleGreen);
        // The strip's longer side gives the direction of the row of holes.
        const bool vertical = strip->height() > strip->width();
        const double length = vertical ? strip->height() : strip->width();
        // Rounding down keeps the real pitch at 15 mm or more: a strip of 400 mm gets 26 holes,
        // 15.38 mm apart. One shorter than 15 mm still gets a single hole, at its middle.
        const int holes = std::max(1, int(length / holePitchMm));
        const double pitch = length / holes;
        for (int i = 0; i < holes; ++i) {
            // Half a pitch is left free at each end, which centres the row in the strip.
            const double along = (i + 0.5) * pitch;
            const double cx = vertical ? (strip->left + strip->right) / 2 : strip->left + along;
            const double cy = vertical ? strip->bottom + along : (strip->bottom + strip->top) / 2;
            c.circle(cx, cy, holeDiameterMm / 2);
        }
        c.op("f");
    }
    // Safe-text zone: the ring between the trim line and its inner edge
    if (zones.safeText) {
        c.fill(SafeTextPink);
        const RectMm &inner = zones.safeTextInner;
        // Growing the inner edge by the same distance gives the trim line back, so the trim need
        // not be passed in.
        c.rect({ inner.left - safeTextMm, inner.bottom - safeTextMm, inner.right + safeTextMm,
                 inner.top + safeTextMm });
        c.rect(inner);
        // The even-odd rule leaves the inner rectangle bare, since it lies inside both outlines; a
        // plain "f" could paint over the whole page.
        c.op("f*");
    }
}

// Appends the path alone; colour, width and the stroke are the caller's. A mark's length is the
// margin less the gap: with a 10 mm margin it is 7 mm long, so a margin has to exceed
// cropMarkGapMm for a mark to show outside the trim.
void drawCropMarks(Content &c, const TemplateBoxes &boxes)
{
    const RectMm &t = boxes.trim;
    const RectMm &m = boxes.media;
    const double g = cropMarkGapMm;
    // Each corner: one mark on the vertical trim line's extension, one on
    // the horizontal one, from the gap outside the trim to the page edge.
    c.line(t.left, t.top + g, t.left, m.top).line(t.left - g, t.top, m.left, t.top);
    c.line(t.right, t.top + g, t.right, m.top).line(t.right + g, t.top, m.right, t.top);
    c.line(t.left, t.bottom - g, t.left, m.bottom).line(t.left - g, t.bottom, m.left, t.bottom);
    c.line(t.right, t.bottom - g, t.right, m.bottom).line(t.right + g, t.bottom, m.right, t.bottom);
}

// left, bottom, right, top is the order of a PDF rectangle. Three decimals match what Content::num
// writes, so boxes and drawing agree.
QPDFObjectHandle boxArray(const RectMm &r)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (double v : { r.left, r.bottom, r.right, r.top })
        array.appendItem(QPDFObjectHandle::newReal(v * pointsPerMm, 3, true));
    return array;
}

} // namespace

bool trimIsFixed(const Conditions &conditions)
{
    return conditions.isMagazine();
}

// With the horizontal strip, a width figure of 380 and bands of 10 on both sides propose 400; the
// height is not widened.
TrimSize proposedTrim(const Conditions &c)
{
    if (c.isMagazine())
        return { double(c.widthFigure), double(c.heightFigure) };
    // А3: the width figure is the printable field across; the bands beside it
    // belong to the page. А2 (the vertical strip): the figures as they stand.
    if (c.pinHoleStrip == PinHoleStrip::Horizontal)
        return { double(c.widthFigure + c.bands.left + c.bands.right), double(c.heightFigure) };
    return { double(c.widthFigure), double(c.heightFigure) };
}

// The side bands take the full height and the top and bottom ones fit between them, so no corner
// is covered twice. Strip and bands appear together or not at all; the safe-text ring depends on
// samplesShown alone.
GuideZones guideZones(const Conditions &c, const RectMm &trim)
{
    GuideZones zones;
    if (c.bandsShown) {
        const auto &b = c.bands;
        zones.bands = {
            { trim.left, trim.bottom, trim.left + b.left, trim.top },
            { trim.right - b.right, trim.bottom, trim.right, trim.top },
            { trim.left + b.left, trim.top - b.top, trim.right - b.right, trim.top },
            { trim.left + b.left, trim.bottom, trim.right - b.right, trim.bottom + b.bottom },
        };
        // Index 1 is the right band, so the order of the list above matters. The horizontal strip
        // is built anew because it runs the whole trim width, corners included, unlike the bottom
        // band.
        if (c.pinHoleStrip == PinHoleStrip::Vertical)
            zones.pinHoleStrip = zones.bands[1];
        else if (c.pinHoleStrip == PinHoleStrip::Horizontal)
            zones.pinHoleStrip = RectMm { trim.left, trim.bottom, trim.right, trim.bottom + b.bottom };
    }
    if (c.samplesShown) {
        zones.safeText = true;
        zones.safeTextInner = inset(trim, safeTextMm, safeTextMm, safeTextMm, safeTextMm);
    }
    return zones;
}

// With margins of 10 mm and a trim of 200 × 300, the media box is 220 × 320 and the trim runs from
// 10 to 210 and from 10 to 310. The bleed fits into the media box while each margin is at least
// bleedMm.
TemplateBoxes templateBoxes(const Conditions &c, TrimSize trim)
{
    const auto &margin = c.pdfMargin;
    TemplateBoxes boxes;
    boxes.media = { 0, 0, margin.left + trim.width + margin.right, margin.bottom + trim.height + margin.top };
    boxes.trim = { double(margin.left), double(margin.bottom), margin.left + trim.width,
                   margin.bottom + trim.height };
    boxes.bleed = inset(boxes.trim, -bleedMm, -bleedMm, -bleedMm, -bleedMm);
    return boxes;
}

std::string templatePdf(const Conditions &conditions, TrimSize trim)
{
    const TemplateBoxes boxes = templateBoxes(conditions, trim);

    Content marks;
    // The colour space must be chosen before SCN sets its tint, and its name must match the entry
    // in the page's resources. The q and Q pair keeps this state from leaking out.
    marks.op("q").op("/Registration CS").num(1).op("SCN").num(cropMarkWidthPt).op("w");
    drawCropMarks(marks, boxes);
    // One S strokes all eight lines gathered in the path.
    marks.op("S").op("Q");
    Content guideMarks;
    drawGuides(guideMarks, guideZones(conditions, boxes.trim));

    QPDF pdf;
    pdf.emptyPDF();

    // Shown on screen, off when printed: in its usage and in the default
    // configuration's automatic states, for readers that go by either.
    QPDFObjectHandle guides = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /OCG /Usage << /Print << /PrintState /OFF >> /View << /ViewState /ON >> >> >>"));
    // The name is Cyrillic, so it has to be stored as a Unicode text string.
    guides.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(guidesGroupName));
    // The group is an indirect object, so each place that uses this array, and the annotation's
    // /OC, points to the same group.
    QPDFObjectHandle groups = QPDFObjectHandle::newArray();
    groups.appendItem(guides);
    QPDFObjectHandle config = QPDFObjectHandle::parse("<< /BaseState /ON /OFF [] /AS ["
                                                      " << /Event /View /Category [ /View ] >>"
                                                      " << /Event /Print /Category [ /Print ] >> ] >>");
    config.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(guidesGroupName));
    config.replaceKey("/ON", groups);
    config.replaceKey("/Order", groups);
    // Items 0 and 1 are the View and Print entries in the order parsed above. The handles share
    // the objects inside config, so these calls change it in place.
    config.getKey("/AS").getArrayItem(0).replaceKey("/OCGs", groups);
    config.getKey("/AS").getArrayItem(1).replaceKey("/OCGs", groups);
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", groups);
    properties.replaceKey("/D", config);
    pdf.getRoot().replaceKey("/OCProperties", properties);

    // The guides are the appearance of an annotation that carries the group:
    // Ghostscript 10.0 ignores a group's usage, but never prints an
    // annotation without the print flag. Locked and read-only, so that a
    // viewer does not offer to move or edit it.
    QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, guideMarks.text());
    // Replaces the stream's whole dictionary, so /BBox has to be added afterwards.
    appearance.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /Resources << >> >>"));
    appearance.getDict().replaceKey("/BBox", boxArray(boxes.media));
    QPDFObjectHandle annotation = QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Square /F 192 /Border [ 0 0 0 ] /AP << >> >>");
    // With /Rect equal to the appearance's /BBox the viewer neither scales nor shifts it, so the
    // guides keep page coordinates.
    annotation.replaceKey("/Rect", boxArray(boxes.media));
    annotation.replaceKey("/OC", guides);
    annotation.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(guidesGroupName));
    annotation.getKey("/AP").replaceKey("/N", appearance);
    QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
    annotations.appendItem(pdf.makeIndirectObject(annotation));

    // Separation /All marks every plate. Where it is simulated, the function maps tint 1 to full
    // C, M, Y and K.
    QPDFObjectHandle resources = QPDFObjectHandle::parse(
        "<< /ColorSpace << /Registration [ /Separation /All /DeviceCMYK"
        " << /FunctionType 2 /Domain [ 0 1 ] /C0 [ 0 0 0 0 ] /C1 [ 1 1 1 1 ] /N 1 >> ] >> >>");

    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", boxArray(boxes.media));
    page.replaceKey("/BleedBox", boxArray(boxes.bleed));
    page.replaceKey("/TrimBox", boxArray(boxes.trim));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, marks.text()));
    page.replaceKey("/Annots", annotations);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setMinimumPDFVersion("1.6");
    // The file ID is derived from the content, not from time, so equal input can give equal bytes.
    writer.setDeterministicID(true);
    writer.setCompressStreams(true);
    writer.write();
    // The buffer exists after write(). Its length is passed on because compressed data may contain
    // zero bytes.
    const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char *>(bytes->getBuffer()), bytes->getSize());
}

} // namespace pdf_check
