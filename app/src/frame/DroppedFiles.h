#pragma once
// What the main window does with a file dropped on it (or named on the
// command line): the first file only, a shortcut followed to its target, by
// the target's extension.

#include <vector>

#include "zarn/base/String.h"

namespace vantic::frame {

enum class DroppedFileAction {
    OpenSetup,
    ImportDbc,
    ImportScreenPackage,
    // A file of a type the window does not take: the user is told.
    Refuse,
    // No extension: nothing happens.
    Ignore,
};

DroppedFileAction classifyDroppedFile(const zarn::String& path);

// The file a dropped path stands for: the end of its shortcuts (symbolic
// links and link desktop entries, zarn::resolveShellLink), else the path.
zarn::String resolveDroppedFile(const zarn::String& path);

// Why a dropped path without a type the window takes cannot be opened: a
// link whose target is missing. Empty otherwise (a file without extension is
// left alone).
zarn::String droppedFileProblem(const zarn::String& path);

// "You can't drop files of type '<.ext>' onto <title>".
zarn::String droppedFileRefusal(const zarn::String& path, const zarn::String& productTitle);
// For a file that was not dropped (the command line, a second start): that
// the program cannot open it, and the types it opens.
zarn::String handedFileRefusal(const zarn::String& path, const zarn::String& productTitle);

} // namespace vantic::frame
