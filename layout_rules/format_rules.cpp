#include "layout_rules/layout_rules.h"
#include "main_window/main_window.h"
#include "main_window/schematic_colors.h"
#include "platform/message_box.h"

using namespace layout_rules;

namespace {

enum Press { UniSet = 0, RondoSet = 1 };
enum Format { A1 = 0, A2 = 1, A3 = 2, A4 = 3, A5 = 4, A6 = 5 };
constexpr int roll840 = 0;

struct Figures {
    int width;
    int height;
};

// clang-format off
// UniSet-70 by roll-width entry ("840", "800", "700").
constexpr Figures kUniSetA2[] = { { 420, 578 }, { 400, 578 }, { 350, 578 } };
constexpr Figures kUniSetA3[] = { { 269, 420 }, { 269, 400 }, { 269, 350 } };

struct RondoSetRow { int format; int leftBand, rightBand, topBand, bottomBand; Figures figures; };
constexpr RondoSetRow kRondoSet[] = {
    { A2, 13, 13, 18, 18, { 420, 594 } },
    { A3, 10, 10, 13, 13, { 269, 420 } },
};

struct NewspaperRow { int format; bool verticalStrip; bool horizontalStrip; Place pinButton; };
constexpr NewspaperRow kNewspaper[] = {
    { A2, true,  false, onVerticalStrip },
    { A3, false, true,  onHorizontalStrip },
};
// clang-format on

void applyNewspaper(Glavn &w, int format)
{
    for (const NewspaperRow &row : kNewspaper) {
        if (row.format != format)
            continue;
        w.Label8->setBackColor(schematic::TrimGreen);
        w.Label9->setVisible(true);
        w.Label26->setVisible(row.verticalStrip);
        w.Label2->setVisible(row.horizontalStrip);
        w.XpB9->setVisible(true);
        placePinHoleButton(w, row.pinButton);
        showSampleGroup(w, false);
        showUnprintableBandGroup(w, true);
        w.XpB2->setVisible(true);
        w.XpB8->setVisible(true);
    }
}

void setSizeFigures(Glavn &w, Figures figures)
{
    setFigure(w, 13, figures.width);
    setFigure(w, 18, figures.height);
}

// UniSet-70 lays out А2 and А3 on every roll and А4 on "840" only; any other
// selection would leave a stale schematic beside it, so it is refused.
bool uniSetLaysOut(int format, int rollWidth)
{
    return format == A2 || format == A3 || (format == A4 && rollWidth == roll840);
}

void refuse(Glavn &w)
{
    platform::messageBox(&w, QString::fromUtf8(refusalPrompt), platform::MessageStop,
                         QString::fromUtf8(refusalTitle));
}

} // namespace

void Glavn::FormatIzd()
{
    trace("FormatIzd");
    const int press = Combo1->ListIndex();
    const int rollWidth = Combo2->ListIndex();
    const int format = Combo3->ListIndex();

    if (press == UniSet) {
        if (!uniSetLaysOut(format, rollWidth)) {
            // The magazine groups go before the box opens, so that it never
            // stands over choices that no longer apply.
            Frame2->setVisible(false);
            Frame3->setVisible(false);
            refuse(*this);
            return;
        }
        setPdfMarginFigures(*this, 10);
        setBandFigures(*this, 10, 10, 10, 10);
        showUnprintableBandGroup(*this, true);
        const bool knownRoll = rollWidth >= 0 && rollWidth < int(std::size(kUniSetA2));
        if (format == A2) {
            applyNewspaper(*this, A2);
            if (knownRoll)
                setSizeFigures(*this, kUniSetA2[rollWidth]);
        } else if (format == A3) {
            applyNewspaper(*this, A3);
            if (knownRoll)
                setSizeFigures(*this, kUniSetA3[rollWidth]);
        } else if (format == A4 && rollWidth == roll840) {
            A4Print();
        }
        VisibleMarka();
        return;
    }

    if (press == RondoSet) {
        setPdfMarginFigures(*this, 10);
        for (const RondoSetRow &row : kRondoSet) {
            if (row.format == format) {
                setBandFigures(*this, row.leftBand, row.rightBand, row.topBand, row.bottomBand);
                applyNewspaper(*this, format);
                setSizeFigures(*this, row.figures);
                return;
            }
        }
        refuse(*this);
    }
}

void Glavn::VisibleMarka()
{
    trace("VisibleMarka");
    const bool magazine = Combo3->ListIndex() == A4 && Combo2->ListIndex() == roll840
        && Combo1->ListIndex() == UniSet;
    if (magazine) {
        Frame2->setVisible(true);
        Option3->setValue(true);
        Frame3->setVisible(true);
        Option6->setValue(true);
    } else {
        Frame2->setVisible(false);
        Frame3->setVisible(false);
    }
}
