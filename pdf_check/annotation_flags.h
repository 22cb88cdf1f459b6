#pragma once

// The bits of an annotation's /F entry that the check reads or writes.

namespace pdf_check::annotation {

enum Flag : int {
    Invisible = 1 << 0,
    Hidden = 1 << 1, // never shown nor printed
    Print = 1 << 2, // printed; without it an annotation only shows on screen
    NoView = 1 << 5,
    ReadOnly = 1 << 6,
    Locked = 1 << 7, // a viewer offers neither to move nor to delete it
};

} // namespace pdf_check::annotation
