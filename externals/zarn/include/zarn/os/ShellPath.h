#pragma once
// zarn::ShellPath: an immutable, shared position in the shell namespace (see
// ShellNode) for the file browser, its address bar and folder tree. Copies
// share one private object; every operation that gives a new position gives
// a new private object, so paths can be handed to models, signals and threads.

#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/os/Pidl.h"
#include "zarn/base/RCPtr.h"
#include "zarn/os/ShellNode.h"
#include "zarn/base/String.h"

namespace zarn {

// A shell walk that failed; the text names the operation.
class ShellException : public Exception {
public:
    using Exception::Exception;
};

class ShellPathPrivate : public thread::RCObjectBase {
public:
    ShellPathPrivate() = default;
    explicit ShellPathPrivate(ShellNode n) : node(std::move(n)) {}

    ShellNode node;
};

class ShellPath {
public:
    // The walks towards the root stop after this many levels.
    static constexpr int kMaxDepth = 255;

    ShellPath();
    explicit ShellPath(const ShellNode& node);
    // From an absolute item-id list, bound to its parent folder.
    explicit ShellPath(const Pidl& absolute);
    // The shell's own parse of the text.
    explicit ShellPath(const String& pathText);

    // Like the text constructor, but a text inside the user's Documents folder
    // gives a path below the Documents place.
    static ShellPath fromPath(const String& pathText);
    // The network place; there is none here, so always empty.
    static ShellPath networkRoot();
    static ShellPath desktop();

    ShellPath parent() const;
    // The child with that display name; empty when there is none.
    ShellPath child(const String& displayName) const;

    // Levels below the root; throws ShellException "ShellPath::getDepth"
    // beyond kMaxDepth.
    int getDepth() const;
    // The path, its parent and so on up to the topmost folder below the root.
    std::vector<ShellPath> getBreadCrumbsReversed() const;
    // The same list, topmost folder first.
    std::vector<ShellPath> getBreadCrumbs() const;
    // The names in folder from the topmost folder down, "/" between them.
    String getDisplayPathAddressBar() const;
    // This path's position reached from base through the folder that has
    // base's file-system path; empty when there is none.
    ShellPath rebasedOn(const ShellPath& base) const;
    ShellPath expressUnder(const ShellPath& folder) const { return rebasedOn(folder); }

    String displayName() const { return node().displayName(); }
    String nameInFolder() const { return node().nameInFolder(); }
    String addressBarName() const { return node().addressBarName(); }
    String editingName() const { return node().editingName(); }
    String editName() const { return node().editName(); }
    String fileSystemPath() const { return node().fileSystemPath(); }
    String path() const { return node().path(); }

    bool isDesktop() const noexcept { return node().isDesktop(); }
    bool isFile() const { return node().isFile(); }
    bool isBound() const noexcept { return node().isBound(); }
    bool isEmpty() const noexcept { return node().absolute().isNull(); }

    // A copy of the absolute list for the caller.
    Pidl toPidl() const { return node().absolute(); }
    // The same list bound again (the folder may have come or gone).
    ShellPath refresh() const { return ShellPath(node().absolute()); }

    const ShellNode& node() const noexcept { return d_->node; }

    friend bool operator==(const ShellPath& a, const ShellPath& b) noexcept;

private:
    RCPtr<ShellPathPrivate> d_;
};

} // namespace zarn
