#pragma once

// How many processors this process may use, for the check's processes and
// the window's budget of them alike.

namespace pdf_check {

// The processors this process may run on (its affinity), not the machine's;
// at least 1.
int usableProcessors();

} // namespace pdf_check
