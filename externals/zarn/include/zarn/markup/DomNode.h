#pragma once
// zarn::DomNode: one node of the object-based XML tree (zarn::Dom). Every node
// is owned by the composite that holds it; a node is made free (no parent)
// and attached by appending it. Nodes of a document are made in its arena
// (zarn::DomArena), free ones on the heap; delete frees either kind.

#include <cstdint>
#include <memory>
#include <new>

#include "zarn/base/String.h"
#include "zarn/markup/DomArena.h"

namespace zarn {

class Archive;
class DomArena;
class DomCDATA;
class DomChildren;
class DomComment;
class DomComposite;
class DomElement;
class DomNodeText;
class DomText;

enum class DomNodeKind : uint8_t {
    Root,    // the document node, or a holder of top-level nodes
    Element,
    Text,
    CDATA,
    Comment,
};

class DomNode {
public:
    // Nodes are copied with clone: a copy must never share its source's place.
    DomNode(const DomNode&) = delete;
    DomNode& operator=(const DomNode&) = delete;
    virtual ~DomNode();
    // Runs the destructor, then gives the memory back to the heap or to the
    // arena the node was made in.
    static void operator delete(DomNode* node, std::destroying_delete_t) noexcept;

    DomNodeKind kind() const noexcept { return kind_; }

    // A new, free, deep copy of the node and its subtree (text flags included).
    [[nodiscard]] virtual std::unique_ptr<DomNode> clone() const;
    // The arena the node was made in; null for a node on the heap.
    DomArena* arena() const noexcept { return arena_; }
    // Composites delete their children (elements keep name and attributes);
    // text, CDATA and comment nodes empty their text.
    virtual void clear() = 0;
    // Elements: the value of the attribute of exactly that name, found true;
    // every other case: an empty text, found false.
    virtual String attribute(const String& name, bool* found = nullptr) const;
    virtual bool hasChildren() const noexcept;
    // Replays the node into an archive: elements as beginElement (an element
    // the archive does not enter is ended at once and its content still
    // written), their content, endElement; texts as writeString; CDATA as
    // beginCData, writeString, endCData; comments as comment; the document
    // node as its content.
    virtual void writeTo(Archive& archive) const;
    // Elements: each attribute (beginAttribute, writeString, endAttribute) in
    // stored order, then each child's writeTo; the document node: the
    // children; other nodes: nothing.
    virtual void writeContentTo(Archive& archive) const;

    // The other names of the two replay operations.
    void serialize(Archive& archive) const { writeTo(archive); }
    void serializeContent(Archive& archive) const { writeContentTo(archive); }

    // This node as the kind asked for, or null.
    DomComposite* asComposite() noexcept;
    const DomComposite* asComposite() const noexcept;
    DomElement* asElement() noexcept;
    const DomElement* asElement() const noexcept;
    DomText* asText() noexcept;
    const DomText* asText() const noexcept;
    DomCDATA* asCDATA() noexcept;
    const DomCDATA* asCDATA() const noexcept;
    DomCDATA* asCData() noexcept { return asCDATA(); }
    const DomCDATA* asCData() const noexcept { return asCDATA(); }
    DomComment* asComment() noexcept;
    const DomComment* asComment() const noexcept;

    bool isComposite() const noexcept { return kind_ == DomNodeKind::Root || kind_ == DomNodeKind::Element; }

    // The composite holding the node; null for a free node.
    DomComposite* parent() const noexcept { return parent_; }
    // Asks the parent to remove and delete this node: the node is gone when
    // this returns. Nothing for a free node.
    void remove();

protected:
    explicit DomNode(DomNodeKind kind) noexcept : kind_(kind) {}
    // The node is about to hold memory of its own (a text or a name): its
    // arena can no longer drop it unseen.
    void ownMemory() const noexcept
    {
        if (arena_ != nullptr)
            arena_->walkToFree();
    }
    // A copy of the node alone (no children, no parent), made in the arena
    // given, or on the heap for none.
    virtual std::unique_ptr<DomNode> cloneShallow(DomArena* arena) const = 0;

private:
    friend class DomArena;
    friend class DomChildren;
    friend class DomNodeText;
    friend class DomComposite;
    DomComposite* parent_ = nullptr;
    DomArena* arena_ = nullptr;
    // The sibling links of the child list that holds the node: the list owns
    // its first node and every node its successor.
    std::unique_ptr<DomNode> next_;
    DomNode* prev_ = nullptr;
    // Last: the padding after it holds the first small members of the
    // derived nodes, which a document has hundreds of thousands of.
    uint32_t arenaSize_ = 0;
    // What kind() answers, kept so that the casts need no virtual call.
    DomNodeKind kind_;
};

inline void DomArena::adopt(DomNode& node, size_t size) noexcept
{
    node.arena_ = this;
    node.arenaSize_ = static_cast<uint32_t>(size);
    ++nodes_;
}

} // namespace zarn
