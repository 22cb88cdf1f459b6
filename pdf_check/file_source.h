#pragma once

// The file as qpdf reads it: through pread() with a block cache of our own.
// qpdf's own file source seeks the stdio stream before almost every read,
// one system call each, which made reading the boxes of a 1,000-page file
// several times slower than poppler. A file cut short while it is read
// reads as ending there.

#include <memory>
#include <string>

#include <qpdf/InputSource.hh>

namespace pdf_check {

// Takes over fd and closes it.
std::shared_ptr<InputSource> fileSource(int fd, std::string name);

} // namespace pdf_check
