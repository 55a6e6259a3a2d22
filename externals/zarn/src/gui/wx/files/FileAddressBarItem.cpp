/*
 * Builds the lists of folders that the address bar offers, and the items in them. An item holds a
 * pidl and works out its path, name, icon and depth on first use, so listing many folders stays
 * cheap. listAddressBarItems picks one of three modes from the request, and these gather their
 * folders through listSubFolders. Only folder mode sorts; the other two keep the order in which
 * the folders are visited. The cancel callback is polled along the way, and a cancelled listing
 * may leave a partial result that the caller has to drop.
 */
#include "zarn/gui/wx/files/FileAddressBarItem.h"


#include <algorithm>
#include <deque>
#include <optional>
#include <string>

#include "zarn/base/SystemPath.h"
#include "zarn/gui/wx/files/ShownFolders.h"
#include "zarn/gui/wx/icons/ShellIcons.h"
#include "zarn/os/Path.h"
#include "zarn/os/ShellNode.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn::gui::wx {

FileAddressBarItem::FileAddressBarItem(const Pidl& pidl, int depth) : pidl_(pidl), depth_(depth) {}

FileAddressBarItem::FileAddressBarItem(const ShellPath& path, int depth) : pidl_(path.toPidl()), depth_(depth) {}

// Rebuilds the cached path when the calling thread differs from the one that made it. The returned
// reference is to that cache, so a later call from another thread replaces what it refers to.
const ShellPath& FileAddressBarItem::shellPath() const
{
    // A path made on another thread belongs to that thread's shell objects.
    const std::thread::id self = std::this_thread::get_id();
    if (path_.isEmpty() || threadId_ != self) {
        path_ = ShellPath(pidl_);
        threadId_ = self;
    }
    return path_;
}

const String& FileAddressBarItem::name() const
{
    // An empty string doubles as "not loaded yet", so an item whose name really is empty asks
    // again on each call.
    if (name_.empty())
        name_ = shellPath().nameInFolder();
    return name_;
}

String FileAddressBarItem::pathText() const
{
    const ShellPath& path = shellPath();
    String text = path.fileSystemPath();
    return text.empty() ? path.displayName() : text;
}

const wxBitmap& FileAddressBarItem::icon() const
{
    if (!iconLoaded_) {
        // Set before loading, so an icon that cannot be had is tried once and not at every
        // repaint.
        iconLoaded_ = true;
        if (!pidl_.isNull())
            icon_ = shellIcon(shellPath(), shellicon::kSmall);
    }
    return icon_;
}

int FileAddressBarItem::depth() const
{
    // A negative depth means not known yet. The fixed places are given 0 outright, which keeps
    // them unindented wherever they lie in the tree.
    if (depth_ < 0)
        depth_ = shellPath().getDepth();
    return depth_;
}

namespace {

// An empty callback counts as never cancelled.
bool cancelled(const FileAddressBarCancel& cancel) { return cancel && cancel(); }

ShellNode documentsPlace()
{
    return shownDocumentsPlace();
}

void appendPlaces(FileAddressBarItems& out)
{
    for (const ShellNode& place : shownPlaces())
        out.push_back(std::make_shared<FileAddressBarItem>(place.absolute()));
}

bool samePidl(const FileAddressBarItemPtr& item, const Pidl& pidl) { return item && item->pidl() == pidl; }

// Produces one flat list that reads as an opened tree. For /a/b with subfolder /a/b/x and siblings
// /a/a and /a/c, the tail is /a/a, /a/b, /a/b/x, /a/c, with /a and its ancestors before it,
// outermost first. Documents and "/" go in front of that.
void listFolderMode(const FileAddressBarRequest& request, FileAddressBarItems& out, const FileAddressBarCancel& cancel)
{
    const ShellPath folder(request.pidl);
    if (folder.isEmpty() || !folder.isBound())
        return;
    const bool atRoot = folder.isDesktop();
    FileAddressBarItems children;
    FileAddressBarItems siblings;
    const ShellPath parent = atRoot ? ShellPath() : folder.parent();
    listSubFolders(folder.toPidl(), children, cancel);
    if (!atRoot)
        listSubFolders(parent.toPidl(), siblings, cancel);
    // Stops before sorting, which would have to fetch the name of each item.
    if (cancelled(cancel))
        return;
    sortAddressBarItems(children);
    sortAddressBarItems(siblings);

    std::deque<FileAddressBarItemPtr> list;
    list.push_back(std::make_shared<FileAddressBarItem>(folder.toPidl()));
    list.insert(list.end(), children.begin(), children.end());
    // The sibling list contains the folder itself. Splitting there and skipping that entry keeps
    // the folder from showing twice. If it is not found among them, the siblings are left out, as
    // there is no place to open the list.
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [&](const FileAddressBarItemPtr& item) { return samePidl(item, folder.toPidl()); });
    if (found != siblings.end()) {
        list.insert(list.begin(), siblings.begin(), found);
        list.insert(list.end(), found + 1, siblings.end());
    }
    if (!atRoot) {
        ShellPath ancestor = parent;
        // Each ancestor goes to the front, so walking upwards leaves the outermost first. The
        // level limit ends the walk even if the chain of parents never reaches the desktop.
        for (int level = 0; level <= ShellPath::kMaxDepth && !ancestor.isEmpty() && !cancelled(cancel); ++level) {
            list.push_front(std::make_shared<FileAddressBarItem>(ancestor.toPidl()));
            if (ancestor.isDesktop() || !ancestor.isBound())
                break;
            ancestor = ancestor.parent();
        }
    }
    // The fixed places head the list, Computer first; there is no network.
    const ShellNode documents = documentsPlace();
    // Front insertions appear in reverse: Documents goes in first and so ends up second, behind
    // "/".
    if (documents.isBound())
        list.push_front(std::make_shared<FileAddressBarItem>(documents.absolute(), 0));
    list.push_front(std::make_shared<FileAddressBarItem>(ShellNode(String(u"/")).absolute(), 0));
    out.insert(out.end(), list.begin(), list.end());
}

// A bare server name ("\\server", "//server"): the network's computers, of
// which there are none here.
bool namesServer(const String& text)
{
    if (text.size() < 2 || !((text[0] == u'\\' && text[1] == u'\\') || (text[0] == u'/' && text[1] == u'/')))
        return false;
    // Skips the leading backslashes and question marks, then looks for another backslash:
    // "\\server" has none and is a bare server, while "\\server\share" has one and is not.
    size_t start = 0;
    while (start < text.size() && (text[start] == u'\\' || text[start] == u'?'))
        ++start;
    return text.find(u'\\', start) == String::npos;
}

void listTextMode(const FileAddressBarRequest& request, FileAddressBarItems& out, const FileAddressBarCancel& cancel)
{
    String text = request.text;
    text.trim();
    // With nothing typed, the places come first and then the folders directly under "/".
    if (text.empty()) {
        listSubFolders(Pidl(), out, cancel);
        if (!cancelled(cancel))
            listSubFolders(ShellNode(String(u"/")).absolute(), out, cancel);
        return;
    }
    if (namesServer(text))
        return;
    // Text that gives no path falls back to its parent, so an unfinished last name still lists the
    // folder around it.
    ShellPath folder(text);
    if (folder.isEmpty())
        folder = ShellPath(parentPath(text));
    if (!folder.isEmpty() && folder.isBound() && !folder.isFile())
        listSubFolders(folder.toPidl(), out, cancel);
}

void listMenuMode(const FileAddressBarRequest& request, FileAddressBarItems& out, const FileAddressBarCancel& cancel)
{
    FileAddressBarItems items;
    listSubFolders(request.pidl, items, cancel);
    // A null pidl and one without items both stand for the root, the same test that listSubFolders
    // makes.
    const bool atRoot = request.pidl.isNull() || pidl::itemCount(request.pidl.get()) == 0;
    const ShellNode documents = documentsPlace();
    // The root lists Documents among its places already.
    if (atRoot && documents.isBound() &&
        std::none_of(items.begin(), items.end(),
                     [&](const FileAddressBarItemPtr& item) { return samePidl(item, documents.absolute()); }))
        items.insert(items.begin(), std::make_shared<FileAddressBarItem>(documents.absolute(), 0));
    out.insert(out.end(), items.begin(), items.end());
}

} // namespace

// Returns false if the listing was cancelled; out is then incomplete. Menu mode serves requests
// with neither flag set. Results are appended, so the caller clears out beforehand if it wants
// only these.
bool listAddressBarItems(const FileAddressBarRequest& request, FileAddressBarItems& out,
                         const FileAddressBarCancel& cancel)
{
    if (request.byFolder)
        listFolderMode(request, out, cancel);
    else if (request.byText)
        listTextMode(request, out, cancel);
    else
        listMenuMode(request, out, cancel);
    return !cancelled(cancel);
}

void listSubFolders(const Pidl& folder, FileAddressBarItems& out, const FileAddressBarCancel& cancel)
{
    if (folder.isNull() || pidl::itemCount(folder.get()) == 0) {
        if (!cancelled(cancel))
            appendPlaces(out);
        return;
    }
    visitShownSubfolders(ShellNode(folder).systemPath(), [&](std::string_view name) {
        // Asked before each name, so nothing more is added once the request is cancelled.
        if (cancelled(cancel))
            return false;
        out.push_back(std::make_shared<FileAddressBarItem>(folder.withItem(name)));
        return true;
    });
}

// Items must not be null here. Comparing calls name(), which fills each item's path and name
// caches on the calling thread. Names that differ only in case keep their earlier order.
void sortAddressBarItems(FileAddressBarItems& items)
{
    std::stable_sort(items.begin(), items.end(), [](const FileAddressBarItemPtr& a, const FileAddressBarItemPtr& b) {
        return compareNamesNoCase(a->name(), b->name()) < 0;
    });
}

} // namespace zarn::gui::wx
