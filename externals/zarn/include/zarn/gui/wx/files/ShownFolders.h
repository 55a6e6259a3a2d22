#pragma once
// What the file browser shows of the namespace, shared by the folder tree,
// the address bar and the file list: the places below the root, and the
// sub-folders of a folder (names kept as raw bytes, dot-names never shown,
// links to folders counted as folders).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/os/ShellNode.h"

namespace zarn {

// The Documents place while its folder is there; an empty node otherwise.
ShellNode shownDocumentsPlace();
// Documents (while its folder is there), then the file system ("/").
std::vector<ShellNode> shownPlaces();

// Calls visit with the raw name of each sub-folder of the folder (a path as
// the system takes it) that the browser shows, until visit answers false.
// False when the folder cannot be read.
bool visitShownSubfolders(const std::string& folder, const std::function<bool(std::string_view name)>& visit);

} // namespace zarn
