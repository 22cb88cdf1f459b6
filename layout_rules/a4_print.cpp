/*
 * Shows the magazine layout, and leaves the schematic unchanged unless the selection is a magazine
 * with both options chosen.
 */
#include "layout_rules/layout_rules.h"
#include "main_window/main_window.h"

using namespace layout_rules;

void Glavn::A4Print()
{
    trace("A4Print");
    const Conditions conditions = conditionsOf(selectionOf(*this));
    if (conditions.layout != Layout::Magazine || conditions.refusal != Refusal::None)
        return;
    showLayout(*this, conditions);
}
