/*
 * Maps system colour numbers to QPalette roles through one table, kScheme, used in two directions.
 * standardPalette writes the table's values into a palette, while sysColor looks up the role for a
 * number and reads what the application's palette holds at that moment, so its answer follows the
 * palette and not the table's value.
 */
#include "platform/system_colors.h"

#include <QGuiApplication>

namespace platform {

namespace {

// clang-format off
struct SchemeRow { int index; QPalette::ColorRole role; BgrColor value; };
// Values are 0x00BBGGRR: 0x00C8D0D4 is red D4, green D0, blue C8.
constexpr SchemeRow kScheme[] = {
    { SystemWindow,          QPalette::Base,            0x00FFFFFF },
    { SystemWindowText,      QPalette::WindowText,      0x00000000 },
    { SystemHighlightText,   QPalette::HighlightedText, 0x00FFFFFF },
    { SystemButtonFace,      QPalette::Button,          0x00C8D0D4 },
    { SystemButtonShadow,    QPalette::Dark,            0x00808080 },
    { SystemButtonText,      QPalette::ButtonText,      0x00000000 },
    { SystemButtonHighlight, QPalette::Light,           0x00FFFFFF },
    { System3DDarkShadow,    QPalette::Shadow,          0x00404040 },
    { System3DLight,         QPalette::Midlight,        0x00C8D0D4 },
};
// clang-format on

} // namespace

BgrColor sysColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    for (const SchemeRow &row : kScheme) {
        if (row.index == index)
            return fromRgb(palette.color(QPalette::Active, row.role).rgb());
    }
    // A number without a row gives 0, which is black.
    return 0;
}

BgrColor resolveColor(BgrColor c)
{
    // 0x8000000F, for example, has the top bit set and low bits 15, so it becomes the current
    // SystemButtonFace colour.
    return (c & 0x80000000u) ? sysColor(int(c & 0x7fffffffu)) : c;
}

QPalette standardPalette()
{
    QPalette palette;
    for (const SchemeRow &row : kScheme) {
        for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            palette.setColor(group, row.role, toQColor(row.value));
    }
    const QColor face = toQColor(0x00C8D0D4);
    const QColor black = Qt::black;
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Text, black);
        palette.setColor(group, QPalette::Highlight, toQColor(0x006A240A));
        palette.setColor(group, QPalette::Mid, toQColor(0x00808080));
        palette.setColor(group, QPalette::ToolTipBase, toQColor(0x00E1FFFF));
        palette.setColor(group, QPalette::ToolTipText, black);
    }
    // This must follow the table loop, which gave the disabled group the same black WindowText and
    // ButtonText as the others; here they turn grey.
    palette.setColor(QPalette::Disabled, QPalette::Window, face);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, toQColor(0x00808080));
    palette.setColor(QPalette::Disabled, QPalette::Text, toQColor(0x00808080));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, toQColor(0x00808080));
    return palette;
}

} // namespace platform
