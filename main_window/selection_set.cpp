#include "main_window/selection_set.h"

#include <array>

#include "main_window/main_window.h"

namespace {

enum Step { Press, Roll, Format };

// Each list raises its Click and the rules refuse some combinations with a
// message: the lists are set in an order that passes through none of them.
std::array<Step, 3> orderFor(const Glavn &w, const layout_rules::Selection &s)
{
    constexpr std::array<std::array<Step, 3>, 3> orders {
        { { Format, Press, Roll }, { Press, Roll, Format }, { Press, Format, Roll } }
    };
    for (const std::array<Step, 3> &order : orders) {
        layout_rules::Selection at { w.Combo1->ListIndex(), w.Combo2->ListIndex(), w.Combo3->ListIndex() };
        bool refused = false;
        for (Step step : order) {
            if (step == Press && at.press != s.press) {
                at.press = s.press;
                at.rollWidth = 0; // the press refills the roll widths
            } else if (step == Roll) {
                at.rollWidth = s.rollWidth;
            } else if (step == Format) {
                at.format = s.format;
            }
            refused = refused
                || (at.press >= 0 && layout_rules::conditionsOf(at).refusal != layout_rules::Refusal::None);
        }
        if (!refused)
            return order;
    }
    return orders[1];
}

} // namespace

void setSelectionOf(Glavn &w, const layout_rules::Selection &s)
{
    using layout_rules::Binding;
    using layout_rules::MagazineType;
    for (Step step : orderFor(w, s)) {
        platform::ComboBox *list = step == Press ? w.Combo1 : step == Roll ? w.Combo2 : w.Combo3;
        const int index = step == Press ? s.press : step == Roll ? s.rollWidth : s.format;
        if (index >= 0 && index < list->ListCount() && (step != Press || list->ListIndex() != index))
            list->setListIndex(index);
    }
    // The format shows the magazine's options, which are set last.
    if (s.magazineType != MagazineType::None)
        (s.magazineType == MagazineType::WithPinHoles ? w.Option4 : w.Option3)->setValue(true);
    if (s.binding != Binding::None)
        (s.binding == Binding::Glue ? w.Option5 : w.Option6)->setValue(true);
}
