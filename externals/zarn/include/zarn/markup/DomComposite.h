#pragma once
// zarn::DomComposite: a DOM node that owns children in document order;
// zarn::DomRoot: the composite that stands for the document.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "zarn/markup/DomArena.h"
#include "zarn/markup/DomNode.h"

namespace zarn {

// The children of a composite, in document order: a list threaded through
// the nodes themselves, so that a node costs one allocation. Iterating gives
// the owning pointers; positions stay valid while other nodes are added or
// removed, as in std::list.
class DomChildren {
public:
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = std::unique_ptr<DomNode>;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::unique_ptr<DomNode>*;
        using reference = const std::unique_ptr<DomNode>&;

        const_iterator() noexcept = default;
        reference operator*() const noexcept;
        pointer operator->() const noexcept { return &**this; }
        const_iterator& operator++() noexcept
        {
            node_ = node_->next_.get();
            return *this;
        }
        const_iterator operator++(int) noexcept
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--() noexcept
        {
            node_ = node_ != nullptr ? node_->prev_ : list_->last_;
            return *this;
        }
        const_iterator operator--(int) noexcept
        {
            const_iterator before = *this;
            --*this;
            return before;
        }
        bool operator==(const const_iterator& other) const noexcept { return node_ == other.node_; }

    private:
        friend class DomChildren;
        const_iterator(const DomChildren* list, DomNode* node) noexcept : list_(list), node_(node) {}
        const DomChildren* list_ = nullptr;
        DomNode* node_ = nullptr;
    };
    using iterator = const_iterator;

    DomChildren() noexcept = default;
    DomChildren(const DomChildren&) = delete;
    DomChildren& operator=(const DomChildren&) = delete;
    // Frees the nodes one after the other, never recursing along siblings.
    ~DomChildren();

    const_iterator begin() const noexcept { return const_iterator(this, first_.get()); }
    const_iterator end() const noexcept { return const_iterator(this, nullptr); }
    bool empty() const noexcept { return first_ == nullptr; }
    size_t size() const noexcept { return size_; }
    const std::unique_ptr<DomNode>& front() const noexcept { return first_; }
    const std::unique_ptr<DomNode>& back() const noexcept { return *const_iterator(this, last_); }

    void pushBack(std::unique_ptr<DomNode> node) noexcept;
    std::unique_ptr<DomNode> popFront() noexcept;
    // Unlinks a node of this list and hands it back.
    std::unique_ptr<DomNode> take(DomNode* node) noexcept;
    // Moves every node of the other list to the front or the end of this one.
    void spliceFront(DomChildren& other) noexcept;
    void spliceBack(DomChildren& other) noexcept;
    void swap(DomChildren& other) noexcept;
    // Makes the composite the parent of every node.
    void setParent(DomComposite* parent) noexcept;

private:
    friend class DomComposite;
    std::unique_ptr<DomNode> first_;
    DomNode* last_ = nullptr;
    uint32_t size_ = 0;
};

class DomComposite : public DomNode {
public:
    using Children = DomChildren;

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
        T* raw = node.get();
        // Either tree may now hold a node of another arena.
        static_cast<DomNode*>(raw)->ownMemory();
        ownMemory();
        children_.pushBack(std::move(node));
        static_cast<DomNode*>(raw)->parent_ = this;
        return raw;
    }
    DomElement* appendElement(std::unique_ptr<DomElement>&& element);
    // Makes a node where this composite was made (its document's arena, or
    // the heap) and appends it.
    template <std::derived_from<DomNode> T, typename... Args>
    T* appendNew(Args&&... args)
    {
        // A node just made is free and holds nothing: no checks to make.
        std::unique_ptr<T> node = DomArena::makeChild<T>(arena(), std::forward<Args>(args)...);
        T* raw = node.get();
        children_.pushBack(std::move(node));
        static_cast<DomNode*>(raw)->parent_ = this;
        return raw;
    }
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
    explicit DomComposite(DomNodeKind kind) noexcept : DomNode(kind) {}

    // Bits of the derived nodes' own, first: they fit in the padding the
    // node's fields leave.
    uint8_t compositeBits_ = 0;

private:
    friend class DomChildren;
    friend class Dom;
    // Appends a node of the composite's own arena that the arena does not
    // count as free: a document node going into its document.
    void attachOwn(std::unique_ptr<DomNode> node) noexcept
    {
        DomNode* raw = node.get();
        children_.pushBack(std::move(node));
        raw->parent_ = this;
    }
    // Lets go of the children without deleting them: their arena dropped them.
    void forgetChildren() noexcept
    {
        (void)children_.first_.release();
        children_.last_ = nullptr;
        children_.size_ = 0;
    }
    // Deletes the nodes without recursing once per level: trees read from
    // files may be as deep as the file says.
    static void destroyAll(Children& nodes) noexcept;
    void checkAppendable(const DomNode* node) const;
    // Whether node is this composite or one of its ancestors.
    bool isSelfOrAncestor(const DomNode* node) const noexcept;

    // Its padding holds the first small member of an element.
    [[no_unique_address]] Children children_;
};

inline void DomChildren::pushBack(std::unique_ptr<DomNode> node) noexcept
{
    DomNode* raw = node.get();
    raw->prev_ = last_;
    if (last_ != nullptr)
        last_->next_ = std::move(node);
    else
        first_ = std::move(node);
    last_ = raw;
    ++size_;
}

inline DomChildren::const_iterator::reference DomChildren::const_iterator::operator*() const noexcept
{
    if (node_->prev_ != nullptr)
        return node_->prev_->next_;
    // A first node is owned by its composite's list, also after two
    // composites swapped their children.
    const DomChildren* list = node_->parent_ != nullptr ? &node_->parent_->children_ : list_;
    return list->first_;
}

// The document node; no fields of its own.
class DomRoot : public DomComposite {
public:
    DomRoot() noexcept : DomComposite(DomNodeKind::Root) {}
    // A deep copy of the other's children.
    DomRoot(const DomRoot& other);
    // A document node made in a new arena, which lives as long as the node
    // or any node made in it.
    static std::unique_ptr<DomRoot> makeInNewArena();

protected:
    std::unique_ptr<DomNode> cloneShallow(DomArena* arena) const override;
};

} // namespace zarn
