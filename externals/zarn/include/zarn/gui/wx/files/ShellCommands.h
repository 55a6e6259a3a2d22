#pragma once
// What the file browser's context menus offer and do, without a display: the
// entries of the menu of selected items and of a folder's background menu
// with their states, and the commands over file-system paths. Nothing is ever
// replaced: an existing target, a name with "/", "." or "..", and a folder
// pasted into itself are refused with a text naming the item.

#include <cstddef>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/gui/wx/files/ClipboardFileList.h"

namespace zarn {

// Our own items take ids 1 to MENU_ID_LAST_SHELL.
inline constexpr int MENU_ID_LAST_SHELL = 30000;
// "Open in File Manager" stands where the folder's properties would be.
inline constexpr int MENU_ID_PROPERTIES = 30002;
inline constexpr int MENU_ID_PASTE = 30003;
inline constexpr int MENU_ID_PASTE_SHORTCUT = 30004;

namespace shellcmd {
inline constexpr int kOpen = 1;
inline constexpr int kShowInFolder = 2;
inline constexpr int kRename = 3;
inline constexpr int kCopy = 4;
inline constexpr int kCut = 5;
inline constexpr int kMoveToTrash = 6;
inline constexpr int kNewFolder = 7;
} // namespace shellcmd

// The bits of pasteEffects.
namespace pasteeffect {
inline constexpr unsigned kCopy = 1;
inline constexpr unsigned kMove = 2;
inline constexpr unsigned kLink = 4;
} // namespace pasteeffect

struct ShellMenuEntry {
    int id = 0;  // 0: a separator
    String label;
    bool enabled = true;
};

// Open, Show in Folder, Rename (one item and a rename handler only), Copy,
// Cut, Move to Trash; nothing for no items.
std::vector<ShellMenuEntry> shellItemsMenuEntries(std::size_t count, bool canRename);
// Paste and Paste Shortcut greyed as effects say; New Folder and Open in File
// Manager only for a file-system folder.
std::vector<ShellMenuEntry> shellBackgroundMenuEntries(unsigned effects, bool fileSystemFolder);

// What pasting the clipboard's files into folder can do: nothing without
// files or without an existing folder, else copy, move and link.
unsigned pasteEffects(const gui::wx::ClipboardFileList& clipboard, const String& folder);

// Each command adds one text per failure to problems, naming the item and
// the reason, and is true when every item succeeded.
bool openShellItems(const std::vector<String>& paths, std::vector<String>& problems);
// Shows the first item selected in the file manager (all share one folder).
bool showShellItemsInFolder(const std::vector<String>& paths, std::vector<String>& problems);
bool trashShellItems(const std::vector<String>& paths, std::vector<String>& problems);
// Copies the clipboard's files into folder, moves them when they were cut,
// or makes a symbolic link to each with asLinks. moved, when given, tells
// whether every item of a cut was moved (the clipboard is then stale).
bool pasteShellItems(const gui::wx::ClipboardFileList& clipboard, const String& folder, bool asLinks,
                     std::vector<String>& problems, bool* moved = nullptr);
// "New Folder", else "New Folder (2)", "(3)" ... the first name not taken.
String newFolderName(const String& folder);
// Makes that folder; its path, or empty after a problem.
String createNewFolder(const String& folder, std::vector<String>& problems);
// Empty when name can be a new name in a folder, else why not.
String refuseItemName(const String& name);
// Renames the item in its folder; refused for a bad or taken name.
bool renameShellItem(const String& path, const String& newName, std::vector<String>& problems);

} // namespace zarn
