#pragma once

#include <QFont>

namespace platform {

// The window's three faces. Regular text is the 13-pixel strike of the
// bitmap "MS Sans Serif", which lays out as the window was designed. That
// strike has no bold, and Qt does not embolden a bitmap strike, so the bold
// texts use Wine's Tahoma Bold (scalable, as wide as the strike emboldened
// by one pixel per character), drawn without antialiasing. At a device
// pixel ratio other than 1 the regular texts use Wine's Tahoma instead.
enum class FontKind { Regular, Bold, BigBold };

// Registers the faces with Qt; false when a font file is missing, in which
// case Qt falls back to its default sans.
bool loadFonts();

QFont font(FontKind kind);

} // namespace platform
