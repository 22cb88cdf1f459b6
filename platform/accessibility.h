#pragma once

namespace platform {

// Makes labels (static text with their caption) and option buttons (radio
// buttons with their checked state) readable by screen readers, and keeps
// drawn lines out of what a form reports to them.
void installAccessibility();

} // namespace platform
