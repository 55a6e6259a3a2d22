#pragma once
// Asking the desktop to open or show things, and the shell's file operations:
// delete (optionally to the freedesktop.org trash), move, rename and copy.

#include <functional>
#include <string>
#include <string_view>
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

// Told on the GUI thread (through MessageDelegateServer) when the desktop's
// launcher, once started, ended without opening what it was given: the path
// it was given and why, in words for the user.
using ShellFailureHandler = std::function<void(const String& path, const String& reason)>;
// The handler of launches that were given none (the program shows a box);
// returns the previous one.
ShellFailureHandler setShellFailureHandler(ShellFailureHandler handler);
// Why the launcher did not open a path: the meaning of its exit status (or
// the signal that ended it, status -signal), and the last line it wrote on
// its standard error when there is one.
String launcherFailureReason(const std::string& launcher, int status, std::string_view errorText);

// Opens a file, folder or URL with the desktop's launcher. False when it could
// not be started (errno); a later failure goes to onFailure, else to the
// installed handler. The launcher is waited for on a thread of its own.
bool openWithShell(const String& path, ShellFailureHandler onFailure = {});
bool exploreFolder(const String& path, ShellFailureHandler onFailure = {});
// Opens the folder holding path with the item selected (file manager over
// D-Bus), else just the folder, as exploreFolder does.
bool showInExplorer(const String& path, ShellFailureHandler onFailure = {});
// Starts a program that runs on its own, as runProcess(argv, false), and
// tells a failing end (not status 0) as the launches above do, with
// argv[1] (else argv[0]) as the path.
bool launchWithReport(const std::vector<std::string>& argv, ShellFailureHandler onFailure = {});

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
