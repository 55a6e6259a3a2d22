#include "zarn/os/ShellPath.h"
#include "zarn/base/SystemPath.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace zarn {

namespace {

bool equalNoCase(const String& a, const String& b) { return a.size() == b.size() && toUpper(a) == toUpper(b); }

bool exists(const String& path)
{
    struct stat st {};
    const std::optional<std::string> p = systemPath(path);
    return p && ::lstat(p->c_str(), &st) == 0;
}

// Two path texts naming one folder. The names of this file system differ by
// case, so texts that differ only by case are one folder only when they reach
// the same entry.
bool sameFolderText(const String& a, const String& b)
{
    return a == b || (equalNoCase(a, b) && isSameFile(a, b));
}

bool endsWalk(const ShellPath& parent) { return parent.isDesktop() || !parent.isBound(); }

// The Documents-relative part of a normalised text; false when the text is
// not inside the Documents folder.
bool documentsRest(const String& text, const String& documents, String& rest)
{
    if (text.size() < documents.size())
        return false;
    const String prefix = text.substr(0, documents.size());
    if (!equalNoCase(prefix, documents))
        return false;
    // A prefix spelt in another case is another folder unless it reaches the
    // same one, or names nothing (then it can only mean Documents).
    if (prefix != documents && exists(prefix) && !isSameFile(prefix, documents))
        return false;
    if (text.size() == documents.size()) {
        rest.clear();
        return true;
    }
    // "/home/u/Documents2" is not inside "/home/u/Documents".
    if (text[documents.size()] != u'/')
        return false;
    rest = text.substr(documents.size() + 1);
    return true;
}

} // namespace

ShellPath::ShellPath() : d_(new ShellPathPrivate) {}
ShellPath::ShellPath(const ShellNode& node) : d_(new ShellPathPrivate(node)) {}
ShellPath::ShellPath(const Pidl& absolute) : d_(new ShellPathPrivate(ShellNode(absolute))) {}
ShellPath::ShellPath(const String& pathText) : d_(new ShellPathPrivate(ShellNode(pathText))) {}

ShellPath ShellPath::fromPath(const String& pathText)
{
    String text = normalisePathText(pathText);
    while (text.size() > 1 && text.back() == u'/')
        text.pop_back();
    String documents = getSystemPath(systemfolder::kDocuments);
    while (documents.size() > 1 && documents.back() == u'/')
        documents.pop_back();
    String rest;
    if (!documents.empty() && documents.front() == u'/' && documentsRest(text, documents, rest)) {
        ShellPath position(ShellNode::documents());
        std::vector<String> parts;
        splitString(parts, rest, u'/', false);
        // "." and ".." could lead out of Documents: the direct parse resolves them.
        const bool plain = std::none_of(parts.begin(), parts.end(), [](const String& p) { return p == u"." || p == u".."; });
        for (size_t i = 0; plain && position.isBound() && i < parts.size(); ++i)
            position = position.child(parts[i]);
        if (plain && position.isBound())
            return position;
    }
    return ShellPath(pathText);
}

ShellPath ShellPath::networkRoot() { return ShellPath(); }
ShellPath ShellPath::desktop() { return ShellPath(ShellNode::desktop()); }

ShellPath ShellPath::parent() const { return ShellPath(node().absolute().withoutLast()); }

ShellPath ShellPath::child(const String& displayName) const { return ShellPath(ShellNode(node(), displayName)); }

int ShellPath::getDepth() const
{
    ShellPath position = *this;
    for (int count = 0; count <= kMaxDepth; ++count) {
        if (position.isDesktop())
            return count;
        position = position.parent();
    }
    throw ShellException(String(u"ShellPath::getDepth"));
}

std::vector<ShellPath> ShellPath::getBreadCrumbsReversed() const
{
    std::vector<ShellPath> list{*this};
    ShellPath parent = this->parent();
    while (!endsWalk(parent)) {
        if (list.size() == size_t(kMaxDepth))
            throw ShellException(String(u"ShellPath::getBreadCrumbsReversed"));
        list.push_back(parent);
        parent = parent.parent();
    }
    return list;
}

std::vector<ShellPath> ShellPath::getBreadCrumbs() const
{
    std::vector<ShellPath> list = getBreadCrumbsReversed();
    std::reverse(list.begin(), list.end());
    return list;
}

String ShellPath::getDisplayPathAddressBar() const
{
    String text;
    ShellPath position = *this;
    for (int level = 0; level < kMaxDepth; ++level) {
        const String name = position.nameInFolder();
        text = text.empty() ? name : name + u'/' + text;
        const ShellPath parent = position.parent();
        if (endsWalk(parent))
            return text;
        position = parent;
    }
    throw ShellException(String(u"ShellPath::getDisplayPathAddressBar"));
}

ShellPath ShellPath::rebasedOn(const ShellPath& base) const
{
    const String basePath = base.fileSystemPath();
    if (basePath.empty())
        return ShellPath();
    const std::vector<ShellPath> crumbs = getBreadCrumbsReversed();
    size_t found = crumbs.size();
    for (size_t i = 0; i < crumbs.size() && found == crumbs.size(); ++i)
        if (sameFolderText(crumbs[i].fileSystemPath(), basePath))
            found = i;
    if (found == crumbs.size())
        return ShellPath();
    ShellPath position = base;
    for (size_t i = found; i-- > 0;) {
        position = position.child(crumbs[i].displayName());
        if (!position.isBound())
            return ShellPath();
    }
    return position;
}

bool operator==(const ShellPath& a, const ShellPath& b) noexcept
{
    return a.d_ == b.d_ || a.node().compareIds(b.node()) == 0;
}

} // namespace zarn
