#pragma once

// Where a PDF's header lies in a file's first bytes: one answer for the
// engine and for the window's drop test. Knows no PDF library. Readers take
// a header within the first kilobyte; Ghostscript runs what comes before it
// as PostScript, so a file whose header is not at its very start is read by
// qpdf and rendered from qpdf's rewritten copy.

#include <cstddef>
#include <string_view>

namespace pdf_check {

inline constexpr std::size_t kPdfHeaderWindow = 1024;
inline constexpr std::string_view kPdfHeader = "%PDF-";
inline constexpr std::size_t kNoPdfHeader = std::string_view::npos;

// The offset of "%PDF-" in head, looked for within its first
// kPdfHeaderWindow bytes; kNoPdfHeader when it is not there.
constexpr std::size_t pdfHeaderOffset(std::string_view head)
{
    return head.substr(0, kPdfHeaderWindow).find(kPdfHeader);
}

} // namespace pdf_check
