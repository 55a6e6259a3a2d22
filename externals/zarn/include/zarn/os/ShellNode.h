#pragma once
// zarn::ShellNode: one position in the program's shell namespace. The
// namespace has a virtual root (the desktop of the breadcrumbs) with two
// places below it: the user's Documents folder and the file system ("/").
// Below a place every item is a file-system entry named by its file name.
//
// A node is kept as its absolute item-id list (one item per step below the
// root); it is bound when its parent folder exists, which is what lets the
// shell answer names and tests for it.

#include <cstdint>
#include <string>
#include <string_view>

#include "zarn/os/Pidl.h"
#include "zarn/base/String.h"

namespace zarn {

// Which name nameOf gives.
namespace shgdn {
inline constexpr uint32_t kNormal = 0;
inline constexpr uint32_t kInFolder = 0x1;
inline constexpr uint32_t kForEditing = 0x1000;
inline constexpr uint32_t kForAddressBar = 0x4000;
// The file-system path (with kInFolder: the entry's own file name).
inline constexpr uint32_t kForParsing = 0x8000;
} // namespace shgdn

// The absolute list of a path text: trimmed, a file URL taken as its path,
// "\" read as "/". An empty text gives a null list and succeeds; a text that
// names no existing entry fails and leaves out alone.
bool parsePathToIdList(const String& text, Pidl& out);

class ShellNode {
public:
    // Empty: no list, not bound.
    ShellNode() = default;
    // The list copied and bound to its parent folder (unbound when that fails).
    explicit ShellNode(const Pidl& absolute);
    // An absolute file-system path text that names an existing entry; empty
    // otherwise. "." and ".." are resolved by the path's text.
    explicit ShellNode(const String& pathText);
    // The child of parent with that display name; empty when there is none.
    ShellNode(const ShellNode& parent, const String& displayName);

    static ShellNode desktop();
    // The Documents place; empty when the user has no Documents folder.
    static ShellNode documents();
    // The absolute list of a folder and a list relative to it, joined.
    static Pidl join(const Pidl& folder, const Pidl& relative);

    // Keeps a copy of the list; false (and unbound) when its parent folder is
    // not there.
    bool bindTo(const Pidl& absolute);
    // Like bindTo, but a list whose parent folder is not there leaves the node
    // empty.
    bool setFromAbsolute(const Pidl& absolute);
    bool setDesktop();
    void clear() noexcept;
    bool isBound() const noexcept { return bound_; }

    const Pidl& absolute() const noexcept { return absolute_; }
    const Pidl& absoluteIdList() const noexcept { return absolute_; }
    // The last item of the absolute list (null for the root or an empty node).
    const uint8_t* relativeId() const noexcept { return pidl::lastItem(absolute_.get()); }

    // Names; empty for an unbound node.
    String displayName() const;
    String nameInFolder() const;
    // File-system items give their full path, places their display name.
    String addressBarName() const;
    String editingName() const;
    String editName() const { return editingName(); }
    // The name the flags ask for; false, leaving out alone, for an unbound node.
    bool nameOf(uint32_t flags, String& out) const;
    // The same for the item at relative (null: the folder itself) below the
    // folder with that absolute list.
    static bool nameOf(const Pidl& folder, const uint8_t* relative, uint32_t flags, String& out);
    // The file-system path, empty for the root and for unbound nodes. Names
    // that are not UTF-8 keep their bytes (fromSystemPath), so the path still
    // reaches the item through systemPath.
    String fileSystemPath() const;
    // The same path as the system takes it, byte for byte.
    std::string systemPath() const;
    String path() const { return fileSystemPath(); }

    bool isDesktop() const noexcept;
    // A file-system item that is not a folder (links followed).
    bool isFile() const;
    // 0 when both name the same position.
    int compareIds(const ShellNode& other) const noexcept;
    int compare(const ShellNode& other) const noexcept { return compareIds(other); }

private:
    String name() const;

    Pidl absolute_;
    bool bound_ = false;
};

} // namespace zarn
