/*
 * Opens a PDF with qpdf and writes what was read to a second path, if the opening gave warnings or
 * the caller forces it. writeRewrittenCopy decides and hands its open QPDF to writeUncoded. Both
 * store through error at once, so it must not be null.
 */
#include "pdf_check/rewritten_copy.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <new>

namespace pdf_check {

namespace fs = std::filesystem;

bool writeUncoded(QPDF &pdf, const fs::path &copy, int *error)
{
    *error = 0;
    try {
        QPDFWriter writer(pdf, copy.c_str());
        // qpdf would otherwise carry the source's encryption over into the copy.
        writer.setPreserveEncryption(false);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.write();
        return true;
    } catch (const std::exception &e) {
        if (const auto *system = dynamic_cast<const QPDFSystemError *>(&e))
            *error = system->getErrno();
        // The error_code overload keeps a failed removal from throwing over the first error. It
        // runs before the rethrow, so lack of memory leaves no partial copy either.
        std::error_code ec;
        fs::remove(copy, ec);
        if (dynamic_cast<const std::bad_alloc *>(&e))
            throw;
        return false;
    }
}

RewrittenCopy writeRewrittenCopy(const fs::path &file, const fs::path &copy, bool force, int *error)
{
    *error = 0;
    QPDF pdf;
    // Only silences the printing; anyWarnings below still sees the warnings.
    pdf.setSuppressWarnings(true);
    try {
        pdf.processFile(file.c_str());
        // The catalog is where a lost one is looked for.
        (void)pdf.getRoot();
        if (!force && !pdf.anyWarnings())
            return RewrittenCopy::NotNeeded;
    } catch (const QPDFSystemError &e) {
        *error = e.getErrno();
        return force ? RewrittenCopy::Failed : RewrittenCopy::NotNeeded;
    } catch (const std::exception &) {
        // Not readable by qpdf either: the structure's reading refuses it.
        return force ? RewrittenCopy::Failed : RewrittenCopy::NotNeeded;
    }
    if (!writeUncoded(pdf, copy, error))
        return RewrittenCopy::Failed;
    return RewrittenCopy::Written;
}

} // namespace pdf_check
