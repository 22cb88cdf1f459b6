#include "layout_rules/layout_rules.h"

#include "main_window/main_window.h"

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

void setFigure(Glavn &w, int labelNumber, int millimetres)
{
    if (platform::Label *label = figureLabel(w, labelNumber))
        label->setCaption(QString::number(millimetres));
}

void setPdfMarginFigures(Glavn &w, int millimetres)
{
    for (int number : { 11, 15, 16, 20 })
        setFigure(w, number, millimetres);
}

void setBandFigures(Glavn &w, int left, int right, int top, int bottom)
{
    setFigure(w, 12, left);
    setFigure(w, 14, right);
    setFigure(w, 17, top);
    setFigure(w, 19, bottom);
}

void showUnprintableBandGroup(Glavn &w, bool shown)
{
    for (QWidget *element : std::initializer_list<QWidget *> { w.Line5, w.Line6, w.Line18, w.Line20,
                                                               w.Label12, w.Label14, w.Label17,
                                                               w.Label19 })
        element->setVisible(shown);
}

void showSampleGroup(Glavn &w, bool shown)
{
    for (QWidget *element : std::initializer_list<QWidget *> {
             w.Label27, w.XpB11, w.Label28, w.Label29, w.Label30, w.Line23, w.Line24, w.Line25,
             w.Line26, w.Line27, w.Line28, w.XpB10 })
        element->setVisible(shown);
}

void placePinHoleButton(Glavn &w, Place place)
{
    Glavn::placeTwips(w.XpB9, place.left, place.top);
}

} // namespace layout_rules
