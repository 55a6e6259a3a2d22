/*
 * Represents a place or file-system entry as a list of items and turns that list into names and
 * paths. An empty list is the desktop, the first item is a place, and later items are file names
 * below it. bindTo is where a list is accepted, and the constructors and setters go through it.
 * Paths are not stored but rebuilt from the items at each request. An unbound node gives empty
 * names and paths.
 */
#include "zarn/os/ShellNode.h"
#include "zarn/base/SystemPath.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zarn/os/Folders.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"

namespace zarn {

namespace fs = std::filesystem;

namespace {

// First items of the places. File names never hold a "/", so these cannot
// clash with a file-system entry.
constexpr std::string_view kFileSystemItem = "/";
constexpr std::string_view kDocumentsItem = "/documents";

String documentsFolder()
{
    String path = getSystemPath(systemfolder::kDocuments);
    // Trailing slashes go, since the last path component serves as the place's name; a lone "/" is
    // kept.
    while (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    return path;
}

// The folder a place stands for; empty for an unknown place.
std::string placeFolder(std::string_view item)
{
    if (item == kFileSystemItem)
        return "/";
    if (item == kDocumentsItem)
        return toUtf8(documentsFolder());
    return {};
}

// Adds a slash only where base lacks one: "/" with the items "home" and "u" gives "/home/u", not
// "//home/u".
std::string joinItems(std::string base, const std::vector<std::string_view>& items, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (base.empty() || base.back() != '/')
            base += '/';
        base += items[i];
    }
    return base;
}

// The file-system path of the first count items; empty when they name none.
std::string pathOfItems(const std::vector<std::string_view>& items, size_t count)
{
    // The desktop has no items and therefore no path.
    if (count == 0)
        return {};
    const std::string folder = placeFolder(items[0]);
    if (folder.empty())
        return {};
    return joinItems(folder, items, 1, count);
}

// Does not follow links, so a symbolic link with a missing target still counts as an entry.
bool entryExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Follows links, so a link to a folder can be entered like the folder.
bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Accepts a single path component only; "..", or a name with a slash, would lead out of the folder
// it is joined to.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

// Empty text is a success that leaves out null, so callers must test isNull as well. On failure
// out is not changed. The list always starts at the file system item, even for a path in the
// documents folder.
bool parsePathToIdList(const String& text, Pidl& out)
{
    const std::optional<std::string> bytes = zarn::systemPath(normalizePathText(text));
    if (!bytes)
        return false;  // a NUL would end the name early
    const std::string& normal = *bytes;
    if (normal.empty()) {
        out.free();
        return true;
    }
    if (normal.front() != '/' || normal.find('\0') != std::string::npos)
        return false;
    // Resolved by text, without following links: "/home/u/../v/" becomes "/home/v/". The trailing
    // slash yields an empty part, which the loop below skips.
    const fs::path lexical = fs::path(normal).lexically_normal();
    if (!entryExists(lexical.native()))
        return false;
    std::vector<std::string> parts;
    for (const fs::path& part : lexical.relative_path())
        if (!part.empty())
            parts.push_back(part.native());
    // The views point into parts, which must be complete before they are taken and must live until
    // fromItems returns. "/home/v" gives the items "/", "home", "v".
    std::vector<std::string_view> items{kFileSystemItem};
    items.insert(items.end(), parts.begin(), parts.end());
    out = Pidl::fromItems(items);
    return true;
}

ShellNode::ShellNode(const Pidl& absolute) { bindTo(absolute); }

ShellNode::ShellNode(const String& pathText)
{
    Pidl absolute;
    if (parsePathToIdList(pathText, absolute) && !absolute.isNull())
        bindTo(absolute);
}

// The node stays unbound when the parent is unbound or has no such child.
ShellNode::ShellNode(const ShellNode& parent, const String& displayName)
{
    if (!parent.isBound())
        return;
    if (parent.isDesktop()) {
        // Places are found by the name shown to the user, which is translated; below a place the
        // name must be that of an entry on disk.
        for (const ShellNode& place : {documents(), ShellNode(Pidl::fromItems({kFileSystemItem}))})
            if (place.isBound() && place.displayName() == displayName) {
                *this = place;
                return;
            }
        return;
    }
    const std::string name = toUtf8(displayName);
    const std::string folder = parent.systemPath();
    if (!isPlainName(name) || !isFolder(folder) || !entryExists(joinItems(folder, {name}, 0, 1)))
        return;
    // Extends the parent's own list, so a child reached through the documents place stays under
    // it.
    bindTo(parent.absolute_.withItem(name));
}

// An empty list is not a null one: bindTo accepts the first as the root and refuses the second.
ShellNode ShellNode::desktop() { return ShellNode(Pidl::fromItems({})); }

ShellNode ShellNode::documents()
{
    if (documentsFolder().empty())
        return {};
    return ShellNode(Pidl::fromItems({kDocumentsItem}));
}

Pidl ShellNode::join(const Pidl& folder, const Pidl& relative)
{
    std::vector<std::string_view> items = folder.items();
    for (std::string_view item : relative.items())
        items.push_back(item);
    return Pidl::fromItems(items);
}

// Checks that the parent is a folder, not that the last item exists: "/", "home", "x" needs only
// "/home". A bound node can therefore name an entry that is missing. A refused list stays in
// absolute_.
bool ShellNode::bindTo(const Pidl& absolute)
{
    absolute_ = absolute;
    bound_ = false;
    if (absolute_.isNull())
        return false;
    const std::vector<std::string_view> items = absolute_.items();
    if (items.empty())
        bound_ = true;  // the root
    else if (placeFolder(items[0]).empty())
        bound_ = false;
    else if (items.size() == 1)
        bound_ = true;
    else
        bound_ = isFolder(pathOfItems(items, items.size() - 1));
    return bound_;
}

bool ShellNode::setFromAbsolute(const Pidl& absolute)
{
    clear();
    if (bindTo(absolute))
        return true;
    // bindTo keeps the list it refused, so it is dropped here to leave a null node.
    clear();
    return false;
}

bool ShellNode::setDesktop()
{
    *this = desktop();
    return true;
}

void ShellNode::clear() noexcept
{
    absolute_.free();
    bound_ = false;
}

// When several flags are set, parsing wins over address bar, then editing, then in-folder. An
// unbound node returns false and leaves out alone.
bool ShellNode::nameOf(uint32_t flags, String& out) const
{
    if (!bound_)
        return false;
    if ((flags & shgdn::kForParsing) != 0) {
        const String path = fileSystemPath();
        const std::vector<std::string_view> items = absolute_.items();
        // Below a place the entry's own bytes are its name in its folder.
        if (!path.empty() && (flags & shgdn::kInFolder) != 0 && items.size() > 1)
            out = fromUtf8(items.back());
        else
            out = path.empty() ? name() : path;
        return true;
    }
    if ((flags & shgdn::kForAddressBar) != 0)
        out = addressBarName();
    else if ((flags & shgdn::kForEditing) != 0)
        out = editingName();
    else if ((flags & shgdn::kInFolder) != 0)
        out = nameInFolder();
    else
        out = displayName();
    return true;
}

bool ShellNode::nameOf(const Pidl& folder, const uint8_t* relative, uint32_t flags, String& out)
{
    if (folder.isNull())
        return false;
    // Without a relative list the folder itself is named.
    const Pidl item = relative == nullptr ? folder : join(folder, Pidl(relative));
    return ShellNode(item).nameOf(flags, out);
}

String ShellNode::name() const
{
    if (!bound_)
        return {};
    const std::vector<std::string_view> items = absolute_.items();
    if (items.empty())
        return translate(u"Computer").str();
    if (items.size() == 1) {
        if (items[0] == kFileSystemItem)
            return translate(u"File System").str();
        // The documents place shows the last component of its real folder.
        return fileName(documentsFolder());
    }
    return fromUtf8(items.back());
}

String ShellNode::displayName() const { return name(); }
String ShellNode::nameInFolder() const { return name(); }
String ShellNode::editingName() const { return name(); }

String ShellNode::addressBarName() const
{
    const String path = fileSystemPath();
    return path.empty() ? name() : path;
}

String ShellNode::fileSystemPath() const
{
    return fromSystemPath(systemPath());
}

// The documents folder is looked up again at each call, so the path follows its current location.
std::string ShellNode::systemPath() const
{
    if (!bound_)
        return {};
    const std::vector<std::string_view> items = absolute_.items();
    return pathOfItems(items, items.size());
}

// Looks at the list only, not at bound_; a cleared node is null and so is not the desktop.
bool ShellNode::isDesktop() const noexcept { return !absolute_.isNull() && pidl::itemCount(absolute_.get()) == 0; }

bool ShellNode::isFile() const
{
    const std::string path = systemPath();
    struct stat st {};
    // Links are followed and whatever is not a folder counts, devices included; a link without a
    // target does not.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// A consistent order for sorting, not an alphabetical one: shorter lists come first, equal sizes
// go by bytes. The same folder reached through two places compares as different.
int ShellNode::compareIds(const ShellNode& other) const noexcept
{
    if (absolute_ == other.absolute_)
        return 0;
    const size_t a = absolute_.size(), b = other.absolute_.size();
    if (a != b)
        return a < b ? -1 : 1;
    return std::memcmp(absolute_.get(), other.absolute_.get(), a) < 0 ? -1 : 1;
}

} // namespace zarn
