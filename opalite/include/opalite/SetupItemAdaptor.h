#pragma once
// The values of one store item through ValueInterface without a document node
// for it: either a raw store handle, or a counted node that stands in for the
// item, to which every operation is then forwarded. The device-binary export
// and the store commands read and write through it.

#include <opalite/ValueInterface.h>

#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class SetupItemAdaptor : public ValueInterface {
public:
    // A node of a document that offers its item's values and children.
    class Nested : public zarn::thread::RCObjectBase, public ValueInterface {
    public:
        // First direct child of the TID whose text value equals the text; null when none.
        virtual zarn::RCPtr<Nested> findShallowUtf8(uint16_t tid, uint16_t vid, const char* text) = 0;
        virtual int itemCount(uint16_t tid) const = 0;
        // Null outside 0..itemCount-1.
        virtual zarn::RCPtr<Nested> item(uint16_t tid, int index) const = 0;
        // Null for the root.
        virtual zarn::RCPtr<Nested> parentNode() const = 0;
        virtual uint16_t tid() const = 0;
        // Position in the parent's group of the TID; -1 when not in one.
        virtual int index() const = 0;
    };

    class ChildRange;

    SetupItemAdaptor() = default;
    explicit SetupItemAdaptor(OP5_ITEM item) : item_(item) {}
    explicit SetupItemAdaptor(zarn::RCPtr<Nested> nested) : nested_(std::move(nested)) {}
    SetupItemAdaptor(const SetupItemAdaptor&) = default;
    SetupItemAdaptor& operator=(const SetupItemAdaptor&) = default;
    ~SetupItemAdaptor() override = default;

    OP5_ITEM item() const { return item_; }
    const zarn::RCPtr<Nested>& nested() const { return nested_; }
    // Addresses an item (store handle or node).
    bool isValid() const { return nested_ ? true : item_ != nullptr; }
    // The same store item or the same node.
    bool sameItem(const SetupItemAdaptor& other) const
    {
        return nested_.get() == other.nested_.get() && item_ == other.item_;
    }

    bool getValue(uint16_t vid, void* buffer, uint32_t size) const override;
    bool setValue(uint16_t vid, const void* buffer, uint32_t size) override;
    bool hasValue(uint16_t vid) const override;
    bool valueList(std::vector<uint16_t>& vids) const override;
    uint32_t vidSize(uint16_t vid, uint32_t flags) const override;
    uint32_t valueSize(uint16_t vid) const override;
    bool isTextVid(uint16_t vid) const override;
    bool isLongTextVid(uint16_t vid) const override;
    bool deleteValue(uint16_t vid) override;
    bool setText(uint16_t vid, const char* text) override;
    bool setUtf8(uint16_t vid, const char* text) override;
    bool setUtf16(uint16_t vid, const char16_t* text) override;
    bool insertData(uint32_t size, const void* bytes) override;
    bool insertDataFromFile(const zarn::String& path) override;
    bool getRawString(uint16_t vid, std::string& text) const override;
    bool getUtf8(uint16_t vid, std::string& text) const override;
    bool getUtf16(uint16_t vid, std::u16string& text) const override;
    uint32_t getUtf8Buffer(uint16_t vid, char* buffer, uint32_t size) const override;
    uint32_t getUtf16Buffer(uint16_t vid, char16_t* buffer, uint32_t size) const override;

    // A value of size 0.
    bool setEmptyValue(uint16_t vid);

    // The direct child gauge (TID_GAUGE) named so; an empty adaptor when none.
    SetupItemAdaptor findGaugeByName(const char* utf8Name) const;
    // The children of one TID, for a range-for.
    ChildRange childIterator(uint16_t tid) const;
    ChildRange children(uint16_t tid) const;

    // Tree position, for either form; 0, -1 or empty when not known.
    uint16_t tid() const;
    int indexInGroup() const;
    SetupItemAdaptor parent() const;
    uint32_t childCount(uint16_t tid) const;
    SetupItemAdaptor child(uint16_t tid, int32_t index) const;

    // References between store items (not between nodes): the item that
    // reference `rid` resolves to, and writing it keyed by the target's keyVid.
    SetupItemAdaptor reference(uint16_t rid) const;
    bool setReference(uint16_t rid, uint16_t keyVid, const SetupItemAdaptor& target);

private:
    OP5_ITEM item_ = nullptr;
    zarn::RCPtr<Nested> nested_;
};

// The children of one TID in index order, as a range and its own position:
// begin() holds the first child, end() none, and a walk stops at the first
// child that cannot be fetched. The count is taken once, when it is made.
class SetupItemAdaptor::ChildRange {
public:
    ChildRange(const SetupItemAdaptor& parent, uint16_t tid);

    // A copy stepped once from before the first child.
    ChildRange begin() const;
    // A copy with no current child, positioned at the count.
    ChildRange end() const;

    // The next child, or an empty adaptor at the end (and on every later
    // call); a missing child ends the walk.
    SetupItemAdaptor next();

    // Position protocol: positions compare by the child they hold.
    const SetupItemAdaptor& operator*() const { return current_; }
    const SetupItemAdaptor* operator->() const { return &current_; }
    ChildRange& operator++()
    {
        next();
        return *this;
    }
    bool operator==(const ChildRange& other) const { return current_.sameItem(other.current_); }
    bool operator!=(const ChildRange& other) const { return !(*this == other); }

    const SetupItemAdaptor& current() const { return current_; }
    uint16_t tid() const { return tid_; }
    int32_t count() const { return count_; }
    int32_t position() const { return position_; }

private:
    SetupItemAdaptor parent_;
    SetupItemAdaptor current_;
    uint16_t tid_;
    int32_t count_;
    int32_t position_ = -1;
};
