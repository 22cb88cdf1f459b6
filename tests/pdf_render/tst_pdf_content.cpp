// The content of pages read from PDF files built here: where text lands
// (the glyph boxes of each text-showing operator, whatever its colour or the
// transformations on the way), images with their effective resolution,
// fonts without their program, and every use of RGB.

#include <QTemporaryDir>
#include <QtTest>

#include "pdf_check/content.h"
#include "pdf_check/findings.h"
#include "pdf_fixture.h"

using namespace pdf_check;

// Checks what the reader reports about page content by building small PDF files, writing them to a
// temporary directory and reading them back. The Fixture struct assembles the fonts, forms and
// layers that the rows refer to by resource name, and readPages runs the structure pass and then
// the content pass on the written file. Each data function lists content streams with hand-worked
// results in millimetres, pixels per inch, font names or report sentences, and its test function
// builds the page and compares. The metatype declared here lets lists of rectangles travel as a
// test data column.
Q_DECLARE_METATYPE(pdf_check::RectMm)

namespace {

using fixture::pt;

// A font of 500-unit glyphs from code 32 on, extent -200..800: "ABC" at 10 pt
// is 15 pt long, from 2 pt below the baseline to 8 pt above it.
const std::string kWidths = "[" + [] {
    std::string w;
    // Codes 32 to 126 give 95 equal widths. The space is among them, so its width is 500 too, and
    // the word-space rows depend on that.
    for (int i = 32; i < 127; ++i)
        w += "500 ";
    return w;
}() + "]";

// The text of a simple font object with its descriptor inline. The base name is pasted in after a
// slash, so it must be a valid PDF name as it stands. The second argument goes into the
// descriptor, and leaving it empty gives a font without a program.
std::string simpleFont(const std::string &base, const std::string &fontFile = {})
{
    return "<< /Type /Font /Subtype /TrueType /BaseFont /" + base + " /FirstChar 32 /Widths " + kWidths
        + " /FontDescriptor << /Type /FontDescriptor /FontName /" + base
        + " /Ascent 800 /Descent -200 /Flags 32 /FontBBox [0 -200 1000 800] /ItalicAngle 0 /StemV 80 /CapHeight 700 "
        + fontFile + " >> >>";
}

// A Type 0 font whose codes are two bytes under Identity-H. The widths use both forms of /W: the
// range 65 to 66 at 500, then a list starting at 67. Other codes fall back to 1000, so a misread
// /W would make "ABC" longer than the expected 15 pt at 10 pt. There is no /ToUnicode, hence no
// readable text.
std::string compositeFont(const std::string &base, const std::string &fontFile = {})
{
    return "<< /Type /Font /Subtype /Type0 /BaseFont /" + base
        + " /Encoding /Identity-H /DescendantFonts [ << /Type /Font "
          "/Subtype /CIDFontType2 /BaseFont /"
        + base
        + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
          "/Supplement 0 >> /DW 1000 /W [65 66 500 67 [500]] /FontDescriptor << /Type /FontDescriptor /FontName /"
        + base + " /Ascent 800 /Descent -200 /Flags 32 /FontBBox [0 -200 1000 800] /ItalicAngle 0 /StemV 80 "
        + fontFile + " >> >> ] >>";
}

// With a font matrix of 0.01, a width of 50 is half an em and the box from -20 to 80 is -0.2 to
// 0.8 em, so "ABC" covers the same area as in the other fonts. Each "0 0 R" is a placeholder that
// the user of this text must replace with a real stream reference before adding the font to a
// file.
const std::string kType3
    = "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FontBBox [0 -20 50 80] /FirstChar 65 "
      "/LastChar 67 /Widths [50 50 50] /Encoding << /Type /Encoding /Differences [65 /a /b /c] >> "
      "/CharProcs << /a 0 0 R /b 0 0 R /c 0 0 R >> /Resources << >> >>";

// Td moves relative to the current line start, so this is a page position only as the first move
// after BT. The trailing space lets the next operand be appended directly.
std::string at(double x, double y)
{
    return pt(x) + " " + pt(y) + " Td ";
}

// Every fixture page carries these fonts, a form that shifts its content by
// 10 x 5 mm, and layers: one off, one off when printed only, one on when
// printed only, and memberships of them.
struct Fixture {
    // The string members below hold references into this file, so they mean nothing in another
    // one.
    fixture::Pdf pdf;
    std::string resources;
    // Reference to the layer that is off whether or not the page is printed, for tests that build
    // their own /Properties.
    std::string offLayer;
    std::string layers; // the /Properties entry of the resources

    Fixture()
    {
        // One glyph procedure serves /a, /b and /c. Its d0 width of 50 agrees with /Widths in the
        // font.
        QPDFObjectHandle glyph = pdf.addStream("<< >>", "50 0 d0 0 0 50 80 re f");
        std::string type3 = kType3;
        for (std::size_t at; (at = type3.find("0 0 R")) != std::string::npos;)
            type3.replace(at, 5, glyph.unparse());
        offLayer = pdf.add("<< /Type /OCG /Name (off) >>").unparse();
        // Absent from the /OFF list below, so this layer starts on. Only its print usage turns it
        // off.
        const std::string printOff
            = pdf.add("<< /Type /OCG /Name (screen) /Usage << /Print << /PrintState /OFF >> >> >>").unparse();
        // The reverse case: listed under /OFF below, and turned on by its print usage.
        const std::string printOn
            = pdf.add("<< /Type /OCG /Name (print) /Usage << /Print << /PrintState /ON >> >> >>").unparse();
        // The /AS entry applies the print usage of the two layers it lists. For printing this
        // leaves /PrintOn on, and /PrintOff and /Off off. A reader that looked only at /OFF would
        // get both usage layers the wrong way round.
        pdf.qpdf().getRoot().replaceKey(
            "/OCProperties",
            QPDFObjectHandle::parse(&pdf.qpdf(),
                                    "<< /OCGs [" + offLayer + " " + printOff + " " + printOn + "] /D << /OFF ["
                                        + offLayer + " " + printOn
                                        + "] "
                                          "/AS [<< /Event /Print /OCGs ["
                                        + printOff + " " + printOn + "] /Category [/Print] >>] >> >>"));
        // Memberships are written as direct dictionaries inside /Properties, while the groups they
        // name stay indirect references.
        auto membership = [&](const std::string &entries) { return "<< /Type /OCMD " + entries + " >>"; };
        // The names are what the rows put after /OC. /One gives its group as a bare reference
        // instead of an array and has no policy. /NotOff pairs an expression that is true when
        // printed with an /OCGs entry that is off, so the two disagree. /Broken has a /Not without
        // an operand.
        layers = "/Properties << /Off " + offLayer + " /PrintOff " + printOff + " /PrintOn " + printOn
            + " /AllOff " + membership("/OCGs [" + printOff + " " + offLayer + "] /P /AllOff") + " /AnyOn "
            + membership("/OCGs [" + printOff + " " + offLayer + "] /P /AnyOn") + " /AllOn "
            + membership("/OCGs [" + printOn + " " + printOff + "] /P /AllOn") + " /AnyOff "
            + membership("/OCGs [" + printOn + " " + printOff + "] /P /AnyOff") + " /One "
            + membership("/OCGs " + printOn) + " /None " + membership("/OCGs []") + " /NotOff "
            + membership("/VE [/And " + printOn + " [/Not " + printOff + "]] /OCGs [" + offLayer + "]")
            + " /EitherOff " + membership("/VE [/Or " + offLayer + " " + printOff + "]") + " /Broken "
            + membership("/VE [/Not] /OCGs [" + printOn + "]") + " >>";
        // Shared by the page and both forms, because a form looks names up in its own resources.
        const std::string fonts = "/Font << /F1 " + pdf.add(simpleFont("Plain")).unparse() + " /F0 "
            + pdf.add(compositeFont("Wide")).unparse() + " /F3 " + pdf.add(type3).unparse() + " >>";
        // The text sits at 10, 25 mm inside the form, and the matrix adds 10, 5 mm. It lands at
        // 20, 30 mm, the same place as text shown directly, so a row can expect the same box.
        QPDFObjectHandle form = pdf.addStream(
            "<< /Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Matrix [1 0 0 1 " + pt(10) + " " + pt(5)
                + "] /Resources << " + fonts + " >> >>",
            "BT /F1 10 Tf " + pt(10) + " " + pt(25) + " Td (ABC) Tj ET");
        // Hidden by /OC on the form itself, not by marked content around Do. Its text is at 20, 30
        // mm, so if it were wrongly read the usual "ABC" box would show up.
        QPDFObjectHandle hiddenForm = pdf.addStream("<< /Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /OC "
                                                        + printOff + " /Resources << " + fonts + " >> >>",
                                                    "BT /F1 10 Tf " + at(20, 30) + "(ABC) Tj ET");
        resources = "<< " + fonts + " /XObject << /Fm " + form.unparse() + " /FmOff " + hiddenForm.unparse()
            + " >> " + layers + " >>";
    }

    // An annotation whose appearance (30 x 10 mm) sits at 10, 25 mm and
    // shows "ABC" 10 x 5 mm into it.
    void annotate(QPDFObjectHandle page, int flags)
    {
        // The appearance box is as large as /Rect, 30 x 10 mm, so fitting it adds a shift but no
        // scaling: 10 + 10 and 25 + 5 put the text at 20, 30 mm.
        QPDFObjectHandle appearance = pdf.addStream("<< /Type /XObject /Subtype /Form /BBox [0 0 " + pt(30) + " "
                                                        + pt(10) + "] /Resources " + resources + " >>",
                                                    "BT /F1 10 Tf " + pt(10) + " " + pt(5) + " Td (ABC) Tj ET");
        // Bit 3 of /F, value 4, is the Print flag, and this is what the rows vary.
        QPDFObjectHandle annot = pdf.add("<< /Type /Annot /Subtype /FreeText /F " + std::to_string(flags)
                                         + " /Rect [" + pt(10) + " " + pt(25) + " " + pt(40) + " " + pt(35)
                                         + "] /DA (/F1 10 Tf) >>");
        annot.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
        annot.getKey("/AP").replaceKey("/N", appearance);
        // Replaces the whole /Annots array, so a second call on the same page would drop the first
        // annotation. Call it after the page is added and before the file is written.
        page.replaceKey("/Annots", QPDFObjectHandle::newArray({ annot }));
    }
};

// The pages as the check reads them: the structure, then the content of
// the pages it found. A reading that fails fails the test.
std::vector<PageContent> readPages(const std::string &path, int count = 1)
{
    // The structure found by the first pass is the input of the second, so the order is fixed. The
    // second pass is skipped when the first fails, and the sentence shown comes from the pass that
    // failed.
    FileStructure structure;
    std::string sentence;
    std::vector<PageContent> pages;
    if (!readStructure(path, &structure, &sentence)
        || !readContent(structure, ContentOptions {}, &pages, nullptr, &sentence)) {
        // qFail records the failure but does not leave the calling test. The caller gets an empty
        // list, and must check the size or use at() before touching a page.
        QTest::qFail(sentence.c_str(), __FILE__, __LINE__);
        return {};
    }
    // A wrong count is recorded as a failure, yet the pages are still returned and the caller goes
    // on.
    if (int(pages.size()) != count)
        QTest::qFail("another page count", __FILE__, __LINE__);
    return pages;
}

bool near(const RectMm &a, const RectMm &b)
{
    // In millimetres. The expected values are rounded to four decimals, far finer than this. An
    // edge that is not a number fails its comparison, so such a box never matches.
    constexpr double e = 0.01;
    return std::abs(a.left - b.left) < e && std::abs(a.right - b.right) < e && std::abs(a.bottom - b.bottom) < e
        && std::abs(a.top - b.top) < e;
}

// Three decimals show a difference as small as the tolerance used for matching.
QString describe(const RectMm &r)
{
    return QStringLiteral("%1..%2 x %3..%4")
        .arg(r.left, 0, 'f', 3)
        .arg(r.right, 0, 'f', 3)
        .arg(r.bottom, 0, 'f', 3)
        .arg(r.top, 0, 'f', 3);
}

} // namespace

// Qt Test runs the private slots as tests and calls each one once per row of the slot with the
// same name plus _data. initTestCase runs before all of them.
class TestPdfContent : public QObject {
    Q_OBJECT

private slots:
    // If the directory could not be created, this failure makes Qt Test skip the remaining tests
    // instead of letting each fail on writing.
    void initTestCase() { QVERIFY(m_files.isValid()); }

    void textPlaces_data();
    void textPlaces();
    void imageResolution_data();
    void imageResolution();
    void fontsNotEmbedded_data();
    void fontsNotEmbedded();
    void rgbUses_data();
    void rgbUses();
    void awkwardNames();

private:
    // Shared by all tests and deleted with this object. Rows of one test reuse one file name, so
    // each overwrites the file of the row before.
    QTemporaryDir m_files;
};

// Many rows reach the same box by different routes, so a wrong transformation shows up as a box
// that is shifted or scaled.
void TestPdfContent::textPlaces_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<double>("userUnit");
    QTest::addColumn<int>("annotation"); // flags; -1 for none
    QTest::addColumn<QList<RectMm>>("boxes");
    QTest::addColumn<QString>("text");

    // "ABC" at 20, 30 mm at 10 pt: 15 pt (5.2917 mm) long, 2 pt (0.7056 mm)
    // below to 8 pt (2.8222 mm) above its baseline.
    const RectMm abc { 20, 29.2944, 25.2917, 32.8222 };
    const QList<RectMm> none;
    // The values are streamed in the order of the addColumn calls, which differs from the
    // parameter order here. A userUnit of 0 stands for none. The expected text defaults to "ABC",
    // so rows expecting nothing must pass an empty string.
    auto row = [](const char *name, const std::string &content, QList<RectMm> boxes, int rotate = 0,
                  double userUnit = 0, int annotation = -1, const QString &text = QStringLiteral("ABC")) {
        QTest::newRow(name) << QByteArray::fromStdString(content) << rotate << userUnit << annotation << boxes
                            << text;
    };
    // Leaves the text object open, so a row can add state operators before showing text and must
    // close with ET itself.
    const std::string abcAt = "BT /F1 10 Tf " + at(20, 30);

    row("upright", abcAt + "(ABC) Tj ET", { abc });
    row("white", "1 g " + abcAt + "(ABC) Tj ET", { abc });
    // Rendering mode 3 paints nothing, but the text still counts as being there.
    row("invisible", abcAt + "3 Tr (ABC) Tj ET", { abc });
    // A shift of an em is wider than a third of the space: a word space.
    row("kerned apart", abcAt + "[(AB) -1000 (C)] TJ ET", { { 20, 29.2944, 28.8194, 32.8222 } }, 0, 0, -1,
        QStringLiteral("AB C"));
    // Spacing after the last glyph is not part of the box: 15 pt plus two gaps of 1 pt is 17 pt,
    // or 5.9972 mm, and not 18 pt.
    row("character spacing", abcAt + "1 Tc (ABC) Tj ET", { { 20, 29.2944, 25.9972, 32.8222 } });
    // Word spacing applies to the space only: 15 + 2 = 17 pt.
    row("word spacing", abcAt + "2 Tw (A C) Tj ET", { { 20, 29.2944, 25.9972, 32.8222 } }, 0, 0, -1,
        QStringLiteral("A C"));
    // Horizontal scaling halves the length to 7.5 pt, 2.6458 mm, and leaves the height alone.
    row("half width", abcAt + "50 Tz (ABC) Tj ET", { { 20, 29.2944, 22.6458, 32.8222 } });
    // A rise of 3 pt moves both the lower and the upper edge up by 1.0583 mm.
    row("rise", abcAt + "3 Ts (ABC) Tj ET", { { 20, 30.3528, 25.2917, 33.8806 } });
    // The first line starts 12 pt higher, and T* comes down by the leading of 12 pt and back to 20
    // mm. Two operators give two boxes, in the order shown.
    row("second line", "BT /F1 10 Tf 12 TL " + at(20, 30 + 12 / fixture::kPointsPerMm) + "(x) Tj T* (ABC) Tj ET",
        { { 20, 33.5278, 21.7639, 37.0556 }, abc }, 0, 0, -1, QStringLiteral("xABC"));
    // Position and size both double: 10, 15 becomes 20, 30 mm, the length 30 pt, and the extent 4
    // pt below to 16 pt above the baseline.
    row("doubled by cm", "q 2 0 0 2 0 0 cm BT /F1 10 Tf " + at(10, 15) + "(ABC) Tj ET Q",
        { { 20, 28.5889, 30.5833, 35.6444 } });
    // The text runs up the page, so its ascent points left: 50 - 2.8222 = 47.1778 and 50 + 0.7056
    // = 50.7056 mm.
    row("turned by Tm", "BT /F1 10 Tf 0 1 -1 0 " + pt(50) + " " + pt(10) + " Tm (ABC) Tj ET",
        { { 47.1778, 10, 50.7056, 15.2917 } });
    // Boxes are expected on the page as displayed. On the 100 x 60 mm page a quarter turn takes x,
    // y to y, 100 - x, so the right edge at 25.2917 becomes the bottom at 74.7083.
    row("page turned 90", abcAt + "(ABC) Tj ET", { { 29.2944, 74.7083, 32.8222, 80 } }, 90);
    // Here x, y becomes 100 - x, 60 - y.
    row("page turned 180", abcAt + "(ABC) Tj ET", { { 74.7083, 27.1778, 80, 30.7056 } }, 180);
    // Here x, y becomes 60 - y, x.
    row("page turned 270", abcAt + "(ABC) Tj ET", { { 27.1778, 20, 30.7056, 25.2917 } }, 270);
    // Font size and position are half the usual ones, and the unit doubles them back to the usual
    // box.
    row("UserUnit 2", "BT /F1 5 Tf " + at(10, 15) + "(ABC) Tj ET", { abc }, 0, 2);
    row("in a form", "/Fm Do", { abc });
    // The codes are two bytes each. Nothing maps them to characters, so each glyph reads as U+FFFD
    // while its box is still right.
    row("composite font", "BT /F0 10 Tf " + at(20, 30) + "<004100420043> Tj ET", { abc }, 0, 0, -1,
        QStringLiteral("\uFFFD\uFFFD\uFFFD"));
    row("Type 3 font", "BT /F3 10 Tf " + at(20, 30) + "(ABC) Tj ET", { abc });
    row("printed annotation", "", { abc }, 0, 0, 4);
    row("annotation not printed", "", none, 0, 0, 0, QString());
    row("layer off", "/OC /Off BDC " + abcAt + "(ABC) Tj ET EMC", none, 0, 0, -1, QString());
    // EMC comes before the text, so hiding must end there and not last to the end of the page.
    row("after a layer off", "/OC /Off BDC EMC " + abcAt + "(ABC) Tj ET", { abc });
    row("layer off when printed", "/OC /PrintOff BDC " + abcAt + "(ABC) Tj ET EMC", none, 0, 0, -1, QString());
    row("layer on when printed", "/OC /PrintOn BDC " + abcAt + "(ABC) Tj ET EMC", { abc });
    // An inner layer that is off hides its content even though the outer one is on.
    row("off inside on", "/OC /PrintOn BDC /OC /PrintOff BDC " + abcAt + "(ABC) Tj ET EMC EMC", none, 0, 0, -1,
        QString());
    // The inner EMC must restore the visible state of the outer layer.
    row("after off inside on", "/OC /PrintOn BDC /OC /PrintOff BDC EMC " + abcAt + "(ABC) Tj ET EMC", { abc });
    row("form off when printed", "/FmOff Do", none, 0, 0, -1, QString());
    // Both groups are off when printed, which satisfies /AllOff and fails /AnyOn in the next row.
    row("membership all off", "/OC /AllOff BDC " + abcAt + "(ABC) Tj ET EMC", { abc });
    row("membership any on", "/OC /AnyOn BDC " + abcAt + "(ABC) Tj ET EMC", none, 0, 0, -1, QString());
    // One group is on and the other off, so /AllOn fails here while /AnyOff holds in the next row.
    row("membership all on", "/OC /AllOn BDC " + abcAt + "(ABC) Tj ET EMC", none, 0, 0, -1, QString());
    row("membership any off", "/OC /AnyOff BDC " + abcAt + "(ABC) Tj ET EMC", { abc });
    row("membership of one group", "/OC /One BDC " + abcAt + "(ABC) Tj ET EMC", { abc });
    // With no groups to consult, the membership hides nothing.
    row("membership of no group", "/OC /None BDC " + abcAt + "(ABC) Tj ET EMC", { abc });
    // The expression wins over /OCGs: going by the group alone, which is off, the text would be
    // hidden.
    row("expression over the groups", "/OC /NotOff BDC " + abcAt + "(ABC) Tj ET EMC", { abc });
    row("expression either off", "/OC /EitherOff BDC " + abcAt + "(ABC) Tj ET EMC", none, 0, 0, -1, QString());
    // An expression that cannot be evaluated must not make the text vanish from the report.
    row("malformed expression", "/OC /Broken BDC " + abcAt + "(ABC) Tj ET EMC", { abc });
    // Text converted to outlines is paths: nothing to report.
    row("outlines", "0 0 0 1 k " + fixture::rect(20, 30, 2, 3) + " f " + fixture::rect(23, 30, 2, 3) + " f", none,
        0, 0, -1, QString());
    // No glyphs means no box at all, not one of zero width.
    row("empty string", abcAt + "() Tj ET", none, 0, 0, -1, QString());
    // Word spaces set as shifts: wider than a third of the space (500 units
    // here) is a word space, narrower is kerning.
    row("shift past a third of the space", abcAt + "[(AB) -200 (C)] TJ ET", { { 20, 29.2944, 25.9972, 32.8222 } },
        0, 0, -1, QStringLiteral("AB C"));
    // 150 is below 500 / 3, about 167, so no space enters the text. The box still grows by the 1.5
    // pt shift, to 16.5 pt.
    row("shift within a third of the space", abcAt + "[(AB) -150 (C)] TJ ET",
        { { 20, 29.2944, 25.8208, 32.8222 } });
    // A positive shift moves back: C starts at 6 pt and ends at 11 pt, past the end of B at 10 pt,
    // so the box is 11 pt long.
    row("shift towards the text", abcAt + "[(AB) 400 (C)] TJ ET", { { 20, 29.2944, 23.8806, 32.8222 } });
}

void TestPdfContent::textPlaces()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rotate);
    QFETCH(double, userUnit);
    QFETCH(int, annotation);
    QFETCH(QList<RectMm>, boxes);
    QFETCH(QString, text);

    Fixture f;
    // With a UserUnit of 2, a 50 x 30 mm page comes out at the same 100 x 60 mm as the others.
    fixture::Page page { 0, 0, userUnit > 0 ? 50.0 : 100.0, userUnit > 0 ? 30.0 : 60.0, rotate, userUnit };
    page.content = content.toStdString();
    page.resources = f.resources;
    QPDFObjectHandle object = f.pdf.addPage(page);
    // The annotation is attached to the page object, which exists only once the page has been
    // added.
    if (annotation >= 0)
        f.annotate(object, annotation);
    const std::string path = m_files.filePath("text.pdf").toStdString();
    f.pdf.write(path);

    const std::vector<PageContent> pages = readPages(path);
    QCOMPARE(int(pages.size()), 1);
    const std::vector<TextBox> &found = pages[0].text;
    // Texts are joined without a separator, so a space in the expected text has to come from
    // within a box.
    QString all;
    for (const TextBox &t : found)
        all += QString::fromStdString(t.text);
    QCOMPARE(all, text);
    // Must come before the loop, which indexes both lists together and so also depends on the
    // order of the boxes.
    QCOMPARE(int(found.size()), int(boxes.size()));
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(near(found[std::size_t(i)].box, boxes[i]),
                 qPrintable(describe(found[std::size_t(i)].box) + " expected " + describe(boxes[i])));
}

void TestPdfContent::imageResolution_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<double>("userUnit");
    QTest::addColumn<QList<RectMm>>("boxes");
    QTest::addColumn<QList<double>>("ppi"); // x and y of each image

    // Im1 is 200 x 100 pixels; 2 x 1 inches is 50.8 x 25.4 mm.
    const std::string twoByOne = pt(50.8) + " 0 0 " + pt(25.4) + " ";
    // 200 pixels over 2 inches and 100 over 1 inch are both 100 ppi.
    QTest::newRow("2 x 1 inches") << QByteArray::fromStdString("q " + twoByOne + pt(10) + " " + pt(20)
                                                               + " cm /Im1 Do Q")
                                  << 0.0 << QList<RectMm> { { 10, 20, 60.8, 45.4 } } << QList<double> { 100, 100 };
    // One inch wide and two high: 200 / 1 and 100 / 2, so the two axes differ.
    QTest::newRow("stretched") << QByteArray::fromStdString("q " + pt(25.4) + " 0 0 " + pt(50.8)
                                                            + " 0 0 cm /Im1 Do Q")
                               << 0.0 << QList<RectMm> { { 0, 0, 25.4, 50.8 } } << QList<double> { 200, 50 };
    // Turned a quarter: its width runs up the page.
    QTest::newRow("turned") << QByteArray::fromStdString("q 0 " + pt(50.8) + " -" + pt(25.4) + " 0 " + pt(40)
                                                         + " 0 cm /Im1 Do Q")
                            << 0.0 << QList<RectMm> { { 14.6, 0, 40, 50.8 } } << QList<double> { 100, 100 };
    // The unit doubles the image to 4 x 2 inches, which halves the resolution.
    QTest::newRow("UserUnit 2") << QByteArray::fromStdString("q " + twoByOne + "0 0 cm /Im1 Do Q") << 2.0
                                << QList<RectMm> { { 0, 0, 101.6, 50.8 } } << QList<double> { 50, 50 };
    // This /Fm is the one built in imageResolution, not the fixture's. It draws Im1 at 2 x 1
    // inches, and the outer scale of 0.5 leaves 1 x 0.5 inch, hence 200 ppi.
    QTest::newRow("in a scaled form") << QByteArray("q 0.5 0 0 0.5 0 0 cm /Fm Do Q") << 0.0
                                      << QList<RectMm> { { 0, 0, 25.4, 12.7 } } << QList<double> { 200, 200 };
    // 4 x 2 pixels over one inch square.
    QTest::newRow("inline") << QByteArray::fromStdString("q " + pt(25.4) + " 0 0 " + pt(25.4)
                                                         + " 0 0 cm BI /W 4 /H 2 /CS /G /BPC 8 ID\n"
                                                           "\x10\x20\x30\x40\x50\x60\x70\x80\nEI Q")
                            << 0.0 << QList<RectMm> { { 0, 0, 25.4, 25.4 } } << QList<double> { 4, 2 };
    QTest::newRow("layer off") << QByteArray::fromStdString("/OC /Off BDC q " + twoByOne + "0 0 cm /Im1 Do Q EMC")
                               << 0.0 << QList<RectMm> {} << QList<double> {};
    QTest::newRow("layer off when printed")
        << QByteArray::fromStdString("/OC /PrintOff BDC q " + twoByOne + "0 0 cm /Im1 Do Q EMC") << 0.0
        << QList<RectMm> {} << QList<double> {};
    QTest::newRow("layer on when printed")
        << QByteArray::fromStdString("/OC /PrintOn BDC q " + twoByOne + "0 0 cm /Im1 Do Q EMC") << 0.0
        << QList<RectMm> { { 0, 0, 50.8, 25.4 } } << QList<double> { 100, 100 };
}

void TestPdfContent::imageResolution()
{
    QFETCH(QByteArray, content);
    QFETCH(double, userUnit);
    QFETCH(QList<RectMm>, boxes);
    QFETCH(QList<double>, ppi);

    Fixture f;
    // Uncompressed CMYK samples, four bytes a pixel, so the data length matches the declared size.
    QPDFObjectHandle image = f.pdf.addStream("<< /Type /XObject /Subtype /Image /Width 200 /Height 100 "
                                             "/ColorSpace /DeviceCMYK /BitsPerComponent 8 >>",
                                             std::string(200 * 100 * 4, '\x40'));
    // The page gets its own /XObject dictionary and borrows only the layers from the fixture. The
    // form names Im1 in its own resources as well, since its content is resolved there.
    const std::string images = "/XObject << /Im1 " + image.unparse() + " /Fm "
        + f.pdf
              .addStream("<< /Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Resources << /XObject << /Im1 "
                             + image.unparse() + " >> >> >>",
                         "q " + pt(50.8) + " 0 0 " + pt(25.4) + " 0 0 cm /Im1 Do Q")
              .unparse()
        + " >>";
    fixture::Page page { 0, 0, 150, 100, 0, userUnit };
    page.content = content.toStdString();
    page.resources = "<< " + images + " " + f.layers + " >>";
    f.pdf.addPage(page);
    const std::string path = m_files.filePath("images.pdf").toStdString();
    f.pdf.write(path);

    const std::vector<PageContent> pages = readPages(path);
    const std::vector<ImageUse> &found = pages.at(0).images;
    QCOMPARE(int(found.size()), int(boxes.size()));
    for (int i = 0; i < boxes.size(); ++i) {
        const ImageUse &use = found[std::size_t(i)];
        QVERIFY2(near(use.box, boxes[i]), qPrintable(describe(use.box) + " expected " + describe(boxes[i])));
        // The list holds two values per image, so image i has its x value at 2 * i and its y value
        // just after. A row must list twice as many values as boxes.
        QVERIFY2(std::abs(use.ppiX - ppi[2 * i]) < 0.01 && std::abs(use.ppiY - ppi[2 * i + 1]) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2 ppi").arg(use.ppiX).arg(use.ppiY)));
    }
}

void TestPdfContent::fontsNotEmbedded_data()
{
    QTest::addColumn<QString>("where"); // page, form or annotation
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QStringList>("notEmbedded");

    // A placeholder that the test replaces with a reference to an empty stream. The rows thus turn
    // on whether the descriptor names a program, not on what the program contains.
    const std::string program = "/FontFile2 0 0 R";
    auto row = [](const char *name, const char *where, const std::string &font, const QStringList &expected) {
        QTest::newRow(name) << QString::fromLatin1(where) << QByteArray::fromStdString(font) << expected;
    };
    // No descriptor at all: a standard font known only by name still counts as not embedded.
    row("standard font by name", "page", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        { "Helvetica" });
    row("simple, not embedded", "page", simpleFont("Plain"), { "Plain" });
    row("simple, embedded", "page", simpleFont("ABCDEF+Plain", program), {});
    row("composite, not embedded", "page", compositeFont("Arial-BoldMT"), { "Arial-BoldMT" });
    // The program hangs on the descriptor of the descendant font, so the reader has to look there
    // and not at the Type 0 dictionary.
    row("composite, embedded", "page", compositeFont("ABCDEF+Arial-BoldMT", program), {});
    // Type 3 glyphs are content streams in the file itself, so there is no program to miss.
    row("Type 3", "page", kType3, {});
    row("in a form", "form", simpleFont("InForm"), { "InForm" });
    row("in an annotation", "annotation", simpleFont("InAnnotation"), { "InAnnotation" });
}

void TestPdfContent::fontsNotEmbedded()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, font);
    QFETCH(QStringList, notEmbedded);

    fixture::Pdf pdf;
    std::string text = font.toStdString();
    QPDFObjectHandle empty = pdf.addStream("<< >>", "");
    // Fills in /FontFile2 and the Type 3 glyph procedures alike. Fonts without a placeholder pass
    // through unchanged.
    for (std::size_t at; (at = text.find("0 0 R")) != std::string::npos;)
        text.replace(at, 5, empty.unparse());
    const std::string fonts = "<< /Font << /F " + pdf.add(text).unparse() + " >> >>";
    const std::string show = "BT /F 10 Tf (A) Tj ET";
    fixture::Page page;
    // The font is named in one place only, so a hit proves that this kind of resources was
    // searched. In the annotation case the page stays empty.
    if (where == "page") {
        page.resources = fonts;
        page.content = show;
    } else if (where == "form") {
        QPDFObjectHandle form = pdf.addStream(
            "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources " + fonts + " >>", show);
        page.resources = "<< /XObject << /Fm " + form.unparse() + " >> >>";
        page.content = "/Fm Do";
    }
    QPDFObjectHandle object = pdf.addPage(page);
    if (where == "annotation") {
        QPDFObjectHandle appearance = pdf.addStream(
            "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources " + fonts + " >>", show);
        // Flag 4 marks the annotation as printed.
        QPDFObjectHandle annot = pdf.add(
            "<< /Type /Annot /Subtype /FreeText /F 4 /Rect [0 0 100 100] /DA (/F 10 Tf) >>");
        annot.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
        annot.getKey("/AP").replaceKey("/N", appearance);
        object.replaceKey("/Annots", QPDFObjectHandle::newArray({ annot }));
    }
    const std::string path = m_files.filePath("fonts.pdf").toStdString();
    pdf.write(path);

    const std::vector<PageContent> pages = readPages(path);
    QStringList found;
    for (const std::string &name : pages.at(0).fontsNotEmbedded)
        found << QString::fromStdString(name);
    // Compares order and count too, so a font listed twice would fail.
    QCOMPARE(found, notEmbedded);
}

void TestPdfContent::rgbUses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("group"); // the page's /Group, or empty
    QTest::addColumn<QStringList>("uses");

    auto row = [](const char *name, const std::string &content, const QStringList &uses,
                  const std::string &group = {}) {
        QTest::newRow(name) << QByteArray::fromStdString(content) << QByteArray::fromStdString(group) << uses;
    };
    const std::string box = fixture::rect(10, 10, 10, 10);
    row("CMYK and gray only", "0 0 0 1 k 0.5 g 1 G 0 0 1 0 K " + box + " B", {});
    row("rg", "1 0 0 rg " + box + " f", { "fill" });
    row("RG", "0 1 0 RG " + box + " S", { "stroke" });
    row("cs DeviceRGB", "/DeviceRGB cs 1 0 0 sc " + box + " f", { "fill" });
    row("CS by name", "/Cal CS 1 0 0 SC " + box + " S", { "stroke" });
    row("ICC, 3 components", "/Icc3 cs 1 0 0 scn " + box + " f", { "fill" });
    row("ICC, 4 components", "/Icc4 cs 0 0 0 1 scn " + box + " f", {});
    row("RGB image", "q 100 0 0 100 0 0 cm /ImRgb Do Q", { "image" });
    row("indexed image", "q 100 0 0 100 0 0 cm /ImIdx Do Q", { "image" });
    row("CMYK image", "q 100 0 0 100 0 0 cm /ImCmyk Do Q", {});
    row("inline RGB image", "q 100 0 0 100 0 0 cm BI /W 1 /H 1 /CS /RGB /BPC 8 ID\n\xff\x01\x01\nEI Q",
        { "inline-image" });
    row("shading", "/ShRgb sh", { "shading" });
    row("shading pattern", "/Pattern cs /P1 scn " + box + " f", { "pattern" });
    row("tiling pattern", "/Pattern cs /T1 scn " + box + " f", { "fill" });
    row("page group", "", { "transparency-group" }, "<< /S /Transparency /CS /DeviceRGB >>");
    row("page group in CMYK", "", {}, "<< /S /Transparency /CS /DeviceCMYK >>");
    row("form group", "/FmRgb Do", { "transparency-group" });
    row("in a layer off", "/OC /Off BDC 1 0 0 rg " + box + " f EMC", {});
    row("repeated", "1 0 0 rg " + box + " f 0 1 0 rg " + box + " f", { "fill" });
}

void TestPdfContent::rgbUses()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, group);
    QFETCH(QStringList, uses);

    Fixture f;
    fixture::Pdf &pdf = f.pdf;
    auto icc = [&](int n) { return pdf.addStream("<< /N " + std::to_string(n) + " >>", "").unparse(); };
    auto image = [&](const std::string &space, int bytes) {
        return pdf
            .addStream("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace "
                           + space + " >>",
                       std::string(std::size_t(bytes), '\x80'))
            .unparse();
    };
    const std::string shading
        = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 "
          "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    const std::string tiling
        = pdf.addStream("<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                        "/XStep 10 /YStep 10 /Resources << >> >>",
                        "1 0 0 rg 0 0 5 5 re f")
              .unparse();
    const std::string form
        = pdf.addStream("<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency "
                        "/CS /DeviceRGB >> >>",
                        "0 0 0 1 k 0 0 10 10 re f")
              .unparse();
    fixture::Page page;
    page.content = content.toStdString();
    page.resources = "<< /ColorSpace << /Cal [/CalRGB << /WhitePoint [0.9505 1 1.089] >>] /Icc3 [/ICCBased "
        + icc(3) + "] /Icc4 [/ICCBased " + icc(4) + "] >> /XObject << /ImRgb " + image("/DeviceRGB", 3)
        + " /ImIdx " + image("[/Indexed /DeviceRGB 0 <ff0000>]", 1) + " /ImCmyk " + image("/DeviceCMYK", 4)
        + " /FmRgb " + form + " >> /Shading << /ShRgb " + shading
        + " >> /Pattern << /P1 << /PatternType 2 /Shading " + shading + " >> /T1 " + tiling
        + " >> /Properties << /Off " + f.offLayer + " >> >>";
    QPDFObjectHandle object = pdf.addPage(page);
    if (!group.isEmpty())
        object.replaceKey("/Group", QPDFObjectHandle::parse(group.toStdString()));
    const std::string path = m_files.filePath("rgb.pdf").toStdString();
    pdf.write(path);

    const std::vector<PageContent> pages = readPages(path);
    QStringList found;
    for (const pdf_check::RgbUse &use : pages.at(0).rgbUses)
        found << QString::fromUtf8(pdf_check::keyOf(use.object));
    QCOMPARE(found, uses);
}

void TestPdfContent::awkwardNames()
{
    // qpdf opens the file itself: a name is never an option there, but a
    // leading "-", a newline or bytes that are not UTF-8 must still work.
    for (const std::string name : { "-leading.pdf", "new\nline.pdf", "\xff\xfe.pdf", "with spaces.pdf" }) {
        Fixture f;
        fixture::Page page;
        page.resources = f.resources;
        page.content = "BT /F1 10 Tf " + at(20, 30) + "(ABC) Tj ET";
        f.pdf.addPage(page);
        // Built from raw bytes and not through QString, which could not carry bytes that are not
        // UTF-8 unchanged.
        const std::filesystem::path path = std::filesystem::path(m_files.path().toStdString()) / name;
        f.pdf.write(path.string());
        const std::vector<PageContent> pages = readPages(path.string());
        QCOMPARE(int(pages.at(0).text.size()), 1);
        // Reached only when the comparison holds. A failing QCOMPARE returns from the test first
        // and leaves the file in the temporary directory.
        std::filesystem::remove(path);
    }
}

// Runs the tests without a GUI application, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPdfContent)
#include "tst_pdf_content.moc"
