#include <QList>

#include "main_window/main_window.h"
#include "main_window/schematic_colors.h"
#include "main_window/texts.h"
#include "platform/fonts.h"
#include "platform/metrics.h"
#include "settings.h"

using platform::FontKind;
using platform::TwipsRect;
using namespace schematic;

namespace {

enum class In { Window, Frame1, Frame2, Frame3 };
enum class Contact { None, Company, Phones, Fax };
constexpr bool Left = false, Centred = true;
constexpr FontKind Regular = FontKind::Regular, Bold = FontKind::Bold, BigBold = FontKind::BigBold;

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
};

struct LineRow {
    platform::Line *Glavn::*member;
    const char *name;
    int x1, y1, x2, y2;
};

struct FrameRow {
    platform::Frame *Glavn::*member;
    const char *name;
    In self;
    TwipsRect place;
    const char *caption;
};

struct OptionRow {
    platform::OptionButton *Glavn::*member;
    const char *name;
    In in;
    TwipsRect place;
    const char *caption;
};

struct ComboRow {
    platform::ComboBox *Glavn::*member;
    const char *name;
    TwipsRect place;
};

struct ButtonRow {
    XpB *Glavn::*member;
    const char *name;
    TwipsRect place;
    const char *caption;
    BgrColor pressed, hover, mask;
};

// clang-format off
constexpr LabelRow kLabels[] = {
    { &Glavn::Label1,  "Label1",  In::Frame1, {  360,  315,  825,  240 }, ButtonFace,    ButtonText, "Ролевые",               Contact::None,    Regular, Left },
    { &Glavn::Label3,  "Label3",  In::Frame1, { 1440,  315,  825,  240 }, ButtonFace,    ButtonText, "Листовые",              Contact::None,    Regular, Left },
    { &Glavn::Label4,  "Label4",  In::Window, {  225, 1260, 1185,  240 }, ButtonFace,    ButtonText, "Формат роля:",          Contact::None,    Regular, Left },
    { &Glavn::Label21, "Label21", In::Window, {  225, 1980, 1455,  240 }, ButtonFace,    ButtonText, "Формат изделия:",       Contact::None,    Regular, Left },
    { &Glavn::Label5,  "Label5",  In::Window, { 3330,    0, 6810,  240 }, ButtonFace,    ButtonText, texts::titleLine,        Contact::None,    Bold,    Centred },
    { &Glavn::Label6,  "Label6",  In::Window, { 3330,  315, 6810,  240 }, ButtonFace,    ButtonText, texts::conformityLine,   Contact::None,    Bold,    Centred },
    { &Glavn::Label32, "Label32", In::Window, {   90, 6885, 3165,  240 }, ButtonFace,    ButtonText, texts::ownerPrefix,      Contact::Company, Bold,    Left },
    { &Glavn::Label31, "Label31", In::Window, {   90, 7200, 2985,  465 }, ButtonFace,    ButtonText, texts::phonePrefix,      Contact::Phones,  Bold,    Left },
    { &Glavn::Label44, "Label44", In::Window, {   90, 7740, 2940,  240 }, ButtonFace,    ButtonText, texts::faxPrefix,        Contact::Fax,     Bold,    Left },
    { &Glavn::Label7,  "Label7",  In::Window, { 3420,  675, 6585, 7800 }, HighlightText, White,      "",                      Contact::None,    Regular, Left },
    { &Glavn::Label10, "Label10", In::Window, { 3825, 1260, 5505, 7035 }, PdfYellow,     White,      "",                      Contact::None,    Regular, Left },
    { &Glavn::Label8,  "Label8",  In::Window, { 4185, 1620, 4785, 6270 }, TrimGreen,     White,      "",                      Contact::None,    Regular, Left },
    { &Glavn::Label9,  "Label9",  In::Window, { 4545, 1980, 4065, 5550 }, PrintablePink, White,      "",                      Contact::None,    Regular, Left },
    { &Glavn::Label26, "Label26", In::Window, { 8685, 1665,  150, 6135 }, TrimGreen,     ButtonText, texts::verticalPinHoles, Contact::None,    Bold,    Left },
    { &Glavn::Label2,  "Label2",  In::Window, { 4275, 7560, 4605,  240 }, TrimGreen,     ButtonText, texts::horizontalPinHoles, Contact::None,  Bold,    Left },
    { &Glavn::Label27, "Label27", In::Window, { 7470, 3465, 1590, 3840 }, SampleCyan,    White,      "",                      Contact::None,    Regular, Left },
    { &Glavn::Label28, "Label28", In::Window, { 4410, 1845,  510,  555 }, SampleCyan,    DarkGrey,   "M",                     Contact::None,    BigBold, Left },
    { &Glavn::Label29, "Label29", In::Window, { 4770, 1620,  195,  240 }, PrintablePink, Black,      "5",                     Contact::None,    Regular, Left },
    { &Glavn::Label30, "Label30", In::Window, { 4230, 2340,  150,  240 }, PrintablePink, Black,      "5",                     Contact::None,    Regular, Left },
    { &Glavn::Label11, "Label11", In::Window, { 3825,  765,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label12, "Label12", In::Window, { 4185,  765,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label13, "Label13", In::Window, { 6165,  765,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label14, "Label14", In::Window, { 8595,  765,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label15, "Label15", In::Window, { 8955,  765,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label16, "Label16", In::Window, { 9540, 1305,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label17, "Label17", In::Window, { 9540, 1665,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label18, "Label18", In::Window, { 9540, 4365,  465,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label19, "Label19", In::Window, { 9540, 7560,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
    { &Glavn::Label20, "Label20", In::Window, { 9540, 7965,  375,  285 }, HighlightText, ButtonText, "",                      Contact::None,    Regular, Centred },
};

constexpr LineRow kLines[] = {
    { &Glavn::Line1,  "Line1",  3825,  900, 3825, 1215 },
    { &Glavn::Line2,  "Line2",  4185,  900, 4185, 1215 },
    { &Glavn::Line3,  "Line3",  8955,  900, 8955, 1215 },
    { &Glavn::Line4,  "Line4",  9315,  900, 9315, 1215 },
    { &Glavn::Line5,  "Line5",  4545,  900, 4545, 1215 },
    { &Glavn::Line6,  "Line6",  8595,  900, 8595, 1215 },
    { &Glavn::Line7,  "Line7",  9405, 1080, 3735, 1080 },
    { &Glavn::Line8,  "Line8",  4185, 1305, 4185, 1575 },
    { &Glavn::Line9,  "Line9",  8955, 1305, 8955, 1575 },
    { &Glavn::Line10, "Line10", 4185, 7965, 4185, 8235 },
    { &Glavn::Line11, "Line11", 8955, 7965, 8955, 8235 },
    { &Glavn::Line12, "Line12", 4095, 1620, 3825, 1620 },
    { &Glavn::Line13, "Line13", 9315, 7875, 9045, 7875 },
    { &Glavn::Line14, "Line14", 4095, 7875, 3825, 7875 },
    { &Glavn::Line15, "Line15", 9315, 1620, 9045, 1620 },
    { &Glavn::Line16, "Line16", 9720, 1260, 9405, 1260 },
    { &Glavn::Line17, "Line17", 9720, 1620, 9405, 1620 },
    { &Glavn::Line18, "Line18", 9720, 1980, 9405, 1980 },
    { &Glavn::Line19, "Line19", 9720, 7875, 9405, 7875 },
    { &Glavn::Line20, "Line20", 9720, 7515, 9405, 7515 },
    { &Glavn::Line21, "Line21", 9720, 8280, 9405, 8280 },
    { &Glavn::Line22, "Line22", 9495, 1215, 9495, 8325 },
    { &Glavn::Line23, "Line23", 4185, 2070, 4185, 2340 },
    { &Glavn::Line24, "Line24", 4410, 2070, 4410, 2340 },
    { &Glavn::Line25, "Line25", 4455, 2205, 4140, 2205 },
    { &Glavn::Line26, "Line26", 4635, 1575, 4635, 1890 },
    { &Glavn::Line27, "Line27", 4770, 1845, 4455, 1845 },
    { &Glavn::Line28, "Line28", 4770, 1620, 4455, 1620 },
};

// Bottom to top; every drawn element of the window itself, once.
constexpr const char *kDrawingOrder[] = {
    "Label7",
    "Label11", "Label12", "Label13", "Label14", "Label15",
    "Label10",
    "Label4", "Label5", "Label6",
    "Label8",
    "Label9",
    "Line1", "Line2", "Line3", "Line4", "Line5", "Line6", "Line7", "Line8", "Line9", "Line10",
    "Line11", "Line12", "Line13", "Line14", "Line15", "Line16", "Line17", "Line18", "Line19",
    "Line20", "Line21", "Line22",
    "Label16", "Label17", "Label18", "Label19", "Label20",
    "Label21",
    "Label2",
    "Label26",
    "Label27",
    "Label28",
    "Line23", "Line24", "Line25", "Line26", "Line27", "Line28",
    "Label29", "Label30",
    "Label44", "Label31", "Label32",
};

constexpr FrameRow kFrames[] = {
    { &Glavn::Frame1, "Frame1", In::Frame1, {  180,   90, 2445,  645 }, "Виды печатных машин:" },
    { &Glavn::Frame2, "Frame2", In::Frame2, {  225, 2700, 1905,  960 }, "Вид журнала:" },
    { &Glavn::Frame3, "Frame3", In::Frame3, {  225, 3780, 1905,  960 }, "Виды скрепления:" },
};

// In group order: the keyboard meets the options of a frame in this order.
constexpr OptionRow kOptions[] = {
    { &Glavn::Option2, "Option2", In::Frame1, { 1170,  315,  240,  240 }, "" },
    { &Glavn::Option1, "Option1", In::Frame1, {   90,  315,  240,  240 }, "" },
    { &Glavn::Option4, "Option4", In::Frame2, {  225,  630, 1545,  195 }, "С графейками" },
    { &Glavn::Option3, "Option3", In::Frame2, {  225,  315, 1275,  195 }, "Без графеек" },
    { &Glavn::Option6, "Option6", In::Frame3, {  225,  315, 1455,  195 }, "На скрепку" },
    { &Glavn::Option5, "Option5", In::Frame3, {  225,  630, 1320,  195 }, "На клей" },
};

constexpr ComboRow kCombos[] = {
    { &Glavn::Combo1, "Combo1", {  225,  855, 2355,  315 } },
    { &Glavn::Combo2, "Combo2", {  225, 1575, 1230,  315 } },
    { &Glavn::Combo3, "Combo3", {  225, 2295, 1230,  315 } },
};

constexpr BgrColor HelpPressed = 0x00FF8080, HelpHover = 0x00C0C0FF;
constexpr BgrColor FooterPressed = 0x00FF0000, FooterHover = 0x000000FF, FooterMask = 0x0080FFFF;
constexpr BgrColor NoMask = 0;

constexpr ButtonRow kButtons[] = {
    { &Glavn::XpB1,  "XpB1",  { 5895, 1305, 1320,  240 }, texts::whatIsIt, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB2,  "XpB2",  { 5895, 1710, 1320,  240 }, texts::whatIsIt, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB3,  "XpB3",  { 5940, 4365, 1320,  240 }, texts::whatIsIt, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB4,  "XpB4",  { 9045, 1305,  240,  240 }, texts::question, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB5,  "XpB5",  { 3870, 1305,  240,  240 }, texts::question, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB6,  "XpB6",  { 3870, 7965,  240,  240 }, texts::question, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB7,  "XpB7",  { 9045, 7965,  240,  240 }, texts::question, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB8,  "XpB8",  { 4275, 4005,  240,  240 }, texts::question, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB9,  "XpB9",  { 6615, 7560,  240,  240 }, texts::question, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB10, "XpB10", { 4905, 2385,  240,  240 }, texts::question, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB11, "XpB11", { 7605, 4995, 1320,  240 }, texts::whatIsIt, HelpPressed,   HelpHover,   NoMask },
    { &Glavn::XpB12, "XpB12", {   90, 8100, 1050,  330 }, texts::letter,   FooterPressed, FooterHover, FooterMask },
    { &Glavn::XpB13, "XpB13", { 1260, 8100, 1050,  330 }, texts::site,     FooterPressed, FooterHover, FooterMask },
};

// What screen readers say of the schematic: a figure is its role and its
// value, a field its role alone.
struct SpokenRole {
    platform::Label *Glavn::*member;
    const char *role;
    bool withCaption;
};
// clang-format off
constexpr SpokenRole kSpokenRoles[] = {
    { &Glavn::Label11, texts::pdfMarginLeft,         true },
    { &Glavn::Label12, texts::unprintableLeft,       true },
    { &Glavn::Label13, texts::widthRole,             true },
    { &Glavn::Label14, texts::unprintableRight,      true },
    { &Glavn::Label15, texts::pdfMarginRight,        true },
    { &Glavn::Label16, texts::pdfMarginTop,          true },
    { &Glavn::Label17, texts::unprintableTop,        true },
    { &Glavn::Label18, texts::heightRole,            true },
    { &Glavn::Label19, texts::unprintableBottom,     true },
    { &Glavn::Label20, texts::pdfMarginBottom,       true },
    { &Glavn::Label29, texts::safeDistanceTop,       true },
    { &Glavn::Label30, texts::safeDistanceLeft,      true },
    { &Glavn::Label10, texts::pdfAreaRole,           false },
    { &Glavn::Label8,  texts::trimFormatTitle,       false },
    { &Glavn::Label9,  texts::printableFieldTitle,   false },
    { &Glavn::Label26, texts::pinHoleStripRole,      false },
    { &Glavn::Label2,  texts::pinHoleStripRole,      false },
    { &Glavn::Label27, texts::bleedSampleRole,       false },
    { &Glavn::Label28, texts::safeTextSampleRole,    true },
};
// clang-format on

// In the order of kButtons.
constexpr const char *kButtonDescriptions[] = {
    texts::pdfSizeTitle, texts::trimFormatTitle, texts::printableFieldTitle,
    texts::cropMarksTitle, texts::cropMarksTitle, texts::cropMarksTitle, texts::cropMarksTitle,
    texts::unprintableFieldTitle, texts::pinHoleFieldTitle, texts::significantTextTitle,
    texts::bleedTitle, texts::letter, texts::site,
};

// Keyboard order; of a group the keyboard reaches only its selected option.
constexpr const char *kFocusOrder[] = {
    "Combo1", "Combo2",
    "XpB1", "XpB2", "XpB3", "XpB4", "XpB5", "XpB6", "XpB7", "XpB8", "XpB9",
    "Combo3",
    "Option2", "Option1", "Option4", "Option3", "Option6", "Option5",
    "XpB10", "XpB11", "XpB12", "XpB13",
};
// clang-format on

static_assert(std::size(kLabels) == 29);
static_assert(std::size(kLines) == 28);
static_assert(std::size(kDrawingOrder) == std::size(kLabels) - 2 + std::size(kLines));
static_assert(std::size(kButtons) == 13);
static_assert(std::size(kButtonDescriptions) == std::size(kButtons));

constexpr bool sameName(const char *a, const char *b)
{
    return std::string_view(a) == std::string_view(b);
}

constexpr bool drawingOrderHasNoDuplicates()
{
    for (std::size_t i = 0; i < std::size(kDrawingOrder); ++i)
        for (std::size_t j = i + 1; j < std::size(kDrawingOrder); ++j)
            if (sameName(kDrawingOrder[i], kDrawingOrder[j]))
                return false;
    return true;
}
static_assert(drawingOrderHasNoDuplicates());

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

// The button's stored set as the window's description holds it: each key
// with the value of the button table and the key's default.
platform::PropertyBag buttonBag(const ButtonRow &row)
{
    using platform::BgrColor;
    platform::PropertyBag bag;
    bag.write(QStringLiteral("Caption"), QString::fromUtf8(row.caption), QString::fromLatin1(row.name));
    bag.write(QStringLiteral("PicturePosition"), 0, 1);
    bag.write(QStringLiteral("ButtonStyle"), 3, 2);
    bag.write(QStringLiteral("PictureWidth"), 0, 32);
    bag.write(QStringLiteral("PictureHeight"), 0, 32);
    bag.write(QStringLiteral("ShowFocusRect"), false, 1);
    bag.write(QStringLiteral("XPColor_Pressed"), QVariant::fromValue<BgrColor>(row.pressed),
              QVariant::fromValue<BgrColor>(platform::systemColorRef(0x14)));
    bag.write(QStringLiteral("XPColor_Hover"), QVariant::fromValue<BgrColor>(row.hover),
              QVariant::fromValue<BgrColor>(platform::systemColorRef(0x16)));
    bag.write(QStringLiteral("XPDefaultColors"), false, 1);
    bag.write(QStringLiteral("MaskColor"), QVariant::fromValue<BgrColor>(row.mask),
              QVariant::fromValue<BgrColor>(0));
    return bag;
}

} // namespace

Glavn::Glavn() : platform::Form(QString::fromUtf8(texts::windowCaption), 10410, 8595)
{
    setObjectName(QStringLiteral("Glavn"));
    setFont(platform::font(FontKind::Regular));
    buildControls();
    wireNotifications();
}

void Glavn::buildControls()
{
    auto makeLabel = [this](const LabelRow &row, QWidget *parent) {
        this->*row.member = new platform::Label(parent, QString::fromLatin1(row.name), row.place,
                                                labelText(row), row.back, row.fore,
                                                platform::font(row.font), row.alignment == Centred);
    };

    // Drawn elements first, bottom up, so that every later child lies above.
    for (const char *name : kDrawingOrder) {
        for (const LabelRow &row : kLabels)
            if (row.in == In::Window && sameName(row.name, name))
                makeLabel(row, this);
        for (const LineRow &row : kLines)
            if (sameName(row.name, name))
                this->*row.member = new platform::Line(this, QString::fromLatin1(row.name), row.x1,
                                                       row.y1, row.x2, row.y2);
    }

    for (const SpokenRole &spoken : kSpokenRoles)
        (this->*spoken.member)->setSpokenRole(QString::fromUtf8(spoken.role), spoken.withCaption);

    for (const FrameRow &frameRow : kFrames) {
        platform::Frame *frame
            = new platform::Frame(this, QString::fromLatin1(frameRow.name), frameRow.place,
                                  QString::fromUtf8(frameRow.caption), platform::font(FontKind::Bold));
        this->*frameRow.member = frame;
        for (const LabelRow &row : kLabels)
            if (row.in == frameRow.self)
                makeLabel(row, frame);
        for (const OptionRow &row : kOptions)
            if (row.in == frameRow.self)
                this->*row.member = new platform::OptionButton(
                    frame, QString::fromLatin1(row.name), row.place, QString::fromUtf8(row.caption),
                    platform::font(FontKind::Regular));
    }
    // The sheet and roll options show no text; their labels name them.
    Option1->setAccessibleName(Label1->Caption());
    Option2->setAccessibleName(Label3->Caption());

    for (const ComboRow &row : kCombos)
        this->*row.member = new platform::ComboBox(this, QString::fromLatin1(row.name), row.place,
                                                   platform::font(FontKind::Regular));
    // Screen readers name a list by the caption above it.
    Label4->setBuddy(Combo2);
    Label21->setBuddy(Combo3);

    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonRow &row = kButtons[i];
        XpB *button = new XpB(this, QString::fromLatin1(row.name));
        button->setObjectName(QString::fromLatin1(row.name));
        button->setAccessibleDescription(QString::fromUtf8(kButtonDescriptions[i]));
        button->setFont(platform::font(FontKind::Regular));
        button->setGeometry(platform::twipsToPixels(row.place));
        button->restore(buttonBag(row));
        this->*row.member = button;
    }

    for (const char *name : kFocusOrder)
        m_focusOrder.push_back(findChild<QWidget *>(QString::fromLatin1(name)));
    Combo1->setFocus(Qt::OtherFocusReason);
}

// Tab walks the window's own order; Qt's focus chain would skip controls
// that take no Tab focus at the moment the chain is built.
bool Glavn::focusNextPrevChild(bool next)
{
    const int count = int(m_focusOrder.size());
    QWidget *current = focusWidget();
    int at = next ? -1 : count;
    for (int i = 0; i < count; ++i)
        if (m_focusOrder[i] == current || m_focusOrder[i]->isAncestorOf(current))
            at = i;
    for (int step = 1; step <= count; ++step) {
        QWidget *candidate = m_focusOrder[((at + (next ? step : -step)) % count + count) % count];
        if (candidate->isVisible() && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void Glavn::placeTwips(QWidget *control, int left, int top)
{
    control->move(platform::twipsToPixels(left), platform::twipsToPixels(top));
}

int Glavn::leftTwips(const QWidget *control)
{
    return platform::pixelsToTwipsX(control->x());
}

int Glavn::topTwips(const QWidget *control)
{
    return platform::pixelsToTwipsY(control->y());
}
