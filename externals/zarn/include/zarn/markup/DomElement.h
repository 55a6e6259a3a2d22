#pragma once
// zarn::DomElement: a named DOM element with attributes in the order their
// names were first set, and children.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "zarn/markup/DomComposite.h"

namespace zarn {

class DomElement : public DomComposite {
public:
    using Attribute = std::pair<String, String>;
    using Attributes = std::vector<Attribute>;

    explicit DomElement(String name) : DomComposite(DomNodeKind::Element), name_(std::move(name)) {}
    // Named by a name its arena holds for every element of that name
    // (DomArena::shareName): how the reader makes its elements.
    using SharedName = DomSharedName;
    explicit DomElement(SharedName name) noexcept : DomComposite(DomNodeKind::Element), sharedName_(name.name) {}
    // Deep: the children are copied through clone, then name and attributes.
    // The copy is free.
    DomElement(const DomElement& other);

    String attribute(const String& name, bool* found = nullptr) const override;

    const String& name() const noexcept { return sharedName_ != nullptr ? *sharedName_ : name_; }
    void setName(String name)
    {
        ownMemory();
        name_ = std::move(name);
        sharedName_ = nullptr;
    }
    // The name as one the element's arena holds for every element of that
    // name (DomArena::shareName): how the reader names its elements.
    void setSharedName(const String* name) noexcept
    {
        name_.clear();
        sharedName_ = name;
    }

    const Attributes& attributes() const
    {
        convertPendingAttributes();
        return store_ != nullptr ? store_->list : noAttributes();
    }
    // Exact, case-sensitive name: an existing attribute gets the value in
    // place, a new one goes last.
    void setAttribute(String name, String value);
    // Named by wide text; a null name is the empty name.
    void setAttribute(const char16_t* name, String value)
    {
        setAttribute(name != nullptr ? String(name) : String(), std::move(value));
    }
    // The same with the value as UTF-8 bytes (kept as they are while the
    // element holds its attributes so, see holdsAttributesUtf8).
    void setAttributeUtf8(const String& name, std::string_view value);
    // Whether the next attribute set goes into the element's arena as UTF-8
    // beside those read: an element of an arena with few attributes, none
    // converted yet.
    bool holdsAttributesUtf8() const noexcept;
    // Room for that many attributes, so that setting them moves none.
    void reserveAttributes(size_t count)
    {
        convertPendingAttributes();
        store().list.reserve(count);
    }
    // Whether the element has an attribute of exactly that name.
    bool hasAttribute(const String& name) const;

    // An attribute as UTF-8 bytes that the element's arena holds.
    struct Utf8Attribute {
        std::string_view name;
        std::string_view value;
    };
    // Replaces the attributes with those of the list, which the element's
    // arena holds (DomArena::copyBytes), in document order: they become
    // Strings, as setAttribute sets them, when first asked for. How the
    // reader fills its elements; see DomNodeText for the threads.
    // growable: the list is the arena's memory with room for at least
    // max(4, std::bit_ceil(count)) items, which attributes set later may take.
    void setAttributesUtf8InArena(const Utf8Attribute* list, size_t count, bool growable = false) noexcept
    {
        if (growable)
            compositeBits_ |= kGrowableAttributes;
        else
            compositeBits_ &= static_cast<uint8_t>(~kGrowableAttributes);
        store_.reset();
        pending_ = list;
        // The reader's documents hold less than 2 GiB, so fewer attributes.
        pendingCount_ = static_cast<uint32_t>(count);
    }
    // The value of the attribute of that name as the reader left it, when the
    // attributes are not converted yet; false otherwise (ask attribute()).
    bool attributeUtf8InArena(const String& name, std::string_view& value) const noexcept;
    // Every attribute as the reader or setAttribute left it in the arena, in
    // order, when none is converted yet, they are few and no name repeats (a
    // repeated one reads as one); false otherwise (ask attributes()). An
    // element without attributes gives an empty list.
    bool attributesUtf8InArena(const Utf8Attribute*& list, size_t& count) const noexcept;

protected:
    std::unique_ptr<DomNode> cloneShallow(DomArena* arena) const override;

private:
    // Elements with few attributes are searched in order; from this many on a
    // hash index keeps reading or building an element of thousands linear.
    static constexpr size_t kIndexFrom = 16;
    // In compositeBits_: the attributes waiting as UTF-8 are a list the
    // element made, with room to grow to the next power of two (at least 4).
    static constexpr uint8_t kGrowableAttributes = 1;

    // Attributes set one by one, and their index; made with the first. Out
    // of the element, as most elements read stay without them.
    struct AttributeStore {
        Attributes list;
        // Open addressing over list by name hash: each slot holds a
        // position + 1, 0 when free. Empty below kIndexFrom attributes.
        std::vector<uint32_t> index;
    };
    static const Attributes& noAttributes() noexcept;
    AttributeStore& store() const
    {
        if (store_ == nullptr) {
            ownMemory();
            store_ = std::make_unique<AttributeStore>();
        }
        return *store_;
    }
    size_t attributeCount() const noexcept { return store_ != nullptr ? store_->list.size() : 0; }
    // Position of the attribute of that name, or attributeCount().
    size_t findAttribute(const String& name) const;
    void convertPendingAttributes() const
    {
        if (pendingCount_ != 0)
            convertPending();
    }
    void convertPending() const;
    // The new or changed attribute joins those waiting as UTF-8 (see
    // holdsAttributesUtf8); the value is the arena's bytes, or copied there.
    // False, nothing changed, for a name UTF-8 cannot carry.
    bool setAttributeBytes(const String& name, std::string_view value, bool copyValue);
    // Position of the pending attribute of that name, or pendingCount_.
    size_t findPending(const String& name) const noexcept;
    void indexPosition(size_t position) noexcept;
    void rebuildIndex();

    // First: it fits in the padding the child list leaves.
    mutable uint32_t pendingCount_ = 0;
    String name_;
    const String* sharedName_ = nullptr;
    mutable std::unique_ptr<AttributeStore> store_;
    // Attributes read but not yet converted.
    mutable const Utf8Attribute* pending_ = nullptr;
};

} // namespace zarn
