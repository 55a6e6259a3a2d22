#pragma once
// A file of the user's that the start could not read (cut short by a crash,
// emptied, not the program's at all): moved out of the way whole, so that the
// next start finds nothing damaged and nothing the user had is lost, and told
// to the user once, with the file named once.

#include "zarn/base/String.h"

namespace vantic::settings {

struct UnreadableFile {
    // Where it was.
    zarn::String path;
    // Where it is now; empty when it could not be moved.
    zarn::String movedTo;
    // Why it could not be moved; empty when it was.
    zarn::String moveError;
};

// Renames the file to "<path>.unreadable", or to the first free numbered name
// beside it when that one holds other bytes; a copy of the same bytes kept
// there already stands for it, and the file itself goes. A file that cannot
// be moved stays where it is, with the reason in moveError.
UnreadableFile moveUnreadableAside(const zarn::String& path);

// "<what> could not be read from "<path>"; <instead>", after a blank line
// the reason, in which the file's name is not said again, and after another
// where the file went.
zarn::String unreadableFileMessage(const zarn::String& what, const zarn::String& instead, const UnreadableFile& file,
                                   const zarn::String& reason);

} // namespace vantic::settings
