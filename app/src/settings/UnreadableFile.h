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
    // Why it could not be opened at all (fileOpenProblem); empty when it
    // opened and its content was refused. Such a file is not moved.
    zarn::String openError;
};

// Why the entry at path cannot be opened for reading at all: a folder in the
// file's place ("Is a directory"), another kind of entry, or the system's
// refusal in its words ("Permission denied"); empty when it opens, and when
// nothing is there.
zarn::String fileOpenProblem(const zarn::String& path);

// "<what> could not be read from "<path>": <reason>. <instead> Nothing is
// written to it while it stays so."
zarn::String unopenableFileMessage(const zarn::String& what, const zarn::String& instead, const zarn::String& path,
                                   const zarn::String& reason);

// Start-up tells once of a file that cannot be opened: true when an earlier
// start told of this same entry at path (its kind, device and inode), which
// is then only logged; otherwise it is noted now, to be told, and false.
bool toldOfUnopenableFile(const zarn::String& path);
// The file opens again: a later problem with it is told afresh.
void forgetUnopenableFile(const zarn::String& path);

// Renames the file to "<path>.unreadable", or to the first free numbered name
// beside it when that one holds other bytes; a copy of the same bytes kept
// there already stands for it, and the file itself goes. A file that cannot
// be moved stays where it is, with the reason in moveError.
UnreadableFile moveUnreadableAside(const zarn::String& path);

// "<what> could not be read from "<path>"; <instead>", after a blank line
// the reason, in which the path is not said again (its lines that name only
// the path go, elsewhere the file's name stands for it), and after another
// where the file went.
zarn::String unreadableFileMessage(const zarn::String& what, const zarn::String& instead, const UnreadableFile& file,
                                   const zarn::String& reason);

} // namespace vantic::settings
