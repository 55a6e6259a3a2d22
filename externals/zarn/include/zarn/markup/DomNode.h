#pragma once
// zarn::DomNode: one node of the object-based XML tree (zarn::Dom). Every node
// is a heap object owned by the composite that holds it; a node is made free
// (no parent) and attached by appending it.

#include <cstdint>
#include <memory>

#include "zarn/base/String.h"

namespace zarn {

class Archive;
class DomCDATA;
class DomChildren;
class DomComment;
class DomComposite;
class DomElement;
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
    DomNode() noexcept = default;
    // Nodes are copied with clone: a copy must never share its source's place.
    DomNode(const DomNode&) = delete;
    DomNode& operator=(const DomNode&) = delete;
    virtual ~DomNode();

    virtual DomNodeKind kind() const noexcept = 0;

    // A new, free, deep copy of the node and its subtree (text flags included).
    [[nodiscard]] virtual std::unique_ptr<DomNode> clone() const;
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

    bool isComposite() const noexcept { return kind() == DomNodeKind::Root || kind() == DomNodeKind::Element; }

    // The composite holding the node; null for a free node.
    DomComposite* parent() const noexcept { return parent_; }
    // Asks the parent to remove and delete this node: the node is gone when
    // this returns. Nothing for a free node.
    void remove();

protected:
    // A copy of the node alone: no children, no parent.
    virtual std::unique_ptr<DomNode> cloneShallow() const = 0;

private:
    friend class DomChildren;
    friend class DomComposite;
    DomComposite* parent_ = nullptr;
    // The sibling links of the child list that holds the node: the list owns
    // its first node and every node its successor.
    std::unique_ptr<DomNode> next_;
    DomNode* prev_ = nullptr;
};

} // namespace zarn
