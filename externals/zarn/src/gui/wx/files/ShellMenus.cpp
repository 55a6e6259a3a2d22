/*
 * Shows the file menus as wxWidgets popups and runs what the user picks. The showShellItemsMenu
 * overloads reduce their items to plain paths, build the menu and hand the chosen id to
 * runShellItemsCommand; the background menu does the same with runShellBackgroundCommand, and
 * invokeShellVerb reaches the same operations by name without a menu. Failures gather in a local
 * vector that showProblems turns into one box once the command is done. After a paste the
 * clipboard is cleared only if pasteShellItems reports a complete move.
 */
#include "zarn/gui/wx/files/ShellMenus.h"

#include <cstring>

#include <wx/menu.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/files/ClipboardFiles.h"
#include "zarn/os/Shell.h"

namespace zarn {

namespace {

// One box, without a parent, for all failures of a command.
void showProblems(const std::vector<String>& problems)
{
    // Nothing to report shows no box, so commands can call this unconditionally at their end.
    if (problems.empty())
        return;
    String text;
    for (const String& problem : problems)
        text += text.empty() ? problem : u"\n" + problem;
    gui::wx::messageBoxOrQueue(text, nullptr);
}

// Reports its own failure, so callers add nothing to their problems and the user sees one box.
bool putOnClipboard(const std::vector<String>& paths, bool cut)
{
    std::vector<std::string> raw;
    raw.reserve(paths.size());
    for (const String& path : paths)
        raw.push_back(toUtf8(path));
    if (gui::wx::writeClipboardFiles(raw, cut))
        return true;
    showProblems({translate(u"The files could not be put on the clipboard: it could not be opened.").str()});
    return false;
}

// Tells an unreadable clipboard from an empty one, each with its own sentence, before any item is
// touched.
void paste(const String& folder, bool asLinks)
{
    const gui::wx::ClipboardFileList clipboard = gui::wx::readClipboardFiles();
    std::vector<String> problems;
    if (!clipboard.problem.empty()) {
        problems.push_back(clipboard.problem);
    } else if (clipboard.paths.empty()) {
        problems.push_back(translate(u"Nothing can be pasted into \"%0\": the clipboard holds no files.").arg(folder).str());
    } else {
        bool moved = false;
        pasteShellItems(clipboard, folder, asLinks, problems, &moved);
        // After a complete move the clipboard's paths lead nowhere, so they are taken off. A copy,
        // a link or a partly failed move leaves them.
        if (moved)
            gui::wx::clearClipboardFiles();
    }
    showProblems(problems);
}

// wxDefaultPosition pops the menu up at the pointer.
int chooseFromMenu(wxWindow* window, wxMenu& menu, const wxPoint& point)
{
    const int id = window->GetPopupMenuSelectionFromUser(menu, point);
    // wxWidgets answers wxID_NONE when the menu is dismissed. It becomes 0, which no entry can
    // have because 0 marks a separator.
    return id == wxID_NONE ? 0 : id;
}

std::vector<String> pathsOf(const std::vector<ShellPath>& items)
{
    // Items without a file system path are dropped, so the result can be shorter than the
    // selection, or empty, in which case no menu is shown.
    std::vector<String> paths;
    for (const ShellPath& item : items)
        if (const String path = item.path(); !path.empty())
            paths.push_back(path);
    return paths;
}

} // namespace

std::unique_ptr<wxMenu> makeShellMenu(const std::vector<ShellMenuEntry>& entries)
{
    auto menu = std::make_unique<wxMenu>();
    for (const ShellMenuEntry& entry : entries) {
        if (entry.id == 0) {
            menu->AppendSeparator();
            continue;
        }
        menu->Append(entry.id, gui::wx::toWx(entry.label));
        menu->Enable(entry.id, entry.enabled);
    }
    return menu;
}

// A place without a path allows nothing, which leaves the paste entries disabled; otherwise the
// clipboard is read anew for this call.
unsigned pasteEffects(const ShellNode& folder)
{
    const String path = folder.path();
    if (path.empty())
        return 0;
    return pasteEffects(gui::wx::readClipboardFiles(), path);
}

// True means that a command ran, not that it succeeded: failures go to the user through the
// message box. Rename and unknown ids return false.
bool runShellItemsCommand(wxWindow*, int id, const std::vector<String>& paths, IRename* renameHandler,
                          int row)
{
    std::vector<String> problems;
    switch (id) {
    case shellcmd::kOpen:
        openShellItems(paths, problems);
        break;
    case shellcmd::kShowInFolder:
        showShellItemsInFolder(paths, problems);
        break;
    case shellcmd::kRename:
        // Checked again although the menu offers Rename only in this case, because id and paths
        // can come from any caller.
        if (renameHandler != nullptr && paths.size() == 1)
            renameHandler->rename(row);
        return false;
    case shellcmd::kCopy:
    case shellcmd::kCut:
        putOnClipboard(paths, id == shellcmd::kCut);
        break;
    case shellcmd::kMoveToTrash:
        trashShellItems(paths, problems);
        break;
    default:
        return false;
    }
    showProblems(problems);
    return true;
}

void runShellBackgroundCommand(wxWindow*, int id, const String& folder)
{
    std::vector<String> problems;
    switch (id) {
    case MENU_ID_PASTE:
        // paste shows its own problems, hence the return past the showProblems call below.
        paste(folder, false);
        return;
    case MENU_ID_PASTE_SHORTCUT:
        paste(folder, true);
        return;
    case shellcmd::kNewFolder:
        createNewFolder(folder, problems);
        break;
    // The background menu uses this id for its "Open in File Manager" entry.
    case MENU_ID_PROPERTIES:
        if (!exploreFolder(folder))
            problems.push_back(
                translate(u"\"%0\" could not be opened in the file manager: the desktop's launcher (xdg-open) did not start.")
                    .arg(folder)
                    .str());
        break;
    default:
        return;
    }
    showProblems(problems);
}

// Returns false for a null window, an empty list, a dismissed menu and a rename, and true once
// another command has run.
bool showShellItemsMenu(wxWindow* window, const std::vector<String>& paths, const wxPoint& point,
                        IRename* renameHandler, int row)
{
    if (window == nullptr || paths.empty())
        return false;
    const std::unique_ptr<wxMenu> menu =
        makeShellMenu(shellItemsMenuEntries(paths.size(), renameHandler != nullptr));
    const int id = chooseFromMenu(window, *menu, point);
    return id != 0 && runShellItemsCommand(window, id, paths, renameHandler, row);
}

bool showShellItemsMenu(wxWindow* window, const std::vector<ShellPath>& items, const wxPoint& point,
                        IRename* renameHandler, int row)
{
    return showShellItemsMenu(window, pathsOf(items), point, renameHandler, row);
}

bool showShellItemsMenu(wxWindow* window, const ShellNode& folder, const std::vector<Pidl>& relativeIds,
                        const wxPoint& point, IRename* renameHandler, int row)
{
    if (folder.absoluteIdList().isNull())
        return false;
    std::vector<ShellPath> items;
    // The ids are relative to folder and mean nothing alone, so each is joined to the folder's
    // absolute list before its path is asked for.
    for (const Pidl& id : relativeIds)
        items.emplace_back(ShellNode::join(folder.absoluteIdList(), id));
    return showShellItemsMenu(window, items, point, renameHandler, row);
}

// Returns true in every case, even with no window or a dismissed menu. A folder without a path
// still gets a menu, holding just the two disabled paste entries, and nothing is run from it.
bool showShellBackgroundMenu(wxWindow* window, const ShellNode& folder, const wxPoint& point)
{
    if (window == nullptr)
        return true;
    const String path = folder.path();
    const std::unique_ptr<wxMenu> menu =
        makeShellMenu(shellBackgroundMenuEntries(pasteEffects(folder), !path.empty()));
    const int id = chooseFromMenu(window, *menu, point);
    if (id != 0 && !path.empty())
        runShellBackgroundCommand(window, id, path);
    return true;
}

// Verbs are compared exactly, including case. An unknown one returns false without a message box.
bool invokeShellVerb(wxWindow*, const ShellNode& node, const char* verb, const wxPoint&)
{
    const String path = node.path();
    if (verb == nullptr || path.empty())
        return false;
    std::vector<String> problems;
    bool ok = false;
    const auto is = [verb](const char* name) { return std::strcmp(verb, name) == 0; };
    if (is("open")) {
        ok = openShellItems({path}, problems);
    } else if (is("explore") || is("properties")) {
        // A file is shown in its folder, anything else is opened as a folder itself.
        ok = node.isFile() ? showShellItemsInFolder({path}, problems) : exploreFolder(path);
        // showShellItemsInFolder has already added its sentence when it fails, exploreFolder has
        // not; the empty vector tells the two apart.
        if (!ok && problems.empty())
            problems.push_back(
                translate(u"\"%0\" could not be opened in the file manager: the desktop's launcher (xdg-open) did not start.")
                    .arg(path)
                    .str());
    } else if (is("paste") || is("pastelink")) {
        const gui::wx::ClipboardFileList clipboard = gui::wx::readClipboardFiles();
        if (!clipboard.problem.empty()) {
            problems.push_back(clipboard.problem);
        } else {
            bool moved = false;
            // Unlike paste, an empty clipboard here gives false without any message.
            ok = !clipboard.paths.empty() && pasteShellItems(clipboard, path, is("pastelink"), problems, &moved);
            if (moved)
                gui::wx::clearClipboardFiles();
        }
    } else if (is("copy") || is("cut")) {
        ok = putOnClipboard({path}, is("cut"));
    } else if (is("delete")) {
        ok = trashShellItems({path}, problems);
    }
    showProblems(problems);
    return ok;
}

} // namespace zarn
