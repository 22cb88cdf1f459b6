#include "layout_rules/layout_rules.h"

#include "main_window/main_window.h"
#include "main_window/schematic_colors.h"

namespace layout_rules {

namespace {
platform::Label *figureLabel(Glavn &w, int number)
{
    // clang-format off
    platform::Label *const figures[] = {
        w.Label11, w.Label12, w.Label13, w.Label14, w.Label15,
        w.Label16, w.Label17, w.Label18, w.Label19, w.Label20,
    };
    // clang-format on
    return (number >= 11 && number <= 20) ? figures[number - 11] : nullptr;
}
} // namespace

Selection selectionOf(const Glavn &w)
{
    Selection s;
    s.press = w.Combo1->ListIndex();
    s.rollWidth = w.Combo2->ListIndex();
    s.format = w.Combo3->ListIndex();
    // The options of a group exclude each other; reading Option3 and Option6
    // first keeps the magazine rules' order should both ever be set.
    if (w.Option3->Value())
        s.magazineType = MagazineType::WithoutPinHoles;
    else if (w.Option4->Value())
        s.magazineType = MagazineType::WithPinHoles;
    if (w.Option6->Value())
        s.binding = Binding::Staple;
    else if (w.Option5->Value())
        s.binding = Binding::Glue;
    return s;
}

void setFigure(Glavn &w, int labelNumber, int millimetres)
{
    if (platform::Label *label = figureLabel(w, labelNumber))
        label->setCaption(QString::number(millimetres));
}

void setPdfMarginFigures(Glavn &w, Sides margin)
{
    setFigure(w, 11, margin.left);
    setFigure(w, 15, margin.right);
    setFigure(w, 16, margin.top);
    setFigure(w, 20, margin.bottom);
}

void setBandFigures(Glavn &w, Sides bands)
{
    setFigure(w, 12, bands.left);
    setFigure(w, 14, bands.right);
    setFigure(w, 17, bands.top);
    setFigure(w, 19, bands.bottom);
}

void showUnprintableBandGroup(Glavn &w, bool shown)
{
    for (QWidget *element : std::initializer_list<QWidget *> { w.Line5, w.Line6, w.Line18, w.Line20, w.Label12,
                                                               w.Label14, w.Label17, w.Label19 })
        element->setVisible(shown);
}

void showSampleGroup(Glavn &w, bool shown)
{
    for (QWidget *element :
         std::initializer_list<QWidget *> { w.Label27, w.XpB11, w.Label28, w.Label29, w.Label30, w.Line23,
                                            w.Line24, w.Line25, w.Line26, w.Line27, w.Line28, w.XpB10 })
        element->setVisible(shown);
}

void placePinHoleButton(Glavn &w, Place place)
{
    Glavn::placeTwips(w.XpB9, place.left, place.top);
}

void showLayout(Glavn &w, const Conditions &c)
{
    if (c.widthFigure > 0) {
        setFigure(w, 13, c.widthFigure);
        setFigure(w, 18, c.heightFigure);
    }
    // Where the bands are, the trim area is green around the pink printable
    // field and the trim format and the bands have their help; without them
    // the whole trim area is printable.
    w.Label8->setBackColor(c.bandsShown ? schematic::TrimGreen : schematic::PrintablePink);
    w.Label9->setVisible(c.bandsShown);
    showUnprintableBandGroup(w, c.bandsShown);
    showSampleGroup(w, c.samplesShown);
    w.Label26->setVisible(c.pinHoleStrip == PinHoleStrip::Vertical);
    w.Label2->setVisible(c.pinHoleStrip == PinHoleStrip::Horizontal);
    w.XpB9->setVisible(c.pinHoleStrip != PinHoleStrip::None);
    if (c.pinHoleStrip != PinHoleStrip::None)
        placePinHoleButton(w, c.pinHoleStrip == PinHoleStrip::Vertical ? onVerticalStrip : onHorizontalStrip);
    w.XpB8->setVisible(c.bandsShown);
    w.XpB2->setVisible(c.bandsShown);
}

} // namespace layout_rules
