#pragma once

// The one window of the program, Glavn: the selection panel on the left and
// the schematic on the right. The constructor builds every control from the
// tables in controls.cpp; Form_Load and the selection handlers (here) turn
// every selection into a run of the layout rules (layout_rules/). The
// selection lives only in the controls: no handler or rule keeps a copy.

#include <functional>
#include <vector>

#include "platform/combo_box.h"
#include "platform/form.h"
#include "platform/frame.h"
#include "platform/label.h"
#include "platform/line.h"
#include "platform/option_button.h"
#include "xp_button/xp_button.h"

class Glavn : public platform::Form {
    Q_OBJECT
public:
    Glavn();

    void Form_Load();

    void Option1_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();

    void FormatIzd();
    void VisibleMarka();
    void A4Print();

    void Metka();
    void Poly();
    void XpB1_Click();
    void XpB2_Click();
    void XpB3_Click();
    void XpB4_Click();
    void XpB5_Click();
    void XpB6_Click();
    void XpB7_Click();
    void XpB8_Click();
    void XpB9_Click();
    void XpB10_Click();
    void XpB11_Click();
    void XpB12_Click();
    void XpB13_Click();

    // The PDF check (pdf_check_start.cpp): the handlers of XpB14 and XpB15.
    void checkPdf();
    void saveTemplatePdf();

    // The lists and buttons: the client area left of the schematic.
    QRect selectionPanel() const;

    // Places of child controls in twips, relative to the client area.
    static void placeTwips(QWidget *control, int left, int top);
    static int leftTwips(const QWidget *control);
    static int topTwips(const QWidget *control);

    // Test hook: called with a handler's or rule's name as it starts.
    void setTrace(std::function<void(const char *)> trace) { m_trace = std::move(trace); }

    // clang-format off
    platform::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
        *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
        *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr,
        *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr,
        *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr, *Label20 = nullptr,
        *Label21 = nullptr, *Label26 = nullptr, *Label27 = nullptr, *Label28 = nullptr,
        *Label29 = nullptr, *Label30 = nullptr, *Label31 = nullptr, *Label32 = nullptr,
        *Label44 = nullptr;
    platform::Line *Line1 = nullptr, *Line2 = nullptr, *Line3 = nullptr, *Line4 = nullptr,
        *Line5 = nullptr, *Line6 = nullptr, *Line7 = nullptr, *Line8 = nullptr, *Line9 = nullptr,
        *Line10 = nullptr, *Line11 = nullptr, *Line12 = nullptr, *Line13 = nullptr,
        *Line14 = nullptr, *Line15 = nullptr, *Line16 = nullptr, *Line17 = nullptr,
        *Line18 = nullptr, *Line19 = nullptr, *Line20 = nullptr, *Line21 = nullptr,
        *Line22 = nullptr, *Line23 = nullptr, *Line24 = nullptr, *Line25 = nullptr,
        *Line26 = nullptr, *Line27 = nullptr, *Line28 = nullptr;
    platform::ComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr;
    platform::OptionButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr,
        *Option4 = nullptr, *Option5 = nullptr, *Option6 = nullptr;
    platform::Frame *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
    XpB *XpB1 = nullptr, *XpB2 = nullptr, *XpB3 = nullptr, *XpB4 = nullptr, *XpB5 = nullptr,
        *XpB6 = nullptr, *XpB7 = nullptr, *XpB8 = nullptr, *XpB9 = nullptr, *XpB10 = nullptr,
        *XpB11 = nullptr, *XpB12 = nullptr, *XpB13 = nullptr, *XpB14 = nullptr, *XpB15 = nullptr;
    // clang-format on

protected:
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildControls();
    void wireNotifications();
    void acceptFileDrops();
    void keepListsInView();
    void trace(const char *name) const
    {
        if (m_trace)
            m_trace(name);
    }

    std::function<void(const char *)> m_trace;
    std::vector<QWidget *> m_focusOrder;
};
