#include "layout_rules/layout_rules.h"
#include "main_window/main_window.h"
#include "main_window/schematic_colors.h"

using namespace layout_rules;

namespace {

struct MagazineRule {
    platform::OptionButton *Glavn::*magazineType;
    platform::OptionButton *Glavn::*binding;
    int widthFigure;
    int heightFigure;
    platform::BgrColor trimArea;
    bool pinHoles; // the pin-hole field stays on the page
};

// clang-format off
// Tested in this order; the first pair selected applies.
constexpr MagazineRule kMagazineRules[] = {
    { &Glavn::Option3, &Glavn::Option6, 203, 272, schematic::PrintablePink, false },
    { &Glavn::Option3, &Glavn::Option5, 200, 272, schematic::PrintablePink, false },
    { &Glavn::Option4, &Glavn::Option6, 203, 280, schematic::TrimGreen,     true  },
    { &Glavn::Option4, &Glavn::Option5, 200, 280, schematic::TrimGreen,     true  },
};
// clang-format on

} // namespace

void Glavn::A4Print()
{
    trace("A4Print");
    if (Combo3->ListIndex() != 3 || Combo2->ListIndex() != 0 || Combo1->ListIndex() != 0)
        return;
    for (const MagazineRule &rule : kMagazineRules) {
        if (!(this->*rule.magazineType)->Value() || !(this->*rule.binding)->Value())
            continue;
        setFigure(*this, 13, rule.widthFigure);
        setFigure(*this, 18, rule.heightFigure);
        Label8->setBackColor(rule.trimArea);
        Label9->setVisible(rule.pinHoles);
        showUnprintableBandGroup(*this, rule.pinHoles);
        showSampleGroup(*this, !rule.pinHoles);
        Label26->setVisible(false);
        Label2->setVisible(rule.pinHoles);
        XpB9->setVisible(rule.pinHoles);
        if (rule.pinHoles)
            placePinHoleButton(*this, onHorizontalStrip);
        XpB8->setVisible(rule.pinHoles);
        XpB2->setVisible(rule.pinHoles);
        return;
    }
}
