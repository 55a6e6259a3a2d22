#pragma once
// The file browser's context menus, our own (see ShellCommands.h for what
// they offer and do): the menu of selected items and a folder's background
// menu, plus running one of their verbs directly. Failures are shown in a
// message box that names the item and the reason. GUI thread only.

#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/files/IRename.h"
#include "zarn/gui/wx/files/ShellCommands.h"
#include "zarn/os/ShellPath.h"

class wxMenu;
class wxWindow;

namespace zarn {

// A menu of the entries: separators for id 0, disabled entries greyed.
std::unique_ptr<wxMenu> makeShellMenu(const std::vector<ShellMenuEntry>& entries);

// pasteEffects of the clipboard's files for that folder.
unsigned pasteEffects(const ShellNode& folder);

// The menu of selected items of one folder at point (in window coordinates;
// wxDefaultPosition: at the pointer). Rename, offered for one item with a
// renameHandler, calls renameHandler->rename(row) and gives false; otherwise
// true when a command was chosen (whether it succeeded or not).
bool showShellItemsMenu(wxWindow* window, const std::vector<String>& paths, const wxPoint& point,
                        IRename* renameHandler, int row);
bool showShellItemsMenu(wxWindow* window, const std::vector<ShellPath>& items, const wxPoint& point,
                        IRename* renameHandler, int row);
// The items given by their lists relative to folder.
bool showShellItemsMenu(wxWindow* window, const ShellNode& folder, const std::vector<Pidl>& relativeIds,
                        const wxPoint& point, IRename* renameHandler, int row);

// The background menu of a folder; true once it has closed, whatever was
// chosen (callers list the folder again).
bool showShellBackgroundMenu(wxWindow* window, const ShellNode& folder, const wxPoint& point);

// Runs a verb on the node: "open", "explore", "properties" (the file
// manager), "paste", "pastelink", "copy", "cut", "delete" (to the trash);
// "rename" needs a handler and is not run here. False for an
// unknown verb, a node without path and a failure (shown).
bool invokeShellVerb(wxWindow* window, const ShellNode& node, const char* verb, const wxPoint& point);

// What the menus do with a chosen id, without the menu.
bool runShellItemsCommand(wxWindow* window, int id, const std::vector<String>& paths, IRename* renameHandler,
                          int row);
void runShellBackgroundCommand(wxWindow* window, int id, const String& folder);

} // namespace zarn
