#pragma once

// The crop marks of a page whose trim is not given: the eight hairlines that
// run from the page edges towards the trim's corners, found by their pattern
// in the rendered ink, and the trim they give. The rule of the marks and the
// fixes both read it.

#include <optional>

#include "pdf_check/page_facts.h"

namespace pdf_check {

// The trim whose corners the marks point at, in page millimetres, when two
// horizontal marks from each side edge and two vertical ones from the top
// and the bottom edge agree on its lines within the size allowance; else
// nothing. page is the area the reader shows (pageArea()).
std::optional<RectMm> trimFromMarks(const InkMap &ink, const RectMm &page);

} // namespace pdf_check
