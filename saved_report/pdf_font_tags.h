#pragma once

class QByteArray;
class QIODevice;

namespace saved_report {

// Qt embeds only the glyphs used but names each font as if whole; a reader
// (and a preflight) knows a subset by the six capitals before its name.
// Writes the PDF to the device with one tag per font; false when qpdf
// cannot read it or the device refuses the bytes.
bool tagSubsetFonts(const QByteArray &pdf, QIODevice &device);

} // namespace saved_report
