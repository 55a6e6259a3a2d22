#pragma once
// zarn::DomComposite: a DOM node that owns children in document order;
// zarn::DomRoot: the composite that stands for the document.

#include <concepts>
#include <cstddef>
#include <list>
#include <memory>

#include "zarn/markup/DomNode.h"

namespace zarn {

class DomComposite : public DomNode {
public:
    using Children = std::list<std::unique_ptr<DomNode>>;

    ~DomComposite() override;

    // Deletes every child (and every node below them).
    void clear() override;
    bool hasChildren() const noexcept override { return !children_.empty(); }

    const Children& children() const noexcept { return children_; }
    size_t childCount() const noexcept { return children_.size(); }
    DomNode* firstChild() const noexcept { return children_.empty() ? nullptr : children_.front().get(); }

    // Appends the node as the last child and takes ownership; returns it.
    // InternalException for a null node, one that has a parent, or one that
    // holds this composite (the tree would hold itself); the caller then
    // keeps the node.
    template <std::derived_from<DomNode> T>
    T* appendChild(std::unique_ptr<T>&& node)
    {
        checkAppendable(node.get());
        children_.emplace_back();
        T* raw = node.release();
        children_.back().reset(raw);
        static_cast<DomNode*>(raw)->parent_ = this;
        return raw;
    }
    DomElement* appendElement(std::unique_ptr<DomElement>&& element);
    // Makes an element of that name and appends it.
    DomElement* addElement(const String& name);

    // The first child element of exactly that name, or null.
    DomElement* findChildElement(const String& name) noexcept;
    const DomElement* findChildElement(const String& name) const noexcept;
    // Follows a path of element names separated by "/" (empty segments are
    // skipped); null as soon as one is missing. A path without any name gives
    // this composite as an element (null for a document node).
    DomElement* findElement(const String& path);
    const DomElement* findElement(const String& path) const;
    // The same path, making each missing element on the way.
    DomElement* ensureElement(const String& path);

    // Deletes the node when it is a child of this composite; else nothing.
    void removeChild(DomNode* node);
    // Appends deep copies of the other composite's children (it may be this
    // composite or related to it: the copies are made before any is added).
    void copyChildren(const DomComposite& other);
    // Exchanges the two child lists; every moved node gets its new parent.
    // InternalException when one composite holds the other.
    void swapChildren(DomComposite& other);

protected:
    DomComposite() noexcept = default;

private:
    // Deletes the nodes without recursing once per level: trees read from
    // files may be as deep as the file says.
    static void destroyAll(Children& nodes) noexcept;
    void checkAppendable(const DomNode* node) const;
    // Whether node is this composite or one of its ancestors.
    bool isSelfOrAncestor(const DomNode* node) const noexcept;

    Children children_;
};

// The document node; no fields of its own.
class DomRoot : public DomComposite {
public:
    DomRoot() noexcept = default;
    // A deep copy of the other's children.
    DomRoot(const DomRoot& other);
    DomNodeKind kind() const noexcept override { return DomNodeKind::Root; }

protected:
    std::unique_ptr<DomNode> cloneShallow() const override;
};

} // namespace zarn
