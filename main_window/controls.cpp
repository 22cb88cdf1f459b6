#include <QList>

#include "main_window/main_window.h"
#include "main_window/schematic_colors.h"
#include "explanations/explanations.h"
#include "main_window/texts.h"
#include "platform/fonts.h"
#include "platform/metrics.h"
#include "settings.h"

using platform::FontKind;
using platform::TwipsRect;
using namespace schematic;

namespace {

using namespace explanations::titles;

// The parent of a label or option. A frame's own row carries the same value in self, and that
// match puts the children into their frame.
enum class In { Window, Frame1, Frame2, Frame3 };
// Which setting labelText() appends to a label's fixed text; None leaves the text as it stands in
// the table.
enum class Contact { None, Company, Phones, Fax };
// Values of the alignment column, a plain bool that makeLabel compares with Centred.
constexpr bool Left = false, Centred = true;
constexpr FontKind Regular = FontKind::Regular, Bold = FontKind::Bold, BigBold = FontKind::BigBold;

// A drawn element's place among the window's drawn elements, bottom up; the
// labels of a frame are drawn by the frame.
constexpr int InFrame = -1;

// What a screen reader says of a label: its caption; or its role, then its
// caption; or its role alone.
enum class Reads { Caption, RoleThenCaption, Role };
// Short names that keep the table narrow. RoleOnly goes to the coloured areas and pin-hole strips,
// WithValue to the figures, whose caption carries the number to be read.
constexpr Reads AsCaption = Reads::Caption, WithValue = Reads::RoleThenCaption, RoleOnly = Reads::Role;

// One label. The member column is a pointer to member, so a single loop can fill differently named
// fields of Glavn. A null role is allowed only with AsCaption, where the role is not used; layer
// is InFrame exactly when the parent is a frame.
struct LabelRow {
    platform::Label *Glavn::*member;
    const char *name;
    In in;
    TwipsRect place;
    BgrColor back, fore;
    const char *text;
    Contact contact;
    FontKind font;
    bool alignment;
    int layer;
    const char *role;
    Reads reads;
};

// One line by its two end points, which may run in either direction: Line7 goes from 9405 back to
// 3735. Lines have no parent column because all are children of the window, and their layers share
// one sequence with the window's labels.
struct LineRow {
    platform::Line *Glavn::*member;
    const char *name;
    int x1, y1, x2, y2;
    int layer;
};

// One frame. It has no layer, since frames are made after all drawn elements and so lie above
// them.
struct FrameRow {
    platform::Frame *Glavn::*member;
    const char *name;
    In self;
    TwipsRect place;
    const char *caption;
};

// One option button. The focus column counts in the sequence shared with the lists and buttons,
// not within the frame.
struct OptionRow {
    platform::OptionButton *Glavn::*member;
    const char *name;
    In in;
    TwipsRect place;
    const char *caption;
    int focus; // place in the keyboard order
};

// One drop-down list. The row holds no entries, as buildControls() creates the lists without
// filling them.
struct ComboRow {
    platform::ComboBox *Glavn::*member;
    const char *name;
    TwipsRect place;
    int focus;
};

// One button. The caption, the three colours and the name go through buttonBag(); place and
// description are set on the button directly, and focus only decides its slot in m_focusOrder.
struct ButtonRow {
    XpB *Glavn::*member;
    const char *name;
    TwipsRect place;
    const char *caption;
    BgrColor pressed, hover, mask;
    int focus;
    // Told to screen readers, so that the help buttons with equal captions
    // can be told apart: the title of the message the button opens.
    const char *description;
};

// clang-format off
constexpr LabelRow kLabels[] = {
    // member          name       in          left   top  width height  back           fore        text                       contact           font     align    layer  role                          reads
    { &Glavn::Label1,  "Label1",  In::Frame1, {  360,  315,  825,  240 }, ButtonFace,    ButtonText, "Ролевые",                 Contact::None,    Regular, Left,    InFrame, nullptr,                   AsCaption },
    { &Glavn::Label3,  "Label3",  In::Frame1, { 1440,  315,  825,  240 }, ButtonFace,    ButtonText, "Листовые",                Contact::None,    Regular, Left,    InFrame, nullptr,                   AsCaption },
    { &Glavn::Label4,  "Label4",  In::Window, {  225, 1260, 1185,  240 }, ButtonFace,    ButtonText, "Формат роля:",            Contact::None,    Regular, Left,     7, nullptr,                      AsCaption },
    { &Glavn::Label21, "Label21", In::Window, {  225, 1980, 1455,  240 }, ButtonFace,    ButtonText, "Формат изделия:",         Contact::None,    Regular, Left,    39, nullptr,                      AsCaption },
    { &Glavn::Label5,  "Label5",  In::Window, { 3330,    0, 6810,  240 }, ButtonFace,    ButtonText, texts::titleLine,          Contact::None,    Bold,    Centred,  8, nullptr,                      AsCaption },
    { &Glavn::Label6,  "Label6",  In::Window, { 3330,  315, 6810,  240 }, ButtonFace,    ButtonText, texts::conformityLine,     Contact::None,    Bold,    Centred,  9, nullptr,                      AsCaption },
    { &Glavn::Label32, "Label32", In::Window, {   90, 6885, 3165,  240 }, ButtonFace,    ButtonText, texts::ownerPrefix,        Contact::Company, Bold,    Left,    54, nullptr,                      AsCaption },
    { &Glavn::Label31, "Label31", In::Window, {   90, 7200, 2985,  465 }, ButtonFace,    ButtonText, texts::phonePrefix,        Contact::Phones,  Bold,    Left,    53, nullptr,                      AsCaption },
    { &Glavn::Label44, "Label44", In::Window, {   90, 7740, 2940,  240 }, ButtonFace,    ButtonText, texts::faxPrefix,          Contact::Fax,     Bold,    Left,    52, nullptr,                      AsCaption },
    { &Glavn::Label7,  "Label7",  In::Window, { 3420,  675, 6585, 7800 }, HighlightText, White,      "",                        Contact::None,    Regular, Left,     0, nullptr,                      AsCaption },
    { &Glavn::Label10, "Label10", In::Window, { 3825, 1260, 5505, 7035 }, PdfYellow,     White,      "",                        Contact::None,    Regular, Left,     6, texts::pdfAreaRole,           RoleOnly },
    { &Glavn::Label8,  "Label8",  In::Window, { 4185, 1620, 4785, 6270 }, TrimGreen,     White,      "",                        Contact::None,    Regular, Left,    10, trimFormat,                   RoleOnly },
    { &Glavn::Label9,  "Label9",  In::Window, { 4545, 1980, 4065, 5550 }, PrintablePink, White,      "",                        Contact::None,    Regular, Left,    11, printableField,               RoleOnly },
    { &Glavn::Label26, "Label26", In::Window, { 8685, 1665,  150, 6135 }, TrimGreen,     ButtonText, texts::verticalPinHoles,   Contact::None,    Bold,    Left,    41, pinHoleField,                 RoleOnly },
    { &Glavn::Label2,  "Label2",  In::Window, { 4275, 7560, 4605,  240 }, TrimGreen,     ButtonText, texts::horizontalPinHoles, Contact::None,    Bold,    Left,    40, pinHoleField,                 RoleOnly },
    { &Glavn::Label27, "Label27", In::Window, { 7470, 3465, 1590, 3840 }, SampleCyan,    White,      "",                        Contact::None,    Regular, Left,    42, texts::bleedSampleRole,       RoleOnly },
    { &Glavn::Label28, "Label28", In::Window, { 4410, 1845,  510,  555 }, SampleCyan,    DarkGrey,   "M",                       Contact::None,    BigBold, Left,    43, texts::safeTextSampleRole,    WithValue },
    { &Glavn::Label29, "Label29", In::Window, { 4770, 1620,  195,  240 }, PrintablePink, Black,      "5",                       Contact::None,    Regular, Left,    50, texts::safeDistanceTop,       WithValue },
    { &Glavn::Label30, "Label30", In::Window, { 4230, 2340,  150,  240 }, PrintablePink, Black,      "5",                       Contact::None,    Regular, Left,    51, texts::safeDistanceLeft,      WithValue },
    { &Glavn::Label11, "Label11", In::Window, { 3825,  765,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred,  1, texts::pdfMarginLeft,         WithValue },
    { &Glavn::Label12, "Label12", In::Window, { 4185,  765,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred,  2, texts::unprintableLeft,       WithValue },
    { &Glavn::Label13, "Label13", In::Window, { 6165,  765,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred,  3, texts::widthRole,             WithValue },
    { &Glavn::Label14, "Label14", In::Window, { 8595,  765,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred,  4, texts::unprintableRight,      WithValue },
    { &Glavn::Label15, "Label15", In::Window, { 8955,  765,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred,  5, texts::pdfMarginRight,        WithValue },
    { &Glavn::Label16, "Label16", In::Window, { 9540, 1305,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred, 34, texts::pdfMarginTop,          WithValue },
    { &Glavn::Label17, "Label17", In::Window, { 9540, 1665,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred, 35, texts::unprintableTop,        WithValue },
    { &Glavn::Label18, "Label18", In::Window, { 9540, 4365,  465,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred, 36, texts::heightRole,            WithValue },
    { &Glavn::Label19, "Label19", In::Window, { 9540, 7560,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred, 37, texts::unprintableBottom,     WithValue },
    { &Glavn::Label20, "Label20", In::Window, { 9540, 7965,  375,  285 }, HighlightText, ButtonText, "",                        Contact::None,    Regular, Centred, 38, texts::pdfMarginBottom,       WithValue },
};

// The row order here has no effect on drawing; the layer column alone decides it. Layers 12 to 33
// and 44 to 49 belong to lines, the others from 0 to 54 to labels, so a new line in the middle
// means renumbering all layers above it in both tables.
constexpr LineRow kLines[] = {
    // member         name        x1    y1    x2    y2  layer
    { &Glavn::Line1,  "Line1",  3825,  900, 3825, 1215, 12 },
    { &Glavn::Line2,  "Line2",  4185,  900, 4185, 1215, 13 },
    { &Glavn::Line3,  "Line3",  8955,  900, 8955, 1215, 14 },
    { &Glavn::Line4,  "Line4",  9315,  900, 9315, 1215, 15 },
    { &Glavn::Line5,  "Line5",  4545,  900, 4545, 1215, 16 },
    { &Glavn::Line6,  "Line6",  8595,  900, 8595, 1215, 17 },
    { &Glavn::Line7,  "Line7",  9405, 1080, 3735, 1080, 18 },
    { &Glavn::Line8,  "Line8",  4185, 1305, 4185, 1575, 19 },
    { &Glavn::Line9,  "Line9",  8955, 1305, 8955, 1575, 20 },
    { &Glavn::Line10, "Line10", 4185, 7965, 4185, 8235, 21 },
    { &Glavn::Line11, "Line11", 8955, 7965, 8955, 8235, 22 },
    { &Glavn::Line12, "Line12", 4095, 1620, 3825, 1620, 23 },
    { &Glavn::Line13, "Line13", 9315, 7875, 9045, 7875, 24 },
    { &Glavn::Line14, "Line14", 4095, 7875, 3825, 7875, 25 },
    { &Glavn::Line15, "Line15", 9315, 1620, 9045, 1620, 26 },
    { &Glavn::Line16, "Line16", 9720, 1260, 9405, 1260, 27 },
    { &Glavn::Line17, "Line17", 9720, 1620, 9405, 1620, 28 },
    { &Glavn::Line18, "Line18", 9720, 1980, 9405, 1980, 29 },
    { &Glavn::Line19, "Line19", 9720, 7875, 9405, 7875, 30 },
    { &Glavn::Line20, "Line20", 9720, 7515, 9405, 7515, 31 },
    { &Glavn::Line21, "Line21", 9720, 8280, 9405, 8280, 32 },
    { &Glavn::Line22, "Line22", 9495, 1215, 9495, 8325, 33 },
    { &Glavn::Line23, "Line23", 4185, 2070, 4185, 2340, 44 },
    { &Glavn::Line24, "Line24", 4410, 2070, 4410, 2340, 45 },
    { &Glavn::Line25, "Line25", 4455, 2205, 4140, 2205, 46 },
    { &Glavn::Line26, "Line26", 4635, 1575, 4635, 1890, 47 },
    { &Glavn::Line27, "Line27", 4770, 1845, 4455, 1845, 48 },
    { &Glavn::Line28, "Line28", 4770, 1620, 4455, 1620, 49 },
};

// The children of a frame are found by comparing their in column with self, so self must differ
// from row to row; a repeated value would create the same labels and options twice.
constexpr FrameRow kFrames[] = {
    { &Glavn::Frame1, "Frame1", In::Frame1, {  180,   90, 2445,  645 }, "Виды печатных машин:" },
    { &Glavn::Frame2, "Frame2", In::Frame2, {  225, 2700, 1905,  960 }, "Вид журнала:" },
    { &Glavn::Frame3, "Frame3", In::Frame3, {  225, 3780, 1905,  960 }, "Виды скрепления:" },
};

// In group order: the keyboard meets the options of a frame in this order,
// and of a group it reaches only the selected option.
constexpr OptionRow kOptions[] = {
    // member           name       in          left   top  width height  caption         focus
    { &Glavn::Option2, "Option2", In::Frame1, { 1170,  315,  240,  240 }, "",             12 },
    { &Glavn::Option1, "Option1", In::Frame1, {   90,  315,  240,  240 }, "",             13 },
    { &Glavn::Option4, "Option4", In::Frame2, {  225,  630, 1545,  195 }, "С графейками", 14 },
    { &Glavn::Option3, "Option3", In::Frame2, {  225,  315, 1275,  195 }, "Без графеек",  15 },
    { &Glavn::Option6, "Option6", In::Frame3, {  225,  315, 1455,  195 }, "На скрепку",   16 },
    { &Glavn::Option5, "Option5", In::Frame3, {  225,  630, 1320,  195 }, "На клей",      17 },
};

// Combo3 has place 11 and not 2, so Tab passes the help buttons with places 2 to 10 between the
// second list and the third.
constexpr ComboRow kCombos[] = {
    { &Glavn::Combo1, "Combo1", {  225,  855, 2355,  315 },  0 },
    { &Glavn::Combo2, "Combo2", {  225, 1575, 1230,  315 },  1 },
    { &Glavn::Combo3, "Combo3", {  225, 2295, 1230,  315 }, 11 },
};

constexpr BgrColor HelpPressed = 0x00FF8080, HelpHover = 0x00C0C0FF;
// Shared by the two footer buttons and the two PDF buttons, XpB12 to XpB15.
constexpr BgrColor FooterPressed = 0x00FF0000, FooterHover = 0x000000FF, FooterMask = 0x0080FFFF;
// The help buttons have no mask of their own, but buttonBag() writes the value for them all the
// same.
constexpr BgrColor NoMask = 0;

// XpB4 to XpB7 share one description because all four open the crop-mark message. The place of
// XpB9 is only its first one: it equals onHorizontalStrip, and the layout rules move the button
// whenever they show a pin-hole strip. In the keyboard order XpB14 and XpB15, at 20 and 21, come
// before the footer's 22 and 23.
constexpr ButtonRow kButtons[] = {
    // member        name       left   top  width height  caption             pressed        hover        mask        focus  description
    { &Glavn::XpB1,  "XpB1",  { 5895, 1305, 1320,  240 }, texts::whatIsIt,    HelpPressed,   HelpHover,   NoMask,       2, pdfSize },
    { &Glavn::XpB2,  "XpB2",  { 5895, 1710, 1320,  240 }, texts::whatIsIt,    HelpPressed,   HelpHover,   NoMask,       3, trimFormat },
    { &Glavn::XpB3,  "XpB3",  { 5940, 4365, 1320,  240 }, texts::whatIsIt,    HelpPressed,   HelpHover,   NoMask,       4, printableField },
    { &Glavn::XpB4,  "XpB4",  { 9045, 1305,  240,  240 }, texts::question,    HelpPressed,   HelpHover,   NoMask,       5, cropMarks },
    { &Glavn::XpB5,  "XpB5",  { 3870, 1305,  240,  240 }, texts::question,    HelpPressed,   HelpHover,   NoMask,       6, cropMarks },
    { &Glavn::XpB6,  "XpB6",  { 3870, 7965,  240,  240 }, texts::question,    HelpPressed,   HelpHover,   NoMask,       7, cropMarks },
    { &Glavn::XpB7,  "XpB7",  { 9045, 7965,  240,  240 }, texts::question,    HelpPressed,   HelpHover,   NoMask,       8, cropMarks },
    { &Glavn::XpB8,  "XpB8",  { 4275, 4005,  240,  240 }, texts::question,    HelpPressed,   HelpHover,   NoMask,       9, unprintableField },
    { &Glavn::XpB9,  "XpB9",  { 6615, 7560,  240,  240 }, texts::question,    HelpPressed,   HelpHover,   NoMask,      10, pinHoleField },
    { &Glavn::XpB10, "XpB10", { 4905, 2385,  240,  240 }, texts::question,    HelpPressed,   HelpHover,   NoMask,      18, significantText },
    { &Glavn::XpB11, "XpB11", { 7605, 4995, 1320,  240 }, texts::whatIsIt,    HelpPressed,   HelpHover,   NoMask,      19, bleed },
    { &Glavn::XpB12, "XpB12", {   90, 8100, 1050,  330 }, texts::letter,      FooterPressed, FooterHover, FooterMask,  22, texts::letter },
    { &Glavn::XpB13, "XpB13", { 1260, 8100, 1050,  330 }, texts::site,        FooterPressed, FooterHover, FooterMask,  23, texts::site },
    { &Glavn::XpB14, "XpB14", {  225, 4920, 2355,  330 }, texts::checkPdf,    FooterPressed, FooterHover, FooterMask,  20, texts::checkPdfDescription },
    { &Glavn::XpB15, "XpB15", {  225, 5370, 2355,  330 }, texts::templatePdf, FooterPressed, FooterHover, FooterMask,  21, texts::templatePdfDescription },
};
// clang-format on

constexpr bool sameName(const char *a, const char *b)
{
    // Compares the characters; == on the two pointers would compare addresses.
    return std::string_view(a) == std::string_view(b);
}

// Compares each pair of rows once, with j starting after i, so a row never meets itself. It
// catches a row that was copied without changing its name. An empty or one-row table counts as
// unique.
template<typename Rows> constexpr bool namesUnique(const Rows &rows)
{
    for (std::size_t i = 0; i < std::size(rows); ++i)
        for (std::size_t j = i + 1; j < std::size(rows); ++j)
            if (sameName(rows[i].name, rows[j].name))
                return false;
    return true;
}

// The schematic's canvas.
constexpr int kCanvasLeft = [] {
    for (const LabelRow &row : kLabels)
        if (sameName(row.name, "Label7"))
            return row.place.left;
    return -1;
}();

constexpr int rightOf(const TwipsRect &place)
{
    return place.left + place.width;
}

// The lists and buttons, their captions and the contacts beneath: every
// control of the window itself that ends left of the canvas.
constexpr int kPanelWidth = [] {
    int right = 0;
    auto take = [&right](const TwipsRect &place) {
        if (rightOf(place) <= kCanvasLeft)
            right = std::max(right, rightOf(place));
    };
    for (const LabelRow &row : kLabels)
        if (row.in == In::Window)
            take(row.place);
    for (const ButtonRow &row : kButtons)
        take(row.place);
    for (const ComboRow &row : kCombos)
        take(row.place);
    for (const FrameRow &row : kFrames)
        take(row.place);
    return right;
}();

// The schematic, its titles and its help buttons begin right of the panel,
// and every list and group lies in it.
constexpr bool panelBesideSchematic()
{
    auto beside = [](const TwipsRect &place) {
        return rightOf(place) <= kPanelWidth || place.left >= kPanelWidth;
    };
    for (const LabelRow &row : kLabels)
        if (row.in == In::Window && !beside(row.place))
            return false;
    for (const LineRow &row : kLines)
        if (std::min(row.x1, row.x2) < kPanelWidth)
            return false;
    for (const ButtonRow &row : kButtons)
        if (!beside(row.place))
            return false;
    for (const ComboRow &row : kCombos)
        if (rightOf(row.place) > kPanelWidth)
            return false;
    for (const FrameRow &row : kFrames)
        if (rightOf(row.place) > kPanelWidth)
            return false;
    return true;
}

// How many rows hold value in the given column.
template<typename Rows, typename Column> constexpr int rowsWith(const Rows &rows, Column column, int value)
{
    // The column is a pointer to member, so the same count works for layers in labels and lines
    // and for focus places in three tables, although their row types differ.
    int count = 0;
    for (const auto &row : rows)
        count += row.*column == value ? 1 : 0;
    return count;
}

// Every drawn element of the window itself, once, bottom up.
constexpr int kLayers = int(std::size(kLabels)) - rowsWith(kLabels, &LabelRow::layer, InFrame)
    + int(std::size(kLines));

// The first loop makes InFrame and a frame parent go together. The second wants exactly one row on
// each layer. There are as many layers as rows to place, 29 - 2 + 28 = 55, so a duplicate or an
// out-of-range layer must leave a gap somewhere in 0 to 54 and fails too.
constexpr bool layersComplete()
{
    for (const LabelRow &row : kLabels)
        if ((row.in == In::Window) != (row.layer != InFrame))
            return false;
    for (int layer = 0; layer < kLayers; ++layer)
        if (rowsWith(kLabels, &LabelRow::layer, layer) + rowsWith(kLines, &LineRow::layer, layer) != 1)
            return false;
    return true;
}

// Every control that takes the focus, once.
constexpr int kFocusStops = int(std::size(kCombos) + std::size(kOptions) + std::size(kButtons));

// The same argument for the keyboard: 3 lists, 6 options and 15 buttons make 24 stops, and each
// place from 0 to 23 must occur once. buildControls() uses these places as indexes without
// checking them, so this proof keeps its writes in range.
constexpr bool focusOrderComplete()
{
    for (int focus = 0; focus < kFocusStops; ++focus)
        if (rowsWith(kCombos, &ComboRow::focus, focus) + rowsWith(kOptions, &OptionRow::focus, focus)
                + rowsWith(kButtons, &ButtonRow::focus, focus)
            != 1)
            return false;
    return true;
}

// The safe-text sample's figures are the distance that the check measures.
constexpr bool safeTextFiguresMatch()
{
    // Compares a single character: with a distance of 5, '0' + 5 is '5', and the text must end
    // right after it. A distance of two digits can't match any text, so the build would stop here
    // until the comparison is extended.
    for (const LabelRow &row : kLabels)
        if ((sameName(row.name, "Label29") || sameName(row.name, "Label30"))
            && !(row.text[0] == '0' + layout_rules::safeTextMm && row.text[1] == '\0'))
            return false;
    return true;
}

static_assert(std::size(kLabels) == 29);
static_assert(std::size(kLines) == 28);
static_assert(std::size(kButtons) == 15);
static_assert(namesUnique(kLabels) && namesUnique(kLines) && namesUnique(kButtons));
static_assert(layersComplete());
static_assert(focusOrderComplete());
static_assert(safeTextFiguresMatch());
static_assert(kCanvasLeft > 0 && kPanelWidth > 0 && panelBesideSchematic());

// Joins the fixed prefix from the table and the contact setting into the label's caption. The
// setting is appended as it is, so any space or line break between the two has to be in one of
// them.
QString labelText(const LabelRow &row)
{
    QString text = QString::fromUtf8(row.text);
    switch (row.contact) {
    case Contact::None:
        break;
    case Contact::Company:
        text += QString::fromUtf8(settings::companyName);
        break;
    case Contact::Phones:
        text += QString::fromUtf8(settings::salesPhones);
        break;
    case Contact::Fax:
        text += QString::fromUtf8(settings::faxNumber);
        break;
    }
    return text;
}

// The button's stored set as the window's description holds it: the values
// all the window's buttons share and those of the button table.
platform::PropertyBag buttonBag(const ButtonRow &row)
{
    using xpb::Stored;
    // Four of the ten values come from the row: caption, pressed, hover and mask. The other six
    // are constants, so changing one of them here changes all fifteen buttons.
    const std::pair<Stored, QVariant> values[] = {
        { Stored::Caption, QString::fromUtf8(row.caption) },
        { Stored::PicturePosition, 0 },
        { Stored::ButtonStyle, 3 },
        { Stored::PictureWidth, 0 },
        { Stored::PictureHeight, 0 },
        { Stored::ShowFocusRect, false },
        { Stored::XPColor_Pressed, QVariant::fromValue(row.pressed) },
        { Stored::XPColor_Hover, QVariant::fromValue(row.hover) },
        { Stored::XPDefaultColors, false },
        { Stored::MaskColor, QVariant::fromValue(row.mask) },
    };
    // Every value passes through writeStored() under the button's name, and the finished bag is
    // handed to restore() in one piece.
    platform::PropertyBag bag;
    for (const auto &[key, value] : values)
        xpb::writeStored(bag, key, value, QString::fromLatin1(row.name));
    return bag;
}

} // namespace

// The size takes in all places of the tables: Label5 reaches furthest right, 3330 + 6810 = 10140,
// and Label7 furthest down, 675 + 7800 = 8475. A control moved beyond 10410 or 8595 would need a
// larger window.
Glavn::Glavn() : platform::Form(QString::fromUtf8(texts::windowCaption), 10410, 8595)
{
    setObjectName(QStringLiteral("Glavn"));
    // Set before the controls are made, because the buttons get no font of their own and inherit
    // this one.
    setFont(platform::font(FontKind::Regular));
    buildControls();
    // Comes after buildControls(), when every control member already points to its widget.
    wireNotifications();
}

// The order of the steps matters. Qt puts a later child above its earlier siblings, so elements
// are made from the bottom up, and the accessible names and buddies need labels that already
// exist. The new widgets are owned by their Qt parents; the Glavn members only refer to them.
void Glavn::buildControls()
{
    // Serves both window and frame labels, which differ only in the parent. The resulting pointer
    // goes into the Glavn member that the row names.
    auto makeLabel = [this](const LabelRow &row, QWidget *parent) {
        auto *label = new platform::Label(parent, QString::fromLatin1(row.name), row.place, labelText(row),
                                          row.back, row.fore, platform::font(row.font), row.alignment == Centred);
        // Rows read by their caption have a null role, so no role is set for them. The second
        // argument says whether the caption follows the role: true for the figures, false for the
        // coloured areas.
        if (row.reads != Reads::Caption)
            label->setSpokenRole(QString::fromUtf8(row.role), row.reads == Reads::RoleThenCaption);
        this->*row.member = label;
    };

    // Drawn elements first, bottom up, so that every later child lies above.
    for (int layer = 0; layer < kLayers; ++layer) {
        // Exactly one row in the two tables has this layer, as layersComplete() proves, so each
        // pass creates one element. Frame labels carry -1 and never match; they are made with
        // their frame below.
        for (const LabelRow &row : kLabels)
            if (row.layer == layer)
                makeLabel(row, this);
        for (const LineRow &row : kLines)
            if (row.layer == layer)
                this->*row.member = new platform::Line(this, QString::fromLatin1(row.name), row.x1, row.y1, row.x2,
                                                       row.y2);
    }

    // Each frame is created first, since its labels and options need it as parent.
    for (const FrameRow &frameRow : kFrames) {
        platform::Frame *frame = new platform::Frame(this, QString::fromLatin1(frameRow.name), frameRow.place,
                                                     QString::fromUtf8(frameRow.caption),
                                                     platform::font(FontKind::Bold));
        this->*frameRow.member = frame;
        // Labels come before options, so that an option lies above a label should the two overlap.
        for (const LabelRow &row : kLabels)
            if (row.in == frameRow.self)
                makeLabel(row, frame);
        // The options of a frame become siblings in table order, which decides their stacking; the
        // order for Tab is taken from the focus column instead.
        for (const OptionRow &row : kOptions)
            if (row.in == frameRow.self)
                this->*row.member = new platform::OptionButton(frame, QString::fromLatin1(row.name), row.place,
                                                               QString::fromUtf8(row.caption),
                                                               platform::font(FontKind::Regular));
    }
    // The sheet and roll options show no text; their labels name them.
    Option1->setAccessibleName(Label1->Caption());
    // The numbers do not pair up, the places do: Option2 at 1170 stands left of Label3 at 1440, as
    // Option1 at 90 stands left of Label1 at 360.
    Option2->setAccessibleName(Label3->Caption());

    for (const ComboRow &row : kCombos)
        this->*row.member = new platform::ComboBox(this, QString::fromLatin1(row.name), row.place,
                                                   platform::font(FontKind::Regular));
    // Screen readers name a list by the caption above it.
    Label4->setBuddy(Combo2);
    Label21->setBuddy(Combo3);

    // Buttons are made last because many stand on drawn elements. XpB1 at 5895, 1305 lies inside
    // the area of Label10 and would be covered by it if it were made earlier.
    for (const ButtonRow &row : kButtons) {
        XpB *button = new XpB(this, QString::fromLatin1(row.name));
        button->setObjectName(QString::fromLatin1(row.name));
        button->setAccessibleDescription(QString::fromUtf8(row.description));
        // The window's font, inherited: set again, it would draw every
        // face once more before the button has its properties.
        button->setGeometry(platform::twipsToPixels(row.place));
        // Hands over all stored properties at once, after the geometry is in place.
        button->restore(buttonBag(row));
        this->*row.member = button;
    }

    // The list gets its full length of 24 first, because the three loops write by index and not in
    // rising order: the lists fill 0, 1 and 11, the options 12 to 17 and the buttons the rest.
    m_focusOrder.assign(kFocusStops, nullptr);
    for (const ComboRow &row : kCombos)
        m_focusOrder[row.focus] = this->*row.member;
    for (const OptionRow &row : kOptions)
        m_focusOrder[row.focus] = this->*row.member;
    for (const ButtonRow &row : kButtons)
        m_focusOrder[row.focus] = this->*row.member;
    // Combo1 has focus place 0, so the first Tab goes on to Combo2 at place 1.
    Combo1->setFocus(Qt::OtherFocusReason);
}

// Tab walks the window's own order; Qt's focus chain would skip controls
// that take no Tab focus at the moment the chain is built.
bool Glavn::focusNextPrevChild(bool next)
{
    // Finds the place of the control that has the focus, then tries the others in the wanted
    // direction, wrapping round at the ends, until one can take Tab focus.
    const int count = int(m_focusOrder.size());
    QWidget *current = focusWidget();
    // The start for a focus that is in none of the listed controls: forward from -1 the first step
    // gives 0, backward from 24 it gives 23.
    int at = next ? -1 : count;
    // The focus may sit in a child widget of a listed control; isAncestorOf() then finds the
    // control it belongs to.
    for (int i = 0; i < count; ++i)
        if (m_focusOrder[i] == current || m_focusOrder[i]->isAncestorOf(current))
            at = i;
    // The last step comes back to the starting control, so every entry is tried once and the loop
    // ends even if none qualifies.
    for (int step = 1; step <= count; ++step) {
        // In C++ the remainder of a negative number is negative, hence the added count. Backward
        // from place 0: -1 % 24 is -1, plus 24 is 23. Forward from 23: 24 % 24 is 0.
        QWidget *candidate = m_focusOrder[((at + (next ? step : -step)) % count + count) % count];
        // Checked at each key press, since the layout rules show and hide buttons and the magazine
        // frames while the window is open. isVisible() is also false for an option whose frame is
        // hidden.
        if (candidate->isVisible() && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // No control can take the focus; false tells Qt that it was not moved.
    return false;
}

QRect Glavn::selectionPanel() const
{
    return QRect(0, 0, platform::twipsToPixels(kPanelWidth), height());
}

// Moves a control to a place given in the unit of the tables and keeps its size. The layout rules
// use it to put XpB9 on the strip that is shown.
void Glavn::placeTwips(QWidget *control, int left, int top)
{
    control->move(platform::twipsToPixels(left), platform::twipsToPixels(top));
}

// Reads the position the control has now, relative to its parent, and not the one in its table
// row. Widgets stand on whole pixels, so the result need not equal the twips once given to
// placeTwips().
int Glavn::leftTwips(const QWidget *control)
{
    return platform::pixelsToTwipsX(control->x());
}

// The vertical counterpart, with its own conversion for the Y axis.
int Glavn::topTwips(const QWidget *control)
{
    return platform::pixelsToTwipsY(control->y());
}
