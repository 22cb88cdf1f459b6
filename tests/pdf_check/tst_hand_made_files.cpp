// Small files written byte by byte, as anyone can write them, through the
// real prepress-check: each one holds a fault of the page (text 1 mm inside
// the trim, missing crop marks, a second page) that a sound check reports,
// or a sound page behind bytes that would fool a reader into another one.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace {

// PDF measures in points, 72 to the inch, so 1 mm is about 2.835 points. Lengths below are written
// in millimetres times this factor.
constexpr double mm = 72.0 / 25.4;
// UniSet-70, 840, А4: a 203 × 272 mm trim, 10 mm of page and 3 mm of bleed.
constexpr double trimWidth = 203 * mm, trimHeight = 272 * mm, margin = 10 * mm, bleed = 3 * mm;

// Three decimals with a point in any locale, as PDF syntax needs: the 10 mm margin becomes 28.346.
std::string number(double value)
{
    return QByteArray::number(value, 'f', 3).toStdString();
}

// Lower left corner first, then the upper right, in points.
std::string box(double x0, double y0, double x1, double y1)
{
    return "[" + number(x0) + " " + number(y0) + " " + number(x1) + " " + number(y1) + "]";
}

// The trim with a margin on each side: 223 × 292 mm, or 632.126 × 827.717 points.
std::string mediaBox()
{
    return box(0, 0, trimWidth + 2 * margin, trimHeight + 2 * margin);
}

// The trim starts one margin in from the page's corner, and the bleed box extends bleedBy beyond
// it on all sides. With the usual 3 mm it starts at 7 mm, or 19.843 points.
std::string pageBoxes(double bleedBy = bleed)
{
    return "/MediaBox " + mediaBox() + " /TrimBox " + box(margin, margin, margin + trimWidth, margin + trimHeight)
        + " /BleedBox "
        + box(margin - bleedBy, margin - bleedBy, margin + trimWidth + bleedBy, margin + trimHeight + bleedBy);
}

// Eight marks 3 mm off the trim, 5 mm long, in registration black.
std::string cropMarks()
{
    // The q here and the Q at the end confine the line width and the colour to the marks, so
    // content added after them starts from the default state.
    std::string s = "q 0.25 w 1 1 1 1 K\n";
    const double x[2] = { margin, margin + trimWidth }, y[2] = { margin, margin + trimHeight };
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            // Points outwards from the trim at each corner. For i = 0, j = 0 the horizontal mark
            // runs from x = 7 mm to x = 2 mm at y = 10 mm, and the vertical one likewise below the
            // corner. Two marks at each of four corners make the eight.
            const double dx = i ? 1 : -1, dy = j ? 1 : -1;
            s += number(x[i] + dx * 3 * mm) + " " + number(y[j]) + " m " + number(x[i] + dx * 8 * mm) + " "
                + number(y[j]) + " l S\n";
            s += number(x[i]) + " " + number(y[j] + dy * 3 * mm) + " m " + number(x[i]) + " "
                + number(y[j] + dy * 8 * mm) + " l S\n";
        }
    }
    return s + "Q\n";
}

// Starts 1 mm inside the left edge of the trim and 100 mm above its lower edge, at 31.181 and
// 311.811 points. The resources in force must define /F1.
std::string textInBand()
{
    return "BT /F1 10 Tf " + number(margin + 1 * mm) + " " + number(margin + 100 * mm) + " Td (Band) Tj ET\n";
}

// Objects numbered from 1 in the order added; the xref is computed.
struct Pdf {
    std::vector<std::string> objects;
    // Bytes put before the header. They count in the xref offsets, which are measured from the
    // first byte of the file.
    std::string prefix;

    // Returns the object's number, which is its place in the vector plus one. Objects can only be
    // appended, as a number once handed out is written into the bodies of others.
    int add(const std::string &body)
    {
        objects.push_back(body);
        return int(objects.size());
    }
    // /Length covers the data alone; the line break before endstream is not part of it.
    int stream(const std::string &data, const std::string &dictionary = "")
    {
        return add("<< /Length " + std::to_string(data.size()) + " " + dictionary + " >>\nstream\n" + data
                   + "\nendstream");
    }
    // Lays the objects out in order and notes where each begins, then writes the xref from those
    // offsets. Without a prefix the first object starts at byte 9, right after the header line.
    // The root is the catalog's number and must already have been added.
    QByteArray bytes(int root) const
    {
        std::string out = prefix + "%PDF-1.7\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const size_t xref = out.size();
        // One entry more than there are objects: number 0 is the head of the list of free objects.
        out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        // An xref entry has a fixed length of 20 bytes, so the offset is padded to ten digits and
        // a space stands before the line break. Offset 9 is written as 0000000009.
        for (size_t offset : offsets)
            out += QByteArray::number(qulonglong(offset)).rightJustified(10, '0').toStdString() + " 00000 n \n";
        out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " + std::to_string(root)
            + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return QByteArray::fromStdString(out);
    }
};

// One page drawing content; extraResources go inside /Resources.
QByteArray onePage(const std::string &content, const std::string &pageExtra = "",
                   const std::string &extraResources = "", Pdf pdf = {}, double bleedBy = bleed)
{
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int contents = pdf.stream(content);
    // The page names its parent before the parent exists, so the number is worked out ahead: the
    // page takes the next one and /Pages the one after. From an empty Pdf the font is 1, the
    // contents 2, the page 3 and /Pages 4. An object added in between would break the link.
    const int pages = int(pdf.objects.size()) + 2;
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R " + pageBoxes(bleedBy)
                             + " /Contents " + std::to_string(contents) + " 0 R /Resources << /Font << /F1 "
                             + std::to_string(font) + " 0 R >> " + extraResources + " >> " + pageExtra + " >>");
    pdf.add("<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    // The catalog is added while the argument is evaluated, so bytes() already finds it among the
    // objects.
    return pdf.bytes(pdf.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>"));
}

// Depth 1 is the form holding the text, and each further level only draws the one before it. The
// prepared objects go to onePage, which appends its own after them, so their numbers stay valid.
QByteArray nestedForms(int depth)
{
    Pdf pdf;
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    int form = pdf.stream(textInBand(),
                          "/Type /XObject /Subtype /Form /BBox " + mediaBox() + " /Resources << /Font << /F1 "
                              + std::to_string(font) + " 0 R >> >>");
    // Each wrapper calls its inner form /X in its own resources, so one name serves at every
    // level. For depth 15 the font is 1, the forms are 2 to 16, and the page draws 16.
    for (int i = 1; i < depth; ++i)
        form = pdf.stream("/X Do",
                          "/Type /XObject /Subtype /Form /BBox " + mediaBox() + " /Resources << /XObject << /X "
                              + std::to_string(form) + " 0 R >> >>");
    return onePage(cropMarks() + "/X Do\n", "", "/XObject << /X " + std::to_string(form) + " 0 R >>", pdf);
}

// A Type0 font no text uses, its CMap mapping to a CID beyond any integer.
QByteArray unusedFontWithHugeCid()
{
    Pdf pdf;
    // The CMap and the descendant font carry the same description of the character collection.
    const std::string system = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
    const int cmap = pdf.stream(
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Bad def "
        "1 begincodespacerange <0000> <FFFF> endcodespacerange 1 begincidrange <0000> <FFFF> "
        "99999999999999999999999 endcidrange endcmap end end",
        "/Type /CMap /CMapName /Bad " + system);
    const int descendant = pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Bad " + system
                                   + " /DW 500 >>");
    // Listed as /F2 in the page's resources, while the content selects only /F1. The font has to
    // be harmless just by being there, and the text in the band must still be reported.
    const int type0 = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /Bad /Encoding " + std::to_string(cmap)
                              + " 0 R /DescendantFonts [" + std::to_string(descendant) + " 0 R] >>");
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int contents = pdf.stream(cropMarks() + textInBand());
    const int pages = int(pdf.objects.size()) + 2;
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R " + pageBoxes()
                             + " /Contents " + std::to_string(contents) + " 0 R /Resources << /Font << /F1 "
                             + std::to_string(font) + " 0 R /F2 " + std::to_string(type0) + " 0 R >> >> >>");
    pdf.add("<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    return pdf.bytes(pdf.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>"));
}

// Two pages, the first also carrying an empty /Kids.
QByteArray pageWithKids()
{
    Pdf pdf;
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const std::string resources = " /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >>";
    const int first = pdf.stream(cropMarks());
    const int second = pdf.stream(cropMarks() + textInBand());
    // Two pages come before /Pages, hence 3: font 1, contents 2 and 3, pages 4 and 5, /Pages 6.
    const int pages = int(pdf.objects.size()) + 3;
    const std::string parent = "/Parent " + std::to_string(pages) + " 0 R ";
    // A reader that takes any node with /Kids for a branch would find it empty and count one page
    // instead of two. The type says /Page, so it is a page.
    const int one = pdf.add("<< /Type /Page " + parent + "/Kids [] " + pageBoxes() + " /Contents "
                            + std::to_string(first) + " 0 R" + resources + " >>");
    const int two = pdf.add("<< /Type /Page " + parent + pageBoxes() + " /Contents " + std::to_string(second)
                            + " 0 R" + resources + " >>");
    pdf.add("<< /Type /Pages /Kids [" + std::to_string(one) + " 0 R " + std::to_string(two) + " 0 R] /Count 2 >>");
    return pdf.bytes(pdf.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>"));
}

// A PostScript program that draws a clean page, then the PDF.
QByteArray postScriptFirst()
{
    Pdf pdf;
    // An interpreter that runs the file from its first byte would show this page and stop at quit,
    // before it reached the PDF. That page has no crop marks, so finding all eight proves that the
    // PDF was read.
    pdf.prefix = "%!PS\n/Helvetica findfont 10 scalefont setfont 300 300 moveto (clean) show showpage quit\n";
    return onePage(cropMarks() + "BT /F1 10 Tf 300 400 Td (Inside) Tj ET\n", "", "", pdf);
}

struct Run {
    int exitCode = -1;
    QString output;
};

// Runs the tool on a file given by its full path. A timeout returns the defaults, exit code -1 and
// no output, which no test here accepts. Only standard output is kept, so the sentences expected
// below must stand in the report.
Run check(const QString &file, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(PR_PREPRESS_CHECK, { "--press", "UniSet-70", "--roll", "840", "--format", "А4", file });
    Run run;
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    if (tool.exitStatus() == QProcess::NormalExit)
        run.exitCode = tool.exitCode();
    run.output = QString::fromUtf8(tool.readAllStandardOutput());
    return run;
}

} // namespace

// The data rows build whole files in memory. faultReported() writes each into a folder of its own,
// runs the tool on it and matches the report against a pattern, while the other test puts the tool
// in a misleading environment. No files are shared between runs, so rows can be added or reordered
// freely.
class HandMadeFiles : public QObject {
    Q_OBJECT

private slots:
    void faultReported_data();
    void faultReported();
    void ghostscriptEnvironmentIgnored();
};

void HandMadeFiles::faultReported_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("faulty"); // exit 1 or 2; a sound file exits 0

    // Refusing the file, or not judging the page, also reports the fault.
    const QString textFails = " 9\\. Значимые элементы текста: не выполнено|Файл не проверен|не оцен";
    QTest::newRow("text in the band") << onePage(cropMarks() + textInBand()) << textFails << true;
    QTest::newRow("text in the 15th nested form") << nestedForms(15) << textFails << true;
    QTest::newRow("text in the 16th nested form") << nestedForms(16) << textFails << true;
    QTest::newRow("text in the 40th nested form") << nestedForms(40) << textFails << true;
    QTest::newRow("an unused font with a huge CID") << unusedFontWithHugeCid() << textFails << true;
    QTest::newRow("/Rotate 90") << onePage(cropMarks() + textInBand(), "/Rotate 90") << textFails << true;
    QTest::newRow("/Rotate 90.0") << onePage(cropMarks() + textInBand(), "/Rotate 90.0")
                                  << "стр. 1: Текст ближе 5 мм к линии реза сверху — 1 место: «Band»" << true;
    QTest::newRow("a page node with /Kids") << pageWithKids() << "Страниц: 2" << true;
    QTest::newRow("a PostScript program before the header")
        << postScriptFirst() << "Найдено меток реза: 8 из 8" << false;
    QTest::newRow("word spaces as TJ shifts")
        << onePage(cropMarks() + "BT /F1 10 Tf " + number(margin + 1 * mm) + " " + number(margin + 100 * mm)
                   + " Td [(Prepress)-333(reference)] TJ ET\n")
        << "«Prepress reference»" << true;
}

void HandMadeFiles::faultReported()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, expected);
    QFETCH(bool, faulty);

    // A new folder for every row, removed with what is in it when the row ends.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath("hand-made.pdf");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    // Closing flushes the data, so the tool finds the whole file on disk.
    out.close();

    const Run run = check(file);
    // Exit codes 1 and 2 both count as reporting a fault. A crash or a timeout leaves -1 and fails
    // either kind of row.
    const bool exited = faulty ? run.exitCode == 1 || run.exitCode == 2 : run.exitCode == 0;
    QVERIFY2(exited && run.output.contains(QRegularExpression(expected)), qPrintable(run.output));
}

// Ghostscript's search path names a folder holding another input.pdf, one
// with all its crop marks: the file checked has none.
void HandMadeFiles::ghostscriptEnvironmentIgnored()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QDir(folder.path()).mkdir("library");
    QFile other(folder.filePath("library/input.pdf"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // With this file read by mistake, the report would show eight marks instead of none.
    other.write(onePage(cropMarks()));
    other.close();
    const QString file = folder.filePath("no-marks.pdf");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Text well inside the trim, so that the two files differ in the crop marks the report counts.
    out.write(onePage("BT /F1 10 Tf 300 400 Td (Inside) Tj ET\n"));
    out.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // GS_LIB is the variable Ghostscript reads for its search path. It is added to a copy of the
    // environment and does not affect the other tests.
    environment.insert("GS_LIB", folder.filePath("library"));
    const Run run = check(file, environment);
    // Exactly 1 here: the file has to be judged, so a refusal with 2 would not do.
    QVERIFY2(run.exitCode == 1 && run.output.contains("Найдено меток реза: 0 из 8"), qPrintable(run.output));
}

QTEST_GUILESS_MAIN(HandMadeFiles)
#include "tst_hand_made_files.moc"
