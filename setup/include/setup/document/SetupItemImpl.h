#pragma once
// The store-backed setup item: a node for one item of the document's session.

#include <opalite/ListenerList.h>
#include <setup/document/SetupNode.h>

#include <setup/document/SetupNameIndex.h>
#include <setup/document/SetupReferenceIndex.h>

#include "zarn/base/GuardedObject.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class SetupGroupImpl;

class SetupItemImpl final : public SetupItem {
public:
    // `parent` must not be null ("SetupItemImpl must have a parent.").
    SetupItemImpl(SetupGroupImpl* parent, OP5_ITEM handle);
    ~SetupItemImpl() override;

    // SetupNode
    SetupModel* setup() const override;
    zarn::RCPtr<SetupItem> parentItem() const override;
    void addListener(SetupNodeListener* listener) override { listeners_.add(listener); }
    void removeListener(SetupNodeListener* listener) override { listeners_.remove(listener); }
    void notify(const SetupNodeEvent& event) override;

    // SetupItem
    zarn::RCPtr<SetupGroup> parentGroup() const override;
    bool isValid() const override { return handle_ != nullptr; }
    uint16_t tid() const override;
    int index() const override;
    bool moveTo(int index) override;
    zarn::RCPtr<SetupItem> getReference(uint16_t rid) const override;
    bool setReference(uint16_t rid, uint16_t keyVid, const zarn::RCPtr<SetupItem>& target) override;
    void removeReference(uint16_t rid) override;
    uint16_t getReferenceVid(uint16_t rid) const override;
    zarn::RCPtr<SetupGroup> group(uint16_t tid, int create) override;
    int groupCount() const override { return static_cast<int>(groups_.size()); }
    zarn::RCPtr<SetupGroup> groupAt(int index) const override;
    void remove() override;
    zarn::RCPtr<SetupItem> findLocalUInt8(uint16_t tid, uint16_t vid, uint8_t value) override;
    zarn::RCPtr<SetupItem> findLocalUInt16(uint16_t tid, uint16_t vid, uint16_t value) override;
    zarn::RCPtr<SetupItem> findShallowUtf8(uint16_t tid, uint16_t vid, const char* text) override;
    zarn::RCPtr<SetupItem> findShallowUtf16(uint16_t tid, uint16_t vid, const char16_t* text) override;
    zarn::RCPtr<SetupItem> findUtf8(uint16_t tid, uint16_t vid, const char* text) override;
    zarn::RCPtr<SetupItem> findUtf16(uint16_t tid, uint16_t vid, const char16_t* text) override;
    zarn::RCPtr<SetupItem> appendCopyOf(OP5_ITEM storeItem) override;
    void copyFromStoreItem(OP5_ITEM storeItem) override;
    void replaceChildrenFrom(OP5_ITEM storeItem, uint16_t tid, int first) override;
    OP5_ITEM copyStoreItemTo(OP5_ITEM storeParent) override;
    void copyValuesFrom(const SetupItem& other) override;
    void copyFrom(const SetupItem& other) override;
    using SetupItem::typeIds;
    void typeIds(std::vector<uint16_t>& tids) const override;
    void referrers(std::vector<zarn::RCPtr<SetupItem>>& list) const override;
    bool isValueEqual(uint16_t vid, const SetupItem& other) const override;
    bool areValuesEqual(const SetupItem& other) const override;
    bool isEqual(const SetupItem& other) const override;
    bool itemsEqual(const SetupItem& other) const override;
    int64_t valueHash(uint16_t vid) const override;
    int itemCount(uint16_t tid) const override;
    zarn::RCPtr<SetupItem> item(uint16_t tid, int index) const override;
    zarn::RCPtr<SetupItem> insertItem(uint16_t tid, int index) override;
    void removeItem(uint16_t tid, int index) override;
    OP5_ITEM storeItem() const override { return handle_; }
    SetupChannel* channel() const override { return channel_.get(); }
    void setChannel(SetupChannel* channel) override;

    // ValueInterface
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
    // Store-backed items take no data from files: "notimpl" (std::runtime_error).
    bool insertDataFromFile(const zarn::String& path) override;
    bool getRawString(uint16_t vid, std::string& text) const override;
    bool getUtf8(uint16_t vid, std::string& text) const override;
    bool getUtf16(uint16_t vid, std::u16string& text) const override;
    uint32_t getUtf8Buffer(uint16_t vid, char* buffer, uint32_t size) const override;
    uint32_t getUtf16Buffer(uint16_t vid, char16_t* buffer, uint32_t size) const override;

    // One value to write: its bytes stay the caller's.
    struct ValueWrite {
        uint16_t vid;
        const void* bytes;
        uint32_t size;
    };
    // Writes the values in order, up to the first one refused; false then.
    // The item's listeners (and the tree above) hear one change for all of
    // them, and its index entries are brought up to date once.
    bool setValues(std::initializer_list<ValueWrite> values);

    // Builds the child groups and their items from the store; the item must
    // have no child groups yet.
    void load(std::vector<uint16_t>& scratch);
    // The store item is gone: drops the handles of the whole subtree.
    void detach();
    // The document is closing: drops every handle and the groups' document pointers.
    void detachTree();
    // The document itself goes: as detachTree(), and nodes nobody else holds
    // are freed on the way. `documentHolds`: the document's own references
    // to this node.
    void releaseTree(int32_t documentHolds);
    SetupGroupImpl* parentGroupImpl() const noexcept { return parent_; }
    // Its group is freed while the item is held elsewhere: it keeps its TID
    // and reads as detached.
    void orphan() noexcept;
    bool hasListeners() const noexcept { return !listeners_.empty(); }
    // Marked with the document's batch count when inserted as new to it.
    void markNewInBatch(uint64_t batch) noexcept { newInBatch_ = batch; }
    bool isNewInBatch(uint64_t batch) const noexcept { return newInBatch_ == batch; }
    // A reference record (re)enters the setup's reference index with its
    // current values; other items are ignored.
    void refreshReferenceEntry();
    // The record leaves the index (when `erase`; a closing document's index
    // goes whole) and forgets it was in it.
    void dropReferenceEntry(bool erase) noexcept;
    // The item (re)enters the setup's name index, when there is one, with
    // its current VID_NAME; an item without a name leaves it.
    void refreshNameEntry();
    // As dropReferenceEntry, for the name index.
    void dropNameEntry(bool erase) noexcept;
    // The child group object of the TID, or null.
    SetupGroupImpl* findGroup(uint16_t tid) const noexcept;
    // The child group objects, sorted by TID; for walks inside the document,
    // which hold the tree and need no counted reference per node.
    using GroupList = boost::container::small_vector<zarn::RCPtr<SetupGroupImpl>, 1>;
    const GroupList& groups() const noexcept { return groups_; }

private:
    // Throws zarn::ObjectExpiredException when detached.
    void ensureValid() const;
    SetupModel& model() const;
    void walkTree(bool release);
    zarn::RCPtr<SetupItem> nodeFor(OP5_ITEM handle) const;
    // Null once detached or orphaned.
    SetupModel* documentPointer() const noexcept;
    // Runs the document's write; when it changed the store, the item's
    // listeners (and the tree above) hear that a value changed.
    template <class Write>
    bool write(Write&& store);

    // What walks read comes first.
    OP5_ITEM handle_;
    GroupList groups_;
    SetupGroupImpl* parent_;
    Opalite5::ListenerList<SetupNodeListener> listeners_;
    zarn::GuardedPtr<SetupChannel> channel_;
    uint64_t newInBatch_ = 0;
    // Where the item is counted in the name index, when it is.
    SetupNameIndex::Place namePlace_{};
    uint16_t orphanTid_ = 0;
    uint16_t nameTid_ = 0;
    // The hash a reference record is indexed under, when it is.
    int32_t referenceHash_ = 0;
    bool named_ = false;
    bool referenced_ = false;
};
