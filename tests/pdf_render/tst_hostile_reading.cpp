// Files made by hand to break the reading of pages: the page tree, fonts,
// streams and forms that are damaged, deep or costly. Each either is read
// with what it holds (the damaged part named), or marks its page incomplete
// with the reason, or ends the reading with one sentence: never a silent
// gap, a crash or a hang.

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "pdf_check/content.h"
#include "raw_pdf.h"

using namespace pdf_check;

// Builds damaged or costly PDFs in memory, writes them to a temporary directory and runs them
// through the two stages under test, readStructure and then readContent. The second stage takes
// the FileStructure filled by the first, so the order is fixed and a refusal by the first ends the
// case. The table-driven tests take their rows from the matching _data slot, and two single tests
// cover a file replaced after opening and a cancelled reading. The registrations below let QFETCH
// and addColumn carry RectMm and std::string, which Qt does not register itself.
Q_DECLARE_METATYPE(pdf_check::RectMm)
Q_DECLARE_METATYPE(std::string)

namespace {

using raw::ref;

// A Type 0 font named Wide, codes of two bytes through the given CMap.
std::string compositeFont(raw::Pdf &pdf, const std::string &cmap, const std::string &widths = {})
{
    // The CMap becomes an object of its own here, but the font is returned as dictionary text: the
    // caller must still add it to the same pdf, or the reference to the encoding points nowhere.
    // The widths argument is pasted in after /DW, so it has to be a whole entry such as "/W
    // [...]".
    const int encoding = pdf.add(raw::stream("/Type /CMap /CMapName /Broken", cmap));
    return "<< /Type /Font /Subtype /Type0 /BaseFont /Wide /Encoding " + ref(encoding)
        + " /DescendantFonts [ << /Type /Font /Subtype /CIDFontType2 /BaseFont /Wide /CIDSystemInfo << /Registry "
          "(Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500 "
        + widths
        + " /FontDescriptor << /Type /FontDescriptor /FontName "
          "/Wide /Flags 32 /Ascent 800 /Descent -200 /FontBBox [0 -200 1000 800] /ItalicAngle 0 /StemV 80 >> >> ] >>";
}

// The range maps all two-byte codes, starting from a CID of 23 digits, so whichever code a page
// shows runs into the number that does not fit.
const std::string kCidPast32Bits
    = "begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange 1 begincidrange <0000> <FFFF> "
      "99999999999999999999999 endcidrange endcmap";

// The same glyphs lower down, in another font.
const std::string kLower = "BT /F2 10 Tf 56.6929 56.6929 Td ";

// The counter is shared by all tests, so each call gets a fresh name and no case reads the file of
// another. Binary mode keeps the bytes as built, and the temporary stream is closed at the end of
// its statement, so the file is complete before its path is returned.
std::string write(const QTemporaryDir &dir, const std::string &bytes)
{
    static int count = 0;
    const std::string path = dir.filePath(QStringLiteral("hostile-%1.pdf").arg(++count)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// N pages give N - 1 bars: two pages with nothing to tell read "|". No pages and one empty page
// both give an empty string, so the number of pages has to be compared separately. The parameter
// is a plain function pointer, so the lambdas passed in cannot capture.
QString joined(const std::vector<PageContent> &pages, std::string (*of)(const PageContent &))
{
    QStringList all;
    for (const PageContent &page : pages)
        all << QString::fromStdString(of(page));
    return all.join('|');
}

} // namespace

class TestHostileReading : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;

private slots:
    // The directory is made along with the test object. If it could not be made, the failure here
    // keeps Qt Test from running the other tests.
    void initTestCase() { QVERIFY(m_files.isValid()); }

    // The text of each page, its reason for being incomplete and its notes
    // (pages joined by "|"), or the refusal of the structure, or the sentence
    // that ended the reading.
    void reading_data()
    {
        // At most one of refusal and stopped is filled in a row. Once either matches, reading()
        // returns, so the later columns of such rows are left empty and are not compared.
        QTest::addColumn<std::string>("file");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stopped");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<QString>("incomplete");
        QTest::addColumn<QString>("notes");
        // Compared as the whole sentence, which has no full stop at its end, unlike the others in
        // this table.
        const QString tooComplex = QStringLiteral("Страница 1 слишком сложна для проверки");

        {
            raw::Document d;
            // /Kids belongs to the nodes of a page tree, so a reader that goes by it alone would
            // take this page for an empty node. The second page, with its letters in another
            // order, shows that neither page is lost or swapped.
            d.page(raw::abc(), {}, {}, "/Kids []");
            d.page(raw::abc("(CAB)"));
            QTest::newRow("a page with /Kids") << d.bytes() << ""
                                               << ""
                                               << "ABC|CAB"
                                               << "|"
                                               << "|";
        }
        {
            raw::Document d;
            // The code space has codes of one byte while the mapped code has five. Only the map to
            // Unicode is damaged, so the text is still expected and the page is not incomplete:
            // there is a note and nothing more.
            const int unicode = d.pdf.add(raw::stream(
                "",
                "begincmap 1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <0102030405> "
                "<0041> endbfchar endcmap"));
            std::string broken = raw::kPlain;
            // The new name lets the expected note tell this font from the plain one. The 6 is the
            // length of "/Plain"; if kPlain lost that name, replace() would throw.
            broken.replace(broken.find("/Plain"), 6, "/Broken");
            // Cuts the closing ">>" to append an entry and close the dictionary again, so kPlain
            // has to end in exactly those two characters.
            const int font = d.pdf.add(broken.substr(0, broken.size() - 2) + " /ToUnicode " + ref(unicode)
                                       + " >>");
            d.page(raw::abc() + kLower + "(ABC) Tj ET", "/F2 " + ref(font));
            QTest::newRow("ToUnicode code of five bytes")
                << d.bytes() << ""
                << ""
                << "ABCABC"
                << ""
                << "Шрифт Broken повреждён (ToUnicode); текст размещён по ширинам знаков.";
        }
        {
            // Qt's PDF writer maps the space between words to a tab: the
            // text reads with a space, not a control.
            raw::Document d;
            // Only code 42, the letter B, is mapped. A and C have no entry and still read as
            // themselves, so "(ABC)" gives "A C" after the "ABC" of the first font.
            const int unicode = d.pdf.add(raw::stream(
                "",
                "begincmap 1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <42> <0009> "
                "endbfchar endcmap"));
            std::string tabbed = raw::kPlain;
            tabbed.replace(tabbed.find("/Plain"), 6, "/Tabbed");
            const int font = d.pdf.add(tabbed.substr(0, tabbed.size() - 2) + " /ToUnicode " + ref(unicode)
                                       + " >>");
            d.page(raw::abc() + kLower + "(ABC) Tj ET", "/F2 " + ref(font));
            QTest::newRow("ToUnicode to a tab") << d.bytes() << ""
                                                << ""
                                                << "ABCA C"
                                                << ""
                                                << "";
        }
        {
            raw::Document d;
            // The codes <0041> and <0042> go through the broken CMap, so their text is missing
            // from the result. The page has to say so as incomplete, besides the note on the font.
            const int font = d.pdf.add(compositeFont(d.pdf, kCidPast32Bits));
            d.page(raw::abc() + kLower + "<00410042> Tj ET", "/F2 " + ref(font));
            QTest::newRow("CMap with a CID past 32 bits, used")
                << d.bytes() << ""
                << ""
                << "ABC"
                << "Шрифт Wide повреждён (CMap); его текст не проверен."
                << "Шрифт Wide повреждён (CMap).";
        }
        {
            raw::Document d;
            const int font = d.pdf.add(compositeFont(d.pdf, kCidPast32Bits));
            // The font is in the page's resources but no text selects it. Nothing is lost, so the
            // note stands without an incomplete reason, and the second page, which lacks the font,
            // has no note.
            d.page(raw::abc(), "/F2 " + ref(font));
            d.page(raw::abc("(CAB)"));
            QTest::newRow("CMap with a CID past 32 bits, unused") << d.bytes() << ""
                                                                  << ""
                                                                  << "ABC|CAB"
                                                                  << "|"
                                                                  << "Шрифт Wide повреждён (CMap).|";
        }
        {
            // A single list starting at CID 0, so it gives widths to CIDs 0 to 199,999, far beyond
            // the 65,535 that two bytes can reach.
            std::string widths = "/W [0 [";
            for (int i = 0; i < 200000; ++i)
                widths += "500 ";
            raw::Document d;
            // This CMap has a code space and no ranges, so that the damage is reported for W and
            // not for the CMap.
            const int font = d.pdf.add(compositeFont(
                d.pdf, "begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange endcmap", widths + "]]"));
            d.page(raw::abc() + kLower + "<00410042> Tj ET", "/F2 " + ref(font));
            QTest::newRow("widths of 200,000 CIDs") << d.bytes() << ""
                                                    << ""
                                                    << "ABC"
                                                    << "Шрифт Wide повреждён (W); его текст не проверен."
                                                    << "Шрифт Wide повреждён (W).";
        }
        {
            raw::Document d;
            const int contents = d.pdf.add(raw::stream("/Filter /FlateDecode", "this is not deflated"));
            // Written by hand because the contents are a stream added separately. The number is
            // pushed to d.pages to give the page its place, and /Parent names object 2 directly.
            // The media box is 100 x 60 mm in points.
            d.pages.push_back(d.pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283.4646 170.0787] /Contents "
                                        + ref(contents) + " >>"));
            d.page(raw::abc());
            // The damage stays with its page: the first has no text and a reason, the second reads
            // as usual.
            QTest::newRow("a damaged stream, then a page")
                << d.bytes() << ""
                << ""
                << "|ABC"
                << "Содержимое страницы повреждено; прочитано до повреждения.|"
                << "|";
        }
        const std::string huge = "99999999999999999999999";
        // The brackets balance, so the depth is the only thing wrong with it.
        const std::string nested = std::string(100000, '[') + std::string(100000, ']');
        {
            raw::Document d;
            // The entry has no part in drawing the page, yet the number refuses the file already
            // in readStructure, so the sentence is in the refusal column.
            d.page(raw::abc(), {}, {}, "/StructParents " + huge);
            QTest::newRow("a huge integer in the page dictionary")
                << d.bytes() << "Страница 1 повреждена и не читается."
                << ""
                << ""
                << ""
                << "";
        }
        {
            raw::Document d;
            d.page(raw::abc());
            // The same number outside any page: the sentence names the file instead of a page.
            d.count = huge;
            QTest::newRow("a huge integer in the page tree's root")
                << d.bytes() << "Файл повреждён и не восстанавливается."
                << ""
                << ""
                << ""
                << "";
        }
        {
            raw::Document d;
            d.page(raw::abc(), {}, {}, "/Nested " + nested);
            QTest::newRow("arrays nested 100,000 deep in the page dictionary")
                << d.bytes() << "Страница 1 повреждена и не читается."
                << ""
                << ""
                << ""
                << "";
        }
        {
            raw::Document d;
            // The arrays are an operand of "pop", which is no operator of page content. Unlike the
            // same nesting in the page dictionary, they cost nothing: the text after them is read
            // and the page is complete.
            d.page(nested + " pop " + raw::abc());
            QTest::newRow("arrays nested 100,000 deep in the content") << d.bytes() << ""
                                                                       << ""
                                                                       << "ABC"
                                                                       << ""
                                                                       << "";
        }
        // A font without a space: a quarter of an em is the word space.
        for (const auto &[name, shift, text] :
             { std::tuple { "a shift of 0.3 em, no space in the font", "-300", "AB C" },
               std::tuple { "a shift of 0.2 em, no space in the font", "-200", "ABC" } }) {
            raw::Document d;
            // TJ subtracts thousandths of an em, so a negative number widens the gap. At size 10,
            // -300 moves C by 3 pt, past the quarter em of 2.5 pt, and a space appears; -200 moves
            // it by 2 pt and none does.
            d.page(std::string("BT /F1 10 Tf 56.6929 85.0394 Td [(AB) ") + shift + " (C)] TJ ET");
            QTest::newRow(name) << d.bytes() << ""
                                << "" << text << ""
                                << "";
        }
        QTest::newRow("text in the 16th of 16 nested forms") << raw::formsOfForms(16, 1) << ""
                                                             << ""
                                                             << "ABC"
                                                             << ""
                                                             << "";
        // This row and the next hold both sides of the limit and follow kMaxFormDepth if it
        // changes.
        QTest::newRow("text in as many nested forms as followed") << raw::formsOfForms(kMaxFormDepth, 1) << ""
                                                                  << ""
                                                                  << "ABC"
                                                                  << ""
                                                                  << "";
        // Too deep is not too complex: the reading succeeds, and the page is marked incomplete
        // with the limit in its reason.
        QTest::newRow("text in a form one deeper")
            << raw::formsOfForms(kMaxFormDepth + 1, 1) << ""
            << ""
            << ""
            << QStringLiteral("Формы вложены глубже %1 уровней; вложенное глубже не прочитано.").arg(kMaxFormDepth)
            << "";
        // Ten levels are fewer than the 16 read above, so depth does not stop this one. The
        // drawings multiply by ten at each level, into the billions, and it is their cost that has
        // to end the reading.
        QTest::newRow("forms drawing each other ten times over ten levels")
            << raw::formsOfForms(10, 10) << "" << tooComplex << ""
            << ""
            << "";
        // The same growth through pattern fills, so that a limit kept for forms alone would not
        // pass.
        QTest::newRow("patterns filling with each other ten times over ten levels")
            << raw::patternsOfPatterns(10, 10) << "" << tooComplex << ""
            << ""
            << "";
        // 200 << 20 is 209,715,200 bytes once inflated.
        QTest::newRow("a kilobyte stream inflating past its limit")
            << raw::inflating(std::size_t(200) << 20) << "" << tooComplex << ""
            << ""
            << "";
        {
            // Each under the limit of one stream, together past it.
            raw::Document d;
            std::string contents;
            // Three times 50 MiB of spaces, 150 MiB in all, which draw nothing: inflating is the
            // whole cost. The row tests the sum only while the limit of one stream is above 50 MiB
            // and that of a page below 150 MiB.
            for (int i = 0; i < 3; ++i)
                contents += ref(d.pdf.add(raw::stream("/Filter /FlateDecode",
                                                      raw::deflated("", std::size_t(50) << 20, ' ', ""))))
                    + " ";
            d.pages.push_back(d.pdf.add(
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283.4646 170.0787] /Contents [" + contents + "] >>"));
            QTest::newRow("three streams of a page inflating past the limit together")
                << d.bytes() << "" << tooComplex << ""
                << ""
                << "";
        }
        // A few kilobytes that qpdf would parse into gigabytes.
        QTest::newRow("an array of 200,000 numbers") << raw::arrayOfNumbers(200000) << "" << tooComplex << ""
                                                     << ""
                                                     << "";
        // The same sentence as above but in the refusal column: the tree is walked by
        // readStructure, so the file never gets to readContent.
        QTest::newRow("a page tree 100,000 levels deep") << raw::deepPageTree(100000) << tooComplex << ""
                                                         << ""
                                                         << ""
                                                         << "";
        // Listings are what counts towards the limit, even when they repeat one page.
        QTest::newRow("a page listed a million times")
            << raw::pageListed(1000000) << "В файле больше 10 000 страниц: такой файл не проверяется."
            << ""
            << ""
            << ""
            << "";
    }
    void reading()
    {
        QFETCH(std::string, file);
        QFETCH(QString, refusal);
        QFETCH(QString, stopped);
        QFETCH(QString, texts);
        QFETCH(QString, incomplete);
        QFETCH(QString, notes);

        FileStructure structure;
        std::string sentence;
        const bool opened = readStructure(write(m_files, file), &structure, &sentence);
        // The sentence is compared before the result, so a failure prints the words and not just
        // true against false. On success it has to be empty, which also leaves it clean for the
        // second stage.
        QCOMPARE(QString::fromStdString(sentence), refusal);
        QCOMPARE(opened, refusal.isEmpty());
        if (!opened)
            return;
        std::vector<PageContent> pages;
        // The null pointer is the cancel flag, not used here.
        const bool read = readContent(structure, ContentOptions {}, &pages, nullptr, &sentence);
        QCOMPARE(QString::fromStdString(sentence), stopped);
        QCOMPARE(read, stopped.isEmpty());
        if (!read)
            return;
        // Comes first because joined() cannot tell no pages from one empty page.
        QCOMPARE(pages.size(), structure.pages.size());
        QCOMPARE(joined(pages,
                        [](const PageContent &p) {
                            // The boxes are run together in reading order with nothing between
                            // them, which is why two lines of ABC are expected as "ABCABC".
                            std::string all;
                            for (const TextBox &t : p.text)
                                all += t.text;
                            return all;
                        }),
                 texts);
        QCOMPARE(joined(pages, [](const PageContent &p) { return p.incomplete; }), incomplete);
        QCOMPARE(joined(pages,
                        [](const PageContent &p) {
                            std::string all;
                            for (const std::string &n : p.notes)
                                all += (all.empty() ? "" : " ") + n;
                            return all;
                        }),
                 notes);
    }

    // One reading of /Rotate for the boxes and the text: a real that is a
    // whole multiple of 90 is that multiple.
    void rotation_data()
    {
        QTest::addColumn<QString>("rotate");
        QTest::addColumn<RectMm>("text");
        QTest::addColumn<double>("width"); // of the page as displayed
        // Left, bottom, right, top in mm. The text starts at 20 mm with its baseline at 30 mm;
        // three letters make 15 pt, or 5.2917 mm, and the height is 10 pt, or 3.5278 mm.
        const RectMm upright { 20, 29.2944, 25.2917, 32.8222 };
        // A quarter turn clockwise of the 100 x 60 mm page takes (x, y) to (y, 100 - x): x from 20
        // to 25.2917 becomes a height from 74.7083 to 80.
        const RectMm turned { 29.2944, 74.7083, 32.8222, 80 };
        QTest::newRow("90") << "90" << turned << 60.0;
        QTest::newRow("90.0") << "90.0" << turned << 60.0;
        // 450 is a full turn and 90, and -270 plus a full turn is 90, so both expect the same box.
        QTest::newRow("450.0") << "450.0" << turned << 60.0;
        QTest::newRow("-270") << "-270" << turned << 60.0;
        // A half turn takes (x, y) to (100 - x, 60 - y), and the width stays 100.
        QTest::newRow("180.0") << "180.0" << RectMm { 74.7083, 27.1778, 80, 30.7056 } << 100.0;
        // Not a multiple of 90, so it is neither rounded nor cut to 90: the page stays upright.
        QTest::newRow("90.5, no turn") << "90.5" << upright << 100.0;
        QTest::newRow("1e300, no turn") << "1e300" << upright << 100.0;
    }
    void rotation()
    {
        QFETCH(QString, rotate);
        QFETCH(RectMm, text);
        QFETCH(double, width);
        raw::Document d;
        // The value is pasted in as written, so "90.0" reaches the reader as a real and not as an
        // integer.
        d.page(raw::abc(), {}, {}, "/Rotate " + rotate.toStdString());
        FileStructure structure;
        std::string sentence;
        QVERIFY(readStructure(write(m_files, d.bytes()), &structure, &sentence));
        std::vector<PageContent> pages;
        QVERIFY(readContent(structure, ContentOptions {}, &pages, nullptr, &sentence));
        // Guards the indexing below: a failed QCOMPARE leaves the test.
        QCOMPARE(int(pages.at(0).text.size()), 1);
        const RectMm found = pages[0].text[0].box;
        // The expected numbers are rounded to four decimals, so a hundredth of a millimetre is
        // allowed.
        auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
        QVERIFY2(near(found.left, text.left) && near(found.bottom, text.bottom) && near(found.right, text.right)
                     && near(found.top, text.top),
                 qPrintable(QStringLiteral("%1..%2 x %3..%4")
                                .arg(found.left)
                                .arg(found.right)
                                .arg(found.bottom)
                                .arg(found.top)));
        // The boxes turn with the text.
        QVERIFY(near(structure.pages[0].media.width(), width));
    }

    // The content is read through the descriptor the structure judged: a
    // file renamed over by a named pipe once opened never blocks a reader.
    void renamedOverByPipe()
    {
        raw::Document d;
        d.page(raw::abc());
        const std::string path = write(m_files, d.bytes());
        FileStructure structure;
        std::string sentence;
        QVERIFY(readStructure(path, &structure, &sentence));
        // mkfifo fails on a name that exists, so the pipe is made beside the file and then renamed
        // over it. The rename replaces only the directory entry; a descriptor already open still
        // leads to the old file.
        const std::string pipe = path + ".pipe";
        QCOMPARE(::mkfifo(pipe.c_str(), 0644), 0);
        QCOMPARE(std::rename(pipe.c_str(), path.c_str()), 0);
        std::vector<PageContent> pages;
        // Opening the path again would wait for a writer that never comes, so a regression shows
        // here as a hang rather than a failed comparison.
        QVERIFY(readContent(structure, ContentOptions {}, &pages, nullptr, &sentence));
        QCOMPARE(int(pages.at(0).text.size()), 1);
        QCOMPARE(QString::fromStdString(pages[0].text[0].text), QStringLiteral("ABC"));
    }

    void cancelled()
    {
        raw::Document d;
        d.page(raw::abc());
        FileStructure structure;
        std::string sentence;
        QVERIFY(readStructure(write(m_files, d.bytes()), &structure, &sentence));
        std::vector<PageContent> pages;
        // Set before the call, so the outcome does not depend on timing. The page itself is sound,
        // which leaves the flag as the only reason to stop.
        const std::atomic<bool> cancel { true };
        QVERIFY(!readContent(structure, ContentOptions {}, &pages, &cancel, &sentence));
        QCOMPARE(QString::fromStdString(sentence), QStringLiteral("Проверка прервана."));
    }
};

// No window system is needed. The moc output is included below because the class with Q_OBJECT is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHostileReading)
#include "tst_hostile_reading.moc"
