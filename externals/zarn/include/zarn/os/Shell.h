#pragma once
// Asking the desktop to open or show things, and the shell's file operations:
// delete (optionally to the freedesktop.org trash), move, rename and copy.

#include <functional>
#include <string>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// Starts a program with its arguments, argv[0] looked up on PATH; no shell is
// involved. With wait false the program runs on its own and the result is 0
// once it started; with wait true the result is its exit status. -1 when it
// could not be started, errno telling why.
using ProcessRunner = std::function<int(const std::vector<std::string>& argv, bool wait)>;
// Installs a runner (tests record the commands instead); an empty one restores
// the real one. Returns the previous runner.
ProcessRunner setProcessRunner(ProcessRunner runner);
int runProcess(const std::vector<std::string>& argv, bool wait);

// Opens a file, folder or URL with the desktop's launcher.
bool openWithShell(const String& path);
bool exploreFolder(const String& path);
// Opens the folder holding path with the item selected (file manager over
// D-Bus), else just the folder.
bool showInExplorer(const String& path);

// Moves a file or folder into the user's trash ($XDG_DATA_HOME/Trash).
bool moveToTrash(const String& path);
// Removes a file or a folder with its content, or moves it to the trash.
bool deletePath(const String& path, bool toRecycleBin);

namespace shellop {
inline constexpr int kDelete = 1;
inline constexpr int kMove = 2;
inline constexpr int kRename = 3;
inline constexpr int kCopy = 4;
} // namespace shellop

// One operation over sources: delete (to the trash), move, rename, else copy.
// One destination for all (a folder, made when missing, for several sources)
// or one per source. Existing targets are never overwritten. An empty source
// list succeeds at once; true when every item succeeded.
bool shellTransfer(int kind, const std::vector<String>& sources, const std::vector<String>& destinations);

// An item of a transfer that was not done, and why, in words for the user.
struct ShellTransferRefusal {
    String source;
    String reason;
};
// shellTransfer, telling every item it did not do. Empty when all were done.
std::vector<ShellTransferRefusal> shellTransferItems(int kind, const std::vector<String>& sources,
                                                     const std::vector<String>& destinations);
bool shellMove(const String& path, const String& destination);

} // namespace zarn
