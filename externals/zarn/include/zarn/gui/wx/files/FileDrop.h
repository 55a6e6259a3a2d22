#pragma once
// Files dropped onto a folder of the file browser move into it. Every dropped
// item is looked at: one that is already in the folder, or a folder that is
// the target or holds it, is left out and told; what is left moves, and
// nothing at the target is ever replaced.

#include <vector>

#include "zarn/base/String.h"
#include "zarn/os/Shell.h"

namespace zarn::gui::wx {

struct FileDropPlan {
    std::vector<String> moves;
    std::vector<ShellTransferRefusal> leftOut;
};

FileDropPlan planFileDrop(const String& targetFolder, const std::vector<String>& dropped);

// Moves what the plan lets through; every item not moved comes back with its
// reason (the plan's and the moves' own). Empty when all went.
std::vector<ShellTransferRefusal> dropFilesInto(const String& targetFolder, const std::vector<String>& dropped);

// One message for refused items: the first few reasons, then how many more.
String fileDropRefusalText(const std::vector<ShellTransferRefusal>& refused);

} // namespace zarn::gui::wx
