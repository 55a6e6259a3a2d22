#pragma once
// The files on the toolkit's clipboard, in both forms the file managers use
// (see ClipboardFileList.h).

#include <string>
#include <vector>

#include "zarn/gui/wx/files/ClipboardFileList.h"

namespace zarn::gui::wx {

// The GNOME form first (it tells a cut), else the URI list; no files when
// the clipboard holds neither or cannot be opened.
ClipboardFileList readClipboardFiles();
// Puts the paths (raw bytes) on the clipboard in both forms; false when the
// clipboard cannot be opened.
bool writeClipboardFiles(const std::vector<std::string>& paths, bool cut);
// Empties the clipboard once the files of a cut have been moved.
void clearClipboardFiles();

} // namespace zarn::gui::wx
