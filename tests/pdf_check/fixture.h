#pragma once

// PDF files for the check's tests, written with qpdf from small
// descriptions: pages with their boxes (own, on the parent node, indirect,
// with swapped corners, or literal PDF for broken ones), rotation, user
// unit, filled rectangles in CMYK, RGB or the registration colour, text in
// a standard or an embedded font, images, encryption and damage.
//
// Places are millimetres in the page's default user space (before /Rotate,
// after /UserUnit). The same description also gives the facts a renderer
// would report, drawn by a small rasteriser here, so that the rules can be
// tested on real files before and beside Ghostscript.

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pdf_check/check.h"

namespace fixture {

using pdf_check::RectMm;

struct Cmyk {
    double c = 0, m = 0, y = 0, k = 0;
};
inline constexpr Cmyk kBlack { 0, 0, 0, 1 };
inline constexpr Cmyk kPhoto { 0.4, 0.3, 0.3, 0.1 };

struct Item {
    enum Kind { Fill, RgbFill, Registration, Text, Image, Spot } kind = Fill;
    RectMm rect; // fills and images; text: where its glyphs lie, filled in by text()
    Cmyk cmyk; // Fill and Text; Spot: its alternate at full tint
    double rgb[3] = {}; // RgbFill
    double x = 0, y = 0; // Text: the baseline's start
    double size = 0; // Text: points
    std::string text; // Text: ASCII
    bool embedded = false; // Text: a Type 3 font instead of Helvetica
    int pixelsWide = 0, pixelsHigh = 0; // Image
    bool rgbImage = false;
    std::string spotName; // Spot: the Separation's colorant
    bool bitmap = false; // Image: a one-bit stencil mask, drawn in black
};

Item fill(RectMm rect, Cmyk colour = kPhoto);
Item rgbFill(RectMm rect);
Item registration(RectMm rect);
// A fill in the spot colour "Orange" (a Separation on 60 % M, 100 % Y). Every
// page's resources hold the colour space, drawn or not.
Item spot(RectMm rect);
// Text whose glyph boxes span size × 0.6 per character wide, and from the
// baseline 0.2 × size down to 0.8 × size up.
Item text(double x, double y, double size, std::string text, bool embedded = false);
Item image(RectMm rect, int pixelsWide, int pixelsHigh, bool rgb = false);
// A fill in a spot colour: a Separation of that name over DeviceCMYK.
Item spot(RectMm rect, std::string name, Cmyk alternate);
Item bitmap(RectMm rect, int pixelsWide, int pixelsHigh);

// Where a box is written.
enum class Where { Own, Parent, Indirect, IndirectNumbers, Reversed };

struct Box {
    std::optional<RectMm> rect;
    Where where = Where::Own;
    std::string literal; // written as is instead of rect, e.g. "[0 0 /A 100]"
};

struct Page {
    Box media;
    Box crop, bleed, trim;
    int rotate = 0;
    double userUnit = 1;
    std::vector<Item> items;
    // A turned page's items as a reader shows them, in the millimetres of
    // the displayed page (origin at its lower left): the facts the described
    // sources give for it, stated by the case instead of turned here.
    std::vector<Item> shown;
};

struct Document {
    std::vector<Page> pages;
    std::string userPassword, ownerPassword; // encrypted when either is set
    bool allowPrint = true;
    bool allowModify = true; // with a password: the permission to change the file
    bool signedField = false; // a signature field whose value has a /ByteRange
    enum Damage { None, Xref, Truncated, PageTreeLoop } damage = None;
};

// Writes the document; false with a message when qpdf would not.
bool write(const Document &document, const std::filesystem::path &file, std::string *error = nullptr);

// A page laid out for the conditions: the TrimBox the figures (the printable
// field for the newspaper formats), 10 mm of PDF margin, a 3 mm BleedBox,
// crop marks in the registration colour from 3 mm outside the trim to the
// page edge, artwork in the printable field (over the bleed where the
// selection wants it) and text 10 mm inside the trim.
Page conformingPage(const layout_rules::Conditions &conditions);

// The selections the tests name most.
// clang-format off
inline const layout_rules::Selection stapled    { 0, 0, 3, layout_rules::MagazineType::WithoutPinHoles, layout_rules::Binding::Staple };
inline const layout_rules::Selection glued      { 0, 0, 3, layout_rules::MagazineType::WithoutPinHoles, layout_rules::Binding::Glue };
inline const layout_rules::Selection withHoles  { 0, 0, 3, layout_rules::MagazineType::WithPinHoles,    layout_rules::Binding::Staple };
inline const layout_rules::Selection uniSetA3   { 0, 0, 2 };
inline const layout_rules::Selection rondoSetA2 { 1, 0, 1 };
// clang-format on

// The conforming page of a selection; a document of one page; a document of
// the conforming page with one change made to it.
Page conforming(const layout_rules::Selection &selection);
Document one(Page page);
template<typename Change> Document changed(const layout_rules::Selection &selection, Change change)
{
    Page page = conforming(selection);
    change(page);
    return one(page);
}

// The magazine page of a stapled selection laid out in user space on its
// side and turned upright by /Rotate 90, with its items as shown upright.
Page onItsSide();

// Where the crop marks of a trim lie, from gap outside it to the page edge.
std::vector<Item> cropMarks(const RectMm &trim, const RectMm &page, double gap);

// The facts a renderer gives for the document, from its description: ink at
// pixelsPerMm with a pixel inked where a shape covers any of it, and the
// text places, images, fonts and RGB uses.
pdf_check::InkMap inkOf(const Page &page, double pixelsPerMm);
pdf_check::PageContent contentOf(const Page &page);

// Check options whose ink and content come from the description.
pdf_check::CheckOptions describedSources(const Document &document);

// The table of whole checks: a description, a selection, and the verdicts
// of rules 1 to 10 (P passed, F failed, N not applicable, A advice) with a
// note the report must hold (empty: no note at all), written from the
// schematic's figures. A conforming page for every selection that is not
// refused, each rule broken by a page made to break it, and the files that
// are read through with a note.
struct Case {
    std::string name;
    Document document;
    layout_rules::Selection selection;
    std::string verdicts;
    std::string note;
};
std::vector<Case> verdictCases();

// The files the fixes are tried on, each with what the corrected copy of it
// gets: the kinds of the notes (their keys, in any order), the sentence when
// no copy is written, and the copy's verdicts; trim is where the copy's trim
// lies on the original's page, for the renders to be laid over each other.
struct FixCase {
    std::string name;
    Document document;
    layout_rules::Selection selection;
    bool mirror = false;
    bool force = false;
    RectMm trim;
    std::vector<std::string> fixed, notFixed;
    std::string refusal;
    std::string verdicts;
};
std::vector<FixCase> fixCases();

// A report's rules 1 to 10 as letters: P passed, F failed, N not
// applicable, A advice, I information, J not judged.
QString verdictLetters(const pdf_check::Report &report);

} // namespace fixture
