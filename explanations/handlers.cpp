// The window's handlers for the help buttons and the two footer buttons: the
// only code here that touches controls, and only to read the press list.

#include "main_window/main_window.h"

#include "explanations/explanations.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "settings.h"

using explanations::Topic;

namespace {

void explain(QWidget *owner, const platform::MessageCall &message)
{
    platform::messageBox(owner, message.prompt, message.style, message.title);
}

} // namespace

void Glavn::Metka()
{
    explain(this, explanations::message(Topic::CropMarks));
}

void Glavn::Poly()
{
    explain(this, explanations::message(Topic::UnprintableField));
}

void Glavn::XpB1_Click()
{
    explain(this, explanations::message(Topic::PdfSize));
}

void Glavn::XpB2_Click()
{
    explain(this, explanations::message(Topic::TrimFormat));
}

void Glavn::XpB3_Click()
{
    explain(this, explanations::message(Topic::PrintableField));
}

void Glavn::XpB4_Click()
{
    Metka();
}

void Glavn::XpB5_Click()
{
    Metka();
}

void Glavn::XpB6_Click()
{
    Metka();
}

void Glavn::XpB7_Click()
{
    Metka();
}

void Glavn::XpB8_Click()
{
    Poly();
}

// Follows the press selected now; typed text in the press list selects none.
void Glavn::XpB9_Click()
{
    if (const std::optional<platform::MessageCall> message = explanations::pinHoleMessage(Combo1->ListIndex()))
        explain(this, *message);
}

void Glavn::XpB10_Click()
{
    explain(this, explanations::message(Topic::SignificantText));
}

void Glavn::XpB11_Click()
{
    explain(this, explanations::message(Topic::Bleed));
}

void Glavn::XpB12_Click()
{
    platform::shellOpen(explanations::letterTarget());
}

// The site setting as it is: no scheme or path is added.
void Glavn::XpB13_Click()
{
    platform::shellOpen(QString::fromUtf8(settings::siteAddress));
}
