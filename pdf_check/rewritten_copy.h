#pragma once

// qpdf's reading of a file written out as a new file, for Ghostscript to
// render what qpdf read: a file qpdf had to repair (Ghostscript may not open
// it, or read other objects than qpdf did) and a file with bytes before its
// header (Ghostscript would run them as PostScript).

#include <filesystem>

class QPDF;

namespace pdf_check {

// Writes pdf to copy as it stands, streams neither decoded nor compressed
// again: a private copy costs a read and a write, no coding. On failure no
// copy is left, error gets the errno of a failed system call (or 0) and the
// result is false; running out of memory is thrown on.
bool writeUncoded(QPDF &pdf, const std::filesystem::path &copy, int *error);

enum class RewrittenCopy { NotNeeded, Written, Failed };

// Reads file (never writes it); writes copy when qpdf reports damage while
// opening it, or always when force is set. On failure, error gets the errno
// of a failed system call, or 0.
RewrittenCopy writeRewrittenCopy(const std::filesystem::path &file, const std::filesystem::path &copy, bool force,
                                 int *error);

} // namespace pdf_check
