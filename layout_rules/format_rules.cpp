#include "layout_rules/layout_rules.h"
#include "main_window/main_window.h"
#include "platform/message_box.h"

using namespace layout_rules;

namespace {

void refuse(Glavn &w)
{
    platform::messageBox(&w, QString::fromUtf8(refusalPrompt), platform::MessageStop,
                         QString::fromUtf8(refusalTitle));
}

} // namespace

void Glavn::FormatIzd()
{
    trace("FormatIzd");
    const Selection selection = selectionOf(*this);
    const Conditions conditions = conditionsOf(selection);

    if (selection.press == entry::uniSet) {
        // UniSet-70 lays out А2 and А3 on every roll and А4 on "840" only;
        // any other selection would leave a stale schematic beside it.
        if (conditions.layout == Layout::Refused) {
            // The magazine groups go before the box opens, so that it never
            // stands over choices that no longer apply.
            Frame2->setVisible(false);
            Frame3->setVisible(false);
            refuse(*this);
            return;
        }
        setPdfMarginFigures(*this, conditions.pdfMargin);
        setBandFigures(*this, conditions.bands);
        showUnprintableBandGroup(*this, true);
        if (conditions.layout == Layout::Newspaper)
            showLayout(*this, conditions);
        else
            A4Print();
        VisibleMarka();
        return;
    }

    if (selection.press == entry::rondoSet) {
        setPdfMarginFigures(*this, conditions.pdfMargin);
        if (conditions.layout != Layout::Newspaper) {
            refuse(*this);
            return;
        }
        setBandFigures(*this, conditions.bands);
        showLayout(*this, conditions);
    }
}

void Glavn::VisibleMarka()
{
    trace("VisibleMarka");
    if (conditionsOf(selectionOf(*this)).isMagazine()) {
        Frame2->setVisible(true);
        Option3->setValue(true);
        Frame3->setVisible(true);
        Option6->setValue(true);
    } else {
        Frame2->setVisible(false);
        Frame3->setVisible(false);
    }
}
