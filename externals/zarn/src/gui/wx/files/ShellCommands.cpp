/*
 * Builds the entries of the file menus and carries out the commands behind them on plain paths,
 * without touching a window. A command appends a readable sentence for a failure to the caller's
 * problems vector and reports success in its return value; where a name or path is returned, empty
 * means failure. Opening, trashing and pasting go on after a failed item, so one call can add
 * several sentences. Checks made beforehand give the precise messages. An action can still fail
 * after them, and then errno supplies the reason.
 */
#include "zarn/gui/wx/files/ShellCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/SystemPath.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

// The system's text for errno, or fallback when the call left none.
String reasonOf(int err, const String& fallback)
{
    if (err == 0)
        return fallback;
    return systemErrorText(err);
}

// Uses lstat, so a link counts as an entry even when its target is gone. A path that systemPath
// cannot convert counts as absent.
bool entryExists(const String& path)
{
    const std::optional<std::string> p = systemPath(path);
    struct stat st {};
    return p && ::lstat(p->c_str(), &st) == 0;
}

// Uses stat, which follows links: a link to a folder passes as a folder, a dangling link does not.
bool folderExists(const String& path)
{
    const std::optional<std::string> p = systemPath(path);
    struct stat st {};
    return p && ::stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder itself or one below it.
bool isSameOrInside(const String& inner, const String& outer)
{
    std::error_code ec;
    // Resolves links and ".." in the part that exists, so a folder reached through a link is still
    // recognised as lying inside the other. An error answers false, which lets the paste go ahead.
    const fs::path a = fs::weakly_canonical(fs::path(toUtf8(inner)), ec);
    if (ec)
        return false;
    const fs::path b = fs::weakly_canonical(fs::path(toUtf8(outer)), ec);
    if (ec)
        return false;
    // Compares whole components, not characters: "/a/b/c" is inside "/a/b" because all of the
    // outer path's components match, while "/a/bc" is not.
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi) {
        // A path ending in a slash has an empty last component, which must not count as a
        // mismatch.
        if (bi->empty())
            continue;
        if (ai == a.end() || *ai != *bi)
            return false;
        ++ai;
    }
    return true;
}

String noLongerThere(const String& path)
{
    return translate(u"\"%0\" cannot be used: it no longer exists.").arg(path).str();
}

// Why source cannot go into folder under its own name; empty when it can.
String refusePaste(const String& source, const String& folder, const String& target)
{
    if (!entryExists(source))
        return noLongerThere(source);
    // This also refuses pasting an item into the folder it already lies in, since the target is
    // then the item itself.
    if (entryExists(target))
        return translate(u"\"%0\" cannot be pasted into \"%1\": an item of that name is there already.")
            .arg(fileName(source))
            .arg(folder)
            .str();
    // With source "/a/b" and folder "/a/b/c" the source is a prefix of the folder, so the paste is
    // refused; a copy would otherwise run into its own output.
    if (folderExists(source) && isSameOrInside(folder, source))
        return translate(u"The folder \"%0\" cannot be pasted into itself.").arg(source).str();
    return {};
}

} // namespace

// No items give no entries at all. Rename is offered for exactly one item, and only when the
// caller can carry it out.
std::vector<ShellMenuEntry> shellItemsMenuEntries(std::size_t count, bool canRename)
{
    std::vector<ShellMenuEntry> entries;
    if (count == 0)
        return entries;
    entries.push_back({shellcmd::kOpen, translate(u"Open").str(), true});
    entries.push_back({shellcmd::kShowInFolder, translate(u"Show in Folder").str(), true});
    // An id of 0 stands for a separator; makeShellMenu turns it into one, so no command may use 0.
    entries.push_back({0, {}, true});
    if (count == 1 && canRename)
        entries.push_back({shellcmd::kRename, translate(u"Rename").str(), true});
    entries.push_back({shellcmd::kCopy, translate(u"Copy").str(), true});
    entries.push_back({shellcmd::kCut, translate(u"Cut").str(), true});
    entries.push_back({0, {}, true});
    entries.push_back({shellcmd::kMoveToTrash, translate(u"Move to Trash").str(), true});
    return entries;
}

// The two paste entries are listed even when effects forbids them, but disabled. A place outside
// the file system gets nothing beyond them.
std::vector<ShellMenuEntry> shellBackgroundMenuEntries(unsigned effects, bool fileSystemFolder)
{
    std::vector<ShellMenuEntry> entries;
    entries.push_back({MENU_ID_PASTE, translate(u"Paste").str(),
                       (effects & (pasteeffect::kCopy | pasteeffect::kMove)) != 0});
    entries.push_back({MENU_ID_PASTE_SHORTCUT, translate(u"Paste Shortcut").str(), (effects & pasteeffect::kLink) != 0});
    if (!fileSystemFolder)
        return entries;
    entries.push_back({0, {}, true});
    entries.push_back({shellcmd::kNewFolder, translate(u"New Folder").str(), true});
    entries.push_back({0, {}, true});
    entries.push_back({MENU_ID_PROPERTIES, translate(u"Open in File Manager").str(), true});
    return entries;
}

// All or nothing: an existing folder and a non-empty clipboard list allow copy, move and link
// alike. Whether a single item fits is settled later by refusePaste.
unsigned pasteEffects(const gui::wx::ClipboardFileList& clipboard, const String& folder)
{
    if (clipboard.paths.empty() || folder.empty() || !folderExists(folder))
        return 0;
    return pasteeffect::kCopy | pasteeffect::kMove | pasteeffect::kLink;
}

bool openShellItems(const std::vector<String>& paths, std::vector<String>& problems)
{
    bool ok = true;
    for (const String& path : paths) {
        if (openWithShell(path))
            continue;
        problems.push_back(
            translate(u"\"%0\" could not be opened: the desktop's launcher (xdg-open) did not start.").arg(path).str());
        ok = false;
    }
    return ok;
}

// Shows just the first path, even if the others lie in different folders. An empty list counts as
// success.
bool showShellItemsInFolder(const std::vector<String>& paths, std::vector<String>& problems)
{
    if (paths.empty())
        return true;
    if (showInExplorer(paths.front()))
        return true;
    problems.push_back(
        translate(u"\"%0\" could not be shown in its folder: no file manager answered.").arg(paths.front()).str());
    return false;
}

bool trashShellItems(const std::vector<String>& paths, std::vector<String>& problems)
{
    bool ok = true;
    for (const String& path : paths) {
        // Tested first so that a vanished item gets its own sentence instead of a general error
        // text.
        if (!entryExists(path)) {
            problems.push_back(noLongerThere(path));
            ok = false;
            continue;
        }
        // Zeroed for each item: if moveToTrash fails without setting errno, a value left by an
        // earlier call would be reported as the reason. Zero makes reasonOf take the fallback.
        errno = 0;
        if (moveToTrash(path))
            continue;
        const String reason = reasonOf(errno, translate(u"the trash folder could not be written").str());
        problems.push_back(translate(u"\"%0\" could not be moved to the trash: %1").arg(path).arg(reason).str());
        ok = false;
    }
    return ok;
}

// Puts each clipboard path into folder as a link, a moved item or a copy. A refused or failed item
// is reported and the rest still go ahead. The moved pointer may be null; it tells the caller
// whether the clipboard's cut has been used up.
bool pasteShellItems(const gui::wx::ClipboardFileList& clipboard, const String& folder, bool asLinks,
                     std::vector<String>& problems, bool* moved)
{
    // Set before the first return, so the caller reads false even when the folder is refused.
    if (moved != nullptr)
        *moved = false;
    if (!folderExists(folder)) {
        problems.push_back(translate(u"Nothing can be pasted into \"%0\": it is no folder.").arg(folder).str());
        return false;
    }
    // Asking for links overrides a cut: the sources stay where they are.
    const bool move = clipboard.cut && !asLinks;
    bool ok = true;
    for (const std::string& raw : clipboard.paths) {
        // The path keeps the bytes of a name that is not UTF-8.
        const String source = fromSystemPath(raw);
        const String target = joinPath(folder, fileName(source));
        // Tested inside the loop because earlier items change the folder: with "/x/a" and "/y/a"
        // on the clipboard, the second finds the first's "a" there and is refused.
        if (const String refusal = refusePaste(source, folder, target); !refusal.empty()) {
            problems.push_back(refusal);
            ok = false;
            continue;
        }
        errno = 0;
        bool done = false;
        if (asLinks) {
            const std::optional<std::string> from = systemPath(source), to = systemPath(target);
            // The link stores the source path as text, and symlink fails with EEXIST rather than
            // replace an entry that appeared since the check.
            done = from && to && ::symlink(from->c_str(), to->c_str()) == 0;
        } else {
            done = shellTransfer(move ? shellop::kMove : shellop::kCopy, {source}, {folder});
        }
        if (done)
            continue;
        const String reason = reasonOf(errno, translate(u"the file system refused it").str());
        // The three texts share one order of placeholders, item, folder and reason, because the
        // arguments are filled in once for all of them.
        FormatArg text = asLinks ? translate(u"A link to \"%0\" could not be made in \"%1\": %2")
                         : move  ? translate(u"\"%0\" could not be moved into \"%1\": %2")
                                 : translate(u"\"%0\" could not be copied into \"%1\": %2");
        text.arg(source).arg(folder).arg(reason);
        problems.push_back(text.str());
        ok = false;
    }
    // One failed item is enough for false. A cut of three files with one refused therefore leaves
    // the clipboard as it was.
    if (moved != nullptr)
        *moved = move && ok;
    return ok;
}

// Tries "New Folder", then "New Folder (2)", "New Folder (3)" and so on up to 9999, and returns
// the first name not taken, or an empty string.
String newFolderName(const String& folder)
{
    const String base = translate(u"New Folder").str();
    for (int n = 1; n < 10000; ++n) {
        const String name = n == 1 ? base : translate(u"%0 (%1)").arg(base).arg(n).str();
        if (!entryExists(joinPath(folder, name)))
            return name;
    }
    return {};
}

String createNewFolder(const String& folder, std::vector<String>& problems)
{
    if (!folderExists(folder)) {
        problems.push_back(translate(u"No folder can be made in \"%0\": it is no folder.").arg(folder).str());
        return {};
    }
    // Another program may take the name between the look and the mkdir.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Looked up afresh on each attempt, so a name lost to another program is seen as taken and
        // the next number is tried.
        const String name = newFolderName(folder);
        if (name.empty())
            break;
        const String path = joinPath(folder, name);
        const std::optional<std::string> p = systemPath(path);
        // The process's umask narrows the 0777. Since mkdir fails on an existing entry, a folder
        // made by someone else is not mistaken for the new one.
        if (p && ::mkdir(p->c_str(), 0777) == 0)
            return path;
        if (errno == EEXIST)
            continue;
        problems.push_back(translate(u"The folder \"%0\" could not be made: %1")
                               .arg(path)
                               .arg(reasonOf(errno, translate(u"the file system refused it").str()))
                               .str());
        return {};
    }
    problems.push_back(translate(u"No new folder could be made in \"%0\": every name is taken.").arg(folder).str());
    return {};
}

String refuseItemName(const String& name)
{
    if (name.empty())
        return translate(u"An item needs a name.").str();
    if (name == u"." || name == u"..")
        return translate(u"\"%0\" cannot be the name of an item.").arg(name).str();
    // A slash would turn the rename into a move to another folder, and a null character would cut
    // the name short in the system calls.
    if (name.find(u'/') != String::npos || name.find(u'\0') != String::npos)
        return translate(u"\"%0\" cannot be the name of an item: a name holds no \"/\".").arg(name).str();
    return {};
}

bool renameShellItem(const String& path, const String& newName, std::vector<String>& problems)
{
    if (const String refusal = refuseItemName(newName); !refusal.empty()) {
        problems.push_back(refusal);
        return false;
    }
    if (!entryExists(path)) {
        problems.push_back(noLongerThere(path));
        return false;
    }
    const String target = joinPath(parentPath(path), newName);
    // Giving the item its present name is refused here too, because the target is then the item
    // itself.
    if (entryExists(target)) {
        problems.push_back(translate(u"\"%0\" cannot be renamed to \"%1\": an item of that name is there already.")
                               .arg(fileName(path))
                               .arg(newName)
                               .str());
        return false;
    }
    errno = 0;
    // A rename passes the full new path as destination, whereas pasteShellItems passes the folder.
    if (shellTransfer(shellop::kRename, {path}, {target}))
        return true;
    problems.push_back(translate(u"\"%0\" could not be renamed to \"%1\": %2")
                           .arg(path)
                           .arg(newName)
                           .arg(reasonOf(errno, translate(u"the file system refused it").str()))
                           .str());
    return false;
}

} // namespace zarn
