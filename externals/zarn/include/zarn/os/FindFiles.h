#pragma once
// Folder scan: the plain files (anything but folders) of a folder, and of all
// its sub-folders when asked, whose names match a ";"-separated wildcard list
// without regard to case. Problems reach the error callback, never an
// exception; the scan can be stopped from another thread.

#include <atomic>
#include <functional>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

using FindFilesError = std::function<void(const String& message)>;
using FindFilesProgress = std::function<void()>;

// Appends the full paths of the matching files to out, the folder's own files
// first (by name), then each sub-folder's (by name, depth first). Symbolic
// links to folders are neither listed nor entered, so a link cycle cannot
// trap the scan.
// False, with out unchanged, for an empty folder text, a folder (or a
// sub-folder) that does not exist, or when keepGoing reads false (it is read
// before each entry). Other errors are reported and end the scan of that
// folder only. Without onError no message is built.
bool findFiles(const String& folder, const String& patterns, std::vector<String>& out, bool recurse,
               const std::atomic<bool>* keepGoing = nullptr, const FindFilesError& onError = {},
               const FindFilesProgress& onProgress = {});

} // namespace zarn
