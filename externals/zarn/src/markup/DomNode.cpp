/*
 * Implements the DOM nodes: the links between siblings, the ownership of children, element
 * attributes, copying, deletion and replay into an Archive. A DomChildren list owns its first node
 * and each node owns the next through next_, while prev_, last_ and parent_ are plain pointers
 * that every change must keep in step. Walks over whole subtrees use loops with explicit stacks or
 * chains, not recursion. Attributes and text can wait as UTF-8 in the arena until an access or
 * change needs them as String, after which store_ or text_ holds them.
 */
#include "zarn/markup/DomNode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/Unicode.h"
#include "zarn/io/Archive.h"
#include "zarn/markup/DomComposite.h"
#include "zarn/markup/DomElement.h"
#include "zarn/markup/DomText.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace zarn {

namespace {

void writeAttributes(const DomElement& element, Archive& archive)
{
    for (const auto& [name, value] : element.attributes()) {
        const std::wstring wideName = toStdWString(name);
        // Every beginAttribute is released, also when the value fails.
        try {
            archive.beginAttribute(wideName.c_str());
            archive.writeString(value);
        } catch (...) {
            archive.endAttribute();
            throw;
        }
        archive.endAttribute();
    }
}

// Replays a subtree in document order with a stack of its own: trees read
// from files may be deeper than the thread's stack allows recursion.
void replay(const DomNode& top, Archive& archive, bool contentOnly)
{
    struct Frame {
        const DomComposite* node;
        DomComposite::Children::const_iterator next;
        // Set only when beginElement() entered the element, so that endElement() is not called a
        // second time for one already closed.
        bool endElement;
    };
    std::vector<Frame> stack;

    auto openComposite = [&](const DomComposite& composite, bool withElement) {
        bool entered = false;
        if (const DomElement* element = composite.asElement()) {
            if (withElement) {
                const std::wstring name = toStdWString(element->name());
                entered = archive.beginElement(name.c_str());
                // Not entered: left at once, the content still goes to the current level.
                if (!entered)
                    archive.endElement();
            }
            // Also reached for the top element in content-only mode: its attributes count as
            // content, and only its begin and end are left out.
            writeAttributes(*element, archive);
        }
        stack.push_back(Frame{&composite, composite.children().begin(), entered});
    };
    auto writeNode = [&](const DomNode& node) {
        switch (node.kind()) {
        case DomNodeKind::Root:
        case DomNodeKind::Element:
            openComposite(*node.asComposite(), true);
            break;
        case DomNodeKind::Text:
            archive.writeString(node.asText()->text());
            break;
        case DomNodeKind::CDATA:
            archive.beginCData();
            archive.writeString(node.asCDATA()->text());
            archive.endCData();
            break;
        case DomNodeKind::Comment:
            archive.comment(node.asComment()->text());
            break;
        }
    };

    // A root writes just its children, as it has no element of its own. In content-only mode a
    // leaf at the top writes nothing.
    if (!contentOnly)
        writeNode(top);
    else if (const DomComposite* composite = top.asComposite())
        openComposite(*composite, false);

    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.node->children().end()) {
            const bool end = frame.endElement;
            stack.pop_back();
            if (end)
                archive.endElement();
            continue;
        }
        const DomNode& child = **frame.next;
        // Moved on before the child is written: writeNode() may push a frame, which can reallocate
        // the stack and leave this reference dangling.
        ++frame.next;
        writeNode(child);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// DomNode

DomNode::~DomNode() = default;

// As a destroying delete this runs in place of the usual destructor call and release, so it has to
// call the destructor itself. That lets it learn first where the memory came from.
void DomNode::operator delete(DomNode* node, std::destroying_delete_t) noexcept
{
    // Read before the destructor runs, as the members may not be used afterwards.
    DomArena* arena = node->arena_;
    const size_t size = node->arenaSize_;
    node->~DomNode();
    if (arena == nullptr) {
        ::operator delete(static_cast<void*>(node));
        return;
    }
    arena->recycle(node, size);
    // The last node frees the arena, but only if nobody else holds it. A node can therefore
    // outlive the document it was made for.
    if (--arena->nodes_ == 0 && arena->holds_ == 0)
        delete arena;
}

// The copy has no parent and is made without an arena, so it does not depend on the source's. Its
// descendants are added by copyChildren(), which does not recurse.
std::unique_ptr<DomNode> DomNode::clone() const
{
    std::unique_ptr<DomNode> copy = cloneShallow(nullptr);
    if (const DomComposite* source = asComposite())
        copy->asComposite()->copyChildren(*source);
    return copy;
}

String DomNode::attribute(const String&, bool* found) const
{
    if (found != nullptr)
        *found = false;
    return {};
}

bool DomNode::hasChildren() const noexcept { return false; }

void DomNode::writeTo(Archive& archive) const { replay(*this, archive, false); }

void DomNode::writeContentTo(Archive& archive) const { replay(*this, archive, true); }

DomComposite* DomNode::asComposite() noexcept { return isComposite() ? static_cast<DomComposite*>(this) : nullptr; }
const DomComposite* DomNode::asComposite() const noexcept
{
    return isComposite() ? static_cast<const DomComposite*>(this) : nullptr;
}
DomElement* DomNode::asElement() noexcept
{
    return kind_ == DomNodeKind::Element ? static_cast<DomElement*>(this) : nullptr;
}
const DomElement* DomNode::asElement() const noexcept
{
    return kind_ == DomNodeKind::Element ? static_cast<const DomElement*>(this) : nullptr;
}
DomText* DomNode::asText() noexcept { return kind_ == DomNodeKind::Text ? static_cast<DomText*>(this) : nullptr; }
const DomText* DomNode::asText() const noexcept
{
    return kind_ == DomNodeKind::Text ? static_cast<const DomText*>(this) : nullptr;
}
DomCDATA* DomNode::asCDATA() noexcept { return kind_ == DomNodeKind::CDATA ? static_cast<DomCDATA*>(this) : nullptr; }
const DomCDATA* DomNode::asCDATA() const noexcept
{
    return kind_ == DomNodeKind::CDATA ? static_cast<const DomCDATA*>(this) : nullptr;
}
DomComment* DomNode::asComment() noexcept
{
    return kind_ == DomNodeKind::Comment ? static_cast<DomComment*>(this) : nullptr;
}
const DomComment* DomNode::asComment() const noexcept
{
    return kind_ == DomNodeKind::Comment ? static_cast<const DomComment*>(this) : nullptr;
}

// Destroys this node when it has a parent, because removeChild() drops the owning pointer. Neither
// the node nor anything below it may be used after the call. Without a parent nothing happens.
void DomNode::remove()
{
    if (parent_ != nullptr)
        parent_->removeChild(this);
}

// ---------------------------------------------------------------------------
// DomChildren

DomChildren::~DomChildren()
{
    while (!empty())
        popFront();
}

// The list must not be empty. Moving next_ out detaches the node, so the caller gets it alone and
// not with the rest of the chain behind it.
std::unique_ptr<DomNode> DomChildren::popFront() noexcept
{
    std::unique_ptr<DomNode> node = std::move(first_);
    first_ = std::move(node->next_);
    if (first_ != nullptr)
        first_->prev_ = nullptr;
    else
        last_ = nullptr;
    node->prev_ = nullptr;
    --size_;
    return node;
}

// The node must be in this list. Its owner is the next_ of the node before it, or first_. Taking B
// from A, B, C moves C into A's next_, points C's prev_ to A and returns B with no siblings.
// parent_ is left for the caller to reset.
std::unique_ptr<DomNode> DomChildren::take(DomNode* node) noexcept
{
    std::unique_ptr<DomNode>& owner = node->prev_ != nullptr ? node->prev_->next_ : first_;
    std::unique_ptr<DomNode> taken = std::move(owner);
    owner = std::move(taken->next_);
    if (owner != nullptr)
        owner->prev_ = taken->prev_;
    else
        last_ = taken->prev_;
    taken->prev_ = nullptr;
    --size_;
    return taken;
}

// Puts the nodes of other before those here without walking either list, and leaves other empty.
// The nodes keep their old parent_, so the caller has to set it.
void DomChildren::spliceFront(DomChildren& other) noexcept
{
    if (other.empty())
        return;
    if (empty()) {
        swap(other);
        return;
    }
    // The back link is set while first_ still owns the old head; after the next line first_ is
    // null.
    first_->prev_ = other.last_;
    other.last_->next_ = std::move(first_);
    first_ = std::move(other.first_);
    size_ += other.size_;
    other.last_ = nullptr;
    other.size_ = 0;
}

void DomChildren::spliceBack(DomChildren& other) noexcept
{
    if (other.empty())
        return;
    if (empty()) {
        swap(other);
        return;
    }
    other.first_->prev_ = last_;
    last_->next_ = std::move(other.first_);
    last_ = other.last_;
    size_ += other.size_;
    other.last_ = nullptr;
    other.size_ = 0;
}

void DomChildren::swap(DomChildren& other) noexcept
{
    std::swap(first_, other.first_);
    std::swap(last_, other.last_);
    std::swap(size_, other.size_);
}

void DomChildren::setParent(DomComposite* parent) noexcept
{
    // Follows the raw links and touches nothing but parent_, so it also works while the nodes
    // still name another parent.
    for (DomNode* node = first_.get(); node != nullptr; node = node->next_.get())
        node->parent_ = parent;
}

// ---------------------------------------------------------------------------
// DomComposite

DomComposite::~DomComposite() { destroyAll(children_); }

void DomComposite::destroyAll(Children& nodes) noexcept
{
    // Children move to the front of one flat chain before their node goes,
    // so every node is deleted without children and no destructor recurses.
    // Nodes die in document order, the order they were made in, which the
    // allocator frees far faster than level by level.
    if (nodes.first_ == nullptr)
        return;
    // From here the chain is held by raw pointers alone, and the list is already empty when the
    // first destructor runs.
    DomNode* node = nodes.first_.release();
    nodes.last_ = nullptr;
    nodes.size_ = 0;
    while (node != nullptr) {
        DomNode* next = node->next_.release();
        if (node->isComposite()) {
            Children& children = static_cast<DomComposite*>(node)->children_;
            if (children.first_ != nullptr) {
                // The rest of the chain is hung behind the last child. For a chain A, B where A
                // has children x and y, this gives x, y, B, and then A is deleted with no children
                // left. Only next_ is kept right here, as nothing reads prev_ any more.
                children.last_->next_.reset(next);
                next = children.first_.release();
                children.last_ = nullptr;
                children.size_ = 0;
            }
        }
        delete node;
        node = next;
    }
}

void DomComposite::clear() { destroyAll(children_); }

// Climbs the parent links, so the cost grows with the depth of this composite and not with the
// size of the tree.
bool DomComposite::isSelfOrAncestor(const DomNode* node) const noexcept
{
    for (const DomNode* p = this; p != nullptr; p = p->parent_)
        if (p == node)
            return true;
    return false;
}

void DomComposite::checkAppendable(const DomNode* node) const
{
    if (node == nullptr)
        throw InternalException(String(u"DomComposite: no node to append"));
    if (node->parent_ != nullptr)
        throw InternalException(String(u"DomComposite: the node belongs to another composite"));
    // Only a node with children can hold this composite; checking leaves
    // and empty elements would make building deep trees quadratic.
    if (node == this || (node->hasChildren() && isSelfOrAncestor(node)))
        throw InternalException(String(u"DomComposite: a node cannot be appended below itself"));
}

DomElement* DomComposite::appendElement(std::unique_ptr<DomElement>&& element)
{
    return appendChild(std::move(element));
}

DomElement* DomComposite::addElement(const String& name) { return appendNew<DomElement>(name); }

const DomElement* DomComposite::findChildElement(const String& name) const noexcept
{
    for (const auto& child : children_)
        if (const DomElement* element = child->asElement(); element != nullptr && element->name() == name)
            return element;
    return nullptr;
}

DomElement* DomComposite::findChildElement(const String& name) noexcept
{
    return const_cast<DomElement*>(static_cast<const DomComposite*>(this)->findChildElement(name));
}

namespace {

// Calls fn(segment) for each non-empty "/"-separated segment until it returns false.
template <typename Fn>
void forEachSegment(const String& path, Fn&& fn)
{
    size_t start = 0;
    // Empty segments are skipped: "a//b" gives "a" and "b", and leading or trailing slashes change
    // nothing. The loop may start at path.size(), where find() returns npos and the segment is
    // empty.
    while (start <= path.size()) {
        size_t end = path.find(u'/', start);
        if (end == String::npos)
            end = path.size();
        if (end > start && !fn(String(path.substr(start, end - start))))
            return;
        start = end + 1;
    }
}

} // namespace

// Each segment takes the first child element of that name and does not go back to try a later one.
// With two "a" children of which only the second holds "b", "a/b" gives null. A path without
// segments gives this composite, or null if it is no element.
const DomElement* DomComposite::findElement(const String& path) const
{
    const DomComposite* current = this;
    forEachSegment(path, [&](const String& name) {
        current = current->findChildElement(name);
        return current != nullptr;
    });
    return current != nullptr ? current->asElement() : nullptr;
}

DomElement* DomComposite::findElement(const String& path)
{
    return const_cast<DomElement*>(static_cast<const DomComposite*>(this)->findElement(path));
}

// Like findElement(), but a missing segment is added as the last child and the walk goes on inside
// it. Elements that exist are reused, so a second call with the same path adds nothing.
DomElement* DomComposite::ensureElement(const String& path)
{
    DomComposite* current = this;
    forEachSegment(path, [&](const String& name) {
        DomElement* next = current->findChildElement(name);
        current = next != nullptr ? next : current->addElement(name);
        return true;
    });
    return current->asElement();
}

// Ignores null and nodes with another parent, since take() relies on the node being in this list.
// The node and its subtree are destroyed on return.
void DomComposite::removeChild(DomNode* node)
{
    if (node == nullptr || node->parent_ != this)
        return;
    std::unique_ptr<DomNode> gone = children_.take(node);
    gone->parent_ = nullptr;
}

void DomComposite::copyChildren(const DomComposite& other)
{
    // The copies are made in a list of their own first: the source may be
    // this composite or lie above or below it.
    Children copies;
    struct Frame {
        const DomComposite* source;
        Children::const_iterator next;
        DomComposite* target;
    };
    std::vector<Frame> stack;
    for (const auto& child : other.children_) {
        // Each copy is made in the arena of this composite, whatever arena the source node came
        // from.
        copies.pushBack(child->cloneShallow(arena()));
        const DomComposite* source = child->asComposite();
        if (source == nullptr || !source->hasChildren())
            continue;
        stack.push_back(Frame{source, source->children_.begin(), copies.back()->asComposite()});
        // Copies everything below this one child, depth first. Only nodes with children get a
        // frame, so leaves cost no stack entry.
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.source->children_.end()) {
                stack.pop_back();
                continue;
            }
            const DomNode& node = **frame.next;
            ++frame.next;
            // The frame is not used after this line, as the push below may reallocate the stack.
            DomNode* copy = frame.target->appendChild(node.cloneShallow(arena()));
            if (const DomComposite* inner = node.asComposite(); inner != nullptr && inner->hasChildren())
                stack.push_back(Frame{inner, inner->children_.begin(), copy->asComposite()});
        }
    }
    // Done before the splice, so that only the new nodes are walked and not the children already
    // here. If a copy throws earlier, this composite is unchanged and the list frees what was
    // made.
    copies.setParent(this);
    children_.spliceBack(copies);
}

void DomComposite::swapChildren(DomComposite& other)
{
    if (&other == this)
        return;
    // Checked both ways: if one composite lay below the other, the swap would make a node its own
    // descendant and cut the loop off from the tree.
    if (isSelfOrAncestor(&other) || other.isSelfOrAncestor(this))
        throw InternalException(String(u"DomComposite: cannot swap children with an ancestor"));
    // Each tree may now hold nodes of the other's arena.
    ownMemory();
    other.ownMemory();
    children_.swap(other.children_);
    // Walked by the links: a position's first node is found through its parent.
    children_.setParent(this);
    other.children_.setParent(&other);
}

// ---------------------------------------------------------------------------
// DomRoot

DomRoot::DomRoot(const DomRoot& other) : DomComposite(DomNodeKind::Root) { copyChildren(other); }

// The arena starts with a hold taken by create(). It is given up only once the root exists, as an
// arena without nodes or holds is deleted; if making the root throws, that same release frees the
// arena.
std::unique_ptr<DomRoot> DomRoot::makeInNewArena()
{
    DomArena* arena = DomArena::create();
    std::unique_ptr<DomRoot> root;
    try {
        // Not counted as free: it goes into its document.
        root = DomArena::makeChild<DomRoot>(arena);
    } catch (...) {
        arena->release();
        throw;
    }
    // The node holds the arena now.
    arena->release();
    return root;
}

std::unique_ptr<DomNode> DomRoot::cloneShallow(DomArena* arena) const { return DomArena::make<DomRoot>(arena); }

// ---------------------------------------------------------------------------
// DomElement

DomElement::DomElement(const DomElement& other) : DomComposite(DomNodeKind::Element)
{
    copyChildren(other);
    name_ = other.name();
    // attributes() is asked before store_ is read, because attributes still waiting as UTF-8 have
    // no store yet.
    if (!other.attributes().empty())
        store_ = std::make_unique<AttributeStore>(*other.store_);
}

const DomElement::Attributes& DomElement::noAttributes() noexcept
{
    static const Attributes none;
    return none;
}

namespace {

size_t nameHash(const String& name) noexcept { return std::hash<std::u16string_view>{}(name); }

} // namespace

// Returns the position in store_->list, or a value not below the attribute count when the name is
// missing. Pending attributes are converted first, so callers that must leave them in the arena
// use findPending() instead.
size_t DomElement::findAttribute(const String& name) const
{
    convertPendingAttributes();
    if (store_ == nullptr)
        return 0;
    const Attributes& list = store_->list;
    const std::vector<uint32_t>& index = store_->index;
    // Short lists have no index and are searched in order.
    if (index.empty()) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].first == name)
                return i;
        return list.size();
    }
    const size_t mask = index.size() - 1;
    // Linear probing: start at the hashed slot and step on, wrapping round through the mask, which
    // needs a power of two as the slot count. An entry holds position + 1, so 0 can mean free, and
    // a free slot proves that the name is missing.
    for (size_t slot = nameHash(name) & mask;; slot = (slot + 1) & mask) {
        const uint32_t entry = index[slot];
        if (entry == 0)
            return list.size();
        if (list[entry - 1].first == name)
            return entry - 1;
    }
}

// The index needs a free slot, or the probe would not end. The name must not be in the index yet,
// as this does not look for duplicates.
void DomElement::indexPosition(size_t position) noexcept
{
    std::vector<uint32_t>& index = store_->index;
    const size_t mask = index.size() - 1;
    size_t slot = nameHash(store_->list[position].first) & mask;
    while (index[slot] != 0)
        slot = (slot + 1) & mask;
    index[slot] = static_cast<uint32_t>(position + 1);
}

void DomElement::rebuildIndex()
{
    // At most half full, so every probe ends soon at a free slot.
    size_t slots = 64;
    // Doubling keeps the slot count a power of two. For 32 attributes 64 slots are enough; for 33
    // the test 64 < 66 holds and it becomes 128.
    while (slots < 2 * store_->list.size())
        slots *= 2;
    store_->index.assign(slots, 0);
    for (size_t i = 0; i < store_->list.size(); ++i)
        indexPosition(i);
}

namespace {

// Whether the UTF-16 name is the UTF-8 one.
bool domSameName(const String& name, std::string_view utf8) noexcept
{
    // With equal lengths, pure ASCII names are settled without converting. The loop stops at a
    // differing character or at the first byte from 0x80 up; the first means no match, the second
    // needs the conversion below.
    if (name.size() == utf8.size()) {
        size_t i = 0;
        while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80 && name[i] == char16_t(utf8[i]))
            ++i;
        if (i == utf8.size())
            return true;
        if (static_cast<unsigned char>(utf8[i]) < 0x80)
            return false;
    } else if (name.size() > utf8.size()) {
        return false; // no character takes more units than bytes
    }
    String converted;
    utf8::appendUtf16(converted, utf8);
    return converted == name;
}

} // namespace

size_t DomElement::findPending(const String& name) const noexcept
{
    // The last of a repeated name holds the value.
    for (size_t i = pendingCount_; i-- > 0;)
        if (domSameName(name, pending_[i].name))
            return i;
    // The count itself stands for not found.
    return pendingCount_;
}

// A missing attribute gives an empty string, which an attribute with an empty value gives too;
// only found tells them apart.
String DomElement::attribute(const String& name, bool* found) const
{
    if (pendingCount_ != 0 && pendingCount_ < kIndexFrom) {
        // Looked up where the reader left it: nothing converted but the value.
        const size_t at = findPending(name);
        if (found != nullptr)
            *found = at < pendingCount_;
        return at < pendingCount_ ? fromUtf8(pending_[at].value) : String();
    }
    // Goes first because it converts what is pending; store_ may be read only after that.
    const size_t at = findAttribute(name);
    const bool there = at < attributeCount();
    if (found != nullptr)
        *found = there;
    return there ? store_->list[at].second : String();
}

// False does not mean that the attribute is missing: it is also the answer when the attributes are
// not held as UTF-8 or are too many. value is then left as it was.
bool DomElement::attributeUtf8InArena(const String& name, std::string_view& value) const noexcept
{
    if (pendingCount_ == 0 || pendingCount_ >= kIndexFrom)
        return false;
    const size_t at = findPending(name);
    if (at == pendingCount_)
        return false;
    value = pending_[at].value;
    return true;
}

bool DomElement::attributesUtf8InArena(const Utf8Attribute*& list, size_t& count) const noexcept
{
    // Many are looked through once converted, with their index.
    if (store_ != nullptr || pendingCount_ >= kIndexFrom)
        return false;
    // A repeated name is refused, since the caller would see both entries where lookups see only
    // the last. Comparing all pairs stays cheap because the count is below kIndexFrom. With no
    // attributes the answer is true and the count 0.
    for (size_t i = 1; i < pendingCount_; ++i)
        for (size_t j = 0; j < i; ++j)
            if (pending_[i].name.size() == pending_[j].name.size() &&
                std::equal(pending_[i].name.begin(), pending_[i].name.end(), pending_[j].name.begin()))
                return false;
    list = pending_;
    count = pendingCount_;
    return true;
}

bool DomElement::hasAttribute(const String& name) const
{
    if (pendingCount_ != 0 && pendingCount_ < kIndexFrom)
        return findPending(name) < pendingCount_;
    return findAttribute(name) < attributeCount();
}

// The + 1 leaves room for one more attribute, so the list stays below kIndexFrom after an
// addition.
bool DomElement::holdsAttributesUtf8() const noexcept
{
    return arena() != nullptr && store_ == nullptr && pendingCount_ + 1 < kIndexFrom;
}

// Call it only when holdsAttributesUtf8() is true, as it uses the arena unchecked. Without
// copyValue the bytes must already live in the arena, because only the view is stored.
bool DomElement::setAttributeBytes(const String& name, std::string_view value, bool copyValue)
{
    DomArena& arena = *this->arena();
    const size_t count = pendingCount_;
    const size_t at = findPending(name);
    std::string_view nameBytes;
    // Only a new name is copied. One that has no UTF-8 form, such as a lone surrogate, fails here
    // before the list has changed, and the caller falls back to the converted store.
    if (at == count && !arena.copyAsUtf8(name, nameBytes))
        return false;
    if (copyValue)
        value = arena.copyBytes(value);
    // Lists this element made grow by doubling in place; a list given to it
    // is copied first.
    const auto capacity = [](size_t n) { return std::max<size_t>(4, std::bit_ceil(n)); };
    Utf8Attribute* list;
    // Capacity is not stored but follows from the count: 4 up to four entries, then the next power
    // of two. A fifth attribute finds 4 < 4 false and moves the list to room for 8. Overwriting a
    // value needs no room, but the list must still be this element's own.
    if ((compositeBits_ & kGrowableAttributes) != 0 && (at < count || count < capacity(count))) {
        list = const_cast<Utf8Attribute*>(pending_);
    } else {
        list = arena.allocateItems<Utf8Attribute>(capacity(count + 1));
        if (count != 0)
            std::memcpy(list, pending_, count * sizeof(Utf8Attribute));
        compositeBits_ |= kGrowableAttributes;
    }
    if (at < count) {
        list[at].value = value;
    } else {
        list[count] = Utf8Attribute{nameBytes, value};
        pendingCount_ = static_cast<uint32_t>(count + 1);
    }
    pending_ = list;
    return true;
}

void DomElement::setAttributeUtf8(const String& name, std::string_view value)
{
    // When the bytes cannot be added to the pending list, the value is converted and takes the
    // ordinary path.
    if (!holdsAttributesUtf8() || !setAttributeBytes(name, value, true))
        setAttribute(name, fromUtf8(value));
}

void DomElement::setAttribute(String name, String value)
{
    // A few attributes wait in the arena as UTF-8, as those read do.
    std::string_view bytes;
    // The value is converted straight into the arena, so setAttributeBytes() need not copy it
    // again. value and name are untouched if any of these steps fails, and the code below can
    // still move them.
    if (holdsAttributesUtf8() && arena()->copyAsUtf8(value, bytes) && setAttributeBytes(name, bytes, false))
        return;
    ownMemory();
    const size_t at = findAttribute(name);
    if (at < attributeCount()) {
        // The name and its position stay the same, so the index needs no change.
        store_->list[at].second = std::move(value);
        return;
    }
    Attributes& list = store().list;
    // Keeps position + 1 within the 32 bits of an index entry.
    if (list.size() >= std::numeric_limits<uint32_t>::max() - 1)
        throw Exception(translate(u"Too many attributes"));
    // Elements mostly carry a few attributes: one allocation, not three.
    if (list.capacity() == 0)
        list.reserve(4);
    list.emplace_back(std::move(name), std::move(value));
    if (list.size() < kIndexFrom)
        return;
    // Rebuilt once the list would fill more than half of the slots, which also covers the first
    // time, when the index is empty. Otherwise only the new position is entered.
    if (2 * list.size() > store_->index.size())
        rebuildIndex();
    else
        indexPosition(list.size() - 1);
}

void DomElement::convertPending() const
{
    const Utf8Attribute* list = pending_;
    const uint32_t count = pendingCount_;
    // Read back as set one by one, so a repeated name keeps its first place
    // and its last value; only the memory the arena holds is read. The
    // members changed are the mutable ones.
    DomElement& self = const_cast<DomElement&>(*this);
    ownMemory();
    auto converted = std::make_unique<AttributeStore>();
    converted->list.reserve(count);
    // With store_ set, holdsAttributesUtf8() is false, so the setAttribute() calls below fill the
    // store and do not add to the pending list again. The zero count likewise keeps them from
    // converting a second time.
    store_ = std::move(converted);
    pending_ = nullptr;
    pendingCount_ = 0;
    self.compositeBits_ &= static_cast<uint8_t>(~kGrowableAttributes);
    try {
        for (size_t i = 0; i < count; ++i)
            self.setAttribute(fromUtf8(list[i].name), fromUtf8(list[i].value));
    } catch (...) {
        // Puts the pending list back, so the element still has all its attributes after a failure.
        // The growable bit stays cleared, which only means that the next change copies the list
        // first.
        store_.reset();
        pending_ = list;
        pendingCount_ = count;
        throw;
    }
}

std::unique_ptr<DomNode> DomElement::cloneShallow(DomArena* arena) const
{
    auto copy = DomArena::make<DomElement>(arena, name());
    // The attributes() call converts pending ones, so store_ is set whenever the list is not
    // empty. The copy gets a store of its own, index included.
    if (!attributes().empty())
        copy->store_ = std::make_unique<AttributeStore>(*store_);
    return copy;
}

// ---------------------------------------------------------------------------
// leaves

void DomNodeText::copyTo(String& out) const
{
    // A null pending_ means that text_ holds the text. Otherwise the bytes are converted into out
    // alone and the node stays as it is, so reading a text once does not make the node keep a
    // second form of it.
    if (pending_ == nullptr) {
        out = text_;
        return;
    }
    out.clear();
    utf8::appendUtf16(out, std::string_view(pending_, pendingLength_));
}

void DomNodeText::convertPending() const
{
    // Converted into a local first: if that throws, pending_ is still set and the text is not
    // lost.
    String text = fromUtf8(std::string_view(pending_, pendingLength_));
    text_ = std::move(text);
    pending_ = nullptr;
}

std::unique_ptr<DomNode> DomText::cloneShallow(DomArena* arena) const
{
    auto copy = DomArena::make<DomText>(arena, text());
    // Both flags belong to the text and are not passed to the constructor, so a copy would lose
    // them without these lines.
    copy->raw_ = raw_;
    copy->protectSpaces_ = protectSpaces_;
    return copy;
}

std::unique_ptr<DomNode> DomCDATA::cloneShallow(DomArena* arena) const
{
    return DomArena::make<DomCDATA>(arena, text());
}

std::unique_ptr<DomNode> DomComment::cloneShallow(DomArena* arena) const
{
    return DomArena::make<DomComment>(arena, text());
}

} // namespace zarn
