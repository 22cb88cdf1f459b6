#include "main_window/main_window.h"
#include "main_window/module1.h"
#include "main_window/texts.h"

namespace {
// Appends to what the list already holds, so a caller that wants a fresh list clears it first.
void fill(platform::ComboBox *list, std::initializer_list<const char *> entries)
{
    for (const char *entry : entries)
        list->AddItem(QString::fromUtf8(entry));
}
} // namespace

void Glavn::wireNotifications()
{
    connect(Option1, &platform::OptionButton::Click, this, &Glavn::Option1_Click);
    connect(Combo1, &platform::ComboBox::Click, this, &Glavn::Combo1_Click);
    connect(Combo2, &platform::ComboBox::Click, this, &Glavn::Combo2_Click);
    connect(Combo3, &platform::ComboBox::Click, this, &Glavn::Combo3_Click);
    connect(Option3, &platform::OptionButton::Click, this, &Glavn::Option3_Click);
    connect(Option4, &platform::OptionButton::Click, this, &Glavn::Option4_Click);
    connect(Option5, &platform::OptionButton::Click, this, &Glavn::Option5_Click);
    connect(Option6, &platform::OptionButton::Click, this, &Glavn::Option6_Click);

    const std::pair<XpB *, void (Glavn::*)()> buttons[] = {
        { XpB1, &Glavn::XpB1_Click },   { XpB2, &Glavn::XpB2_Click },   { XpB3, &Glavn::XpB3_Click },
        { XpB4, &Glavn::XpB4_Click },   { XpB5, &Glavn::XpB5_Click },   { XpB6, &Glavn::XpB6_Click },
        { XpB7, &Glavn::XpB7_Click },   { XpB8, &Glavn::XpB8_Click },   { XpB9, &Glavn::XpB9_Click },
        { XpB10, &Glavn::XpB10_Click }, { XpB11, &Glavn::XpB11_Click }, { XpB12, &Glavn::XpB12_Click },
        { XpB13, &Glavn::XpB13_Click },
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &XpB::Click, this, handler);
    connect(XpB14, &XpB::Click, this, &Glavn::checkPdf);
    connect(XpB15, &XpB::Click, this, &Glavn::saveTemplatePdf);
    acceptFileDrops();
    keepListsInView();
}

void Glavn::Form_Load()
{
    trace("Form_Load");
    Module1::CenterForm(*this);
    for (const char *format : texts::formats)
        Combo3->AddItem(QString::fromUtf8(format));
    // The format is chosen before any press: the rules first run with the press list still empty,
    // and the cascade started by Option1 below then finds a format in place.
    Combo3->setListIndex(2);
    Option1->setValue(true);
    Option2->setValue(false);
    Option2->setEnabled(false);
    // The figures the cascade above has already written.
    const std::pair<platform::Label *, const char *> figures[] = {
        { Label11, "10" }, { Label12, "10" }, { Label13, "269" }, { Label14, "10" }, { Label15, "10" },
        { Label16, "10" }, { Label17, "10" }, { Label18, "420" }, { Label19, "10" }, { Label20, "10" },
    };
    for (const auto &[label, figure] : figures)
        label->setCaption(QString::fromLatin1(figure));
}

void Glavn::Option1_Click()
{
    trace("Option1_Click");
    Combo1->Clear();
    Combo2->Clear();
    if (Option1->Value()) {
        fill(Combo1, { texts::pressUniSet, texts::pressRondoSet });
        // Raises Combo1_Click, which fills the widths and runs the rules, so nothing more is
        // called here.
        Combo1->setListIndex(0);
    }
}

void Glavn::Combo1_Click()
{
    trace("Combo1_Click");
    Frame2->setVisible(false);
    Frame3->setVisible(false);
    Combo2->Clear();
    switch (Combo1->ListIndex()) {
    case 0:
        for (const char *width : texts::uniSetWidths)
            Combo2->AddItem(QString::fromUtf8(width));
        break;
    case 1:
        for (const char *width : texts::rondoSetWidths)
            Combo2->AddItem(QString::fromUtf8(width));
        break;
    default:
        break;
    }
    // Selecting the first width already runs FormatIzd through Combo2_Click; the call below
    // repeats it on the same selection.
    Combo2->setListIndex(0);
    FormatIzd();
}

void Glavn::Combo2_Click()
{
    trace("Combo2_Click");
    FormatIzd();
}

void Glavn::Combo3_Click()
{
    trace("Combo3_Click");
    FormatIzd();
}

// The four option handlers pass nothing on about which of them fired; A4Print has to find the
// choice in the controls.
void Glavn::Option3_Click()
{
    trace("Option3_Click");
    A4Print();
}

void Glavn::Option4_Click()
{
    trace("Option4_Click");
    A4Print();
}

void Glavn::Option5_Click()
{
    trace("Option5_Click");
    A4Print();
}

void Glavn::Option6_Click()
{
    trace("Option6_Click");
    A4Print();
}
