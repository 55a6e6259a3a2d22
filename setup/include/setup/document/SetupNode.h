#pragma once
// The setup document's mirror of its store tree. A SetupItem stands for one
// store item, a SetupGroup for the children of one TID under an item. Editors
// hold nodes, never raw store handles; every write goes through the document,
// which makes it an undoable command and tells the node's listeners.
//
// A node whose store item was deleted is detached: reads answer absent, writes
// answer false, and the operations that need a live item throw
// zarn::ObjectExpiredException.

#include <opalite/ValueInterface.h>
#include <setup/document/SetupNodeEvent.h>

#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class SetupChannel;
class SetupModel;
class SetupGroup;

class SetupNode : public zarn::thread::RCObjectBase {
public:
    SetupNode(const SetupNode&) = delete;
    SetupNode& operator=(const SetupNode&) = delete;
    ~SetupNode() override;

    // Throws zarn::InternalException "Invalid setup pointer" once the document is gone.
    virtual SetupModel* setup() const = 0;
    // The item whose child this node is; null for the store root and the root group.
    virtual zarn::RCPtr<class SetupItem> parentItem() const = 0;
    // A listener is added once; it must leave before it dies.
    virtual void addListener(SetupNodeListener* listener) = 0;
    virtual void removeListener(SetupNodeListener* listener) = 0;
    // Delivers the event to this node's listeners and passes it up the tree.
    virtual void notify(const SetupNodeEvent& event) = 0;

protected:
    SetupNode() = default;

private:
    friend class SetupNodeEventQueue;
    // The queue that took this node's event last, and where it put it: a
    // batch of thousands of nodes finds each one's event without a table.
    mutable const SetupNodeEventQueue* queuedIn_ = nullptr;
    mutable size_t queuedAt_ = 0;
};

class SetupItem : public SetupNode, public ValueInterface {
public:
    virtual zarn::RCPtr<SetupGroup> parentGroup() const = 0;
    // The store item is still there.
    virtual bool isValid() const = 0;
    virtual uint16_t tid() const = 0;
    // Position in the parent group; -1 when not in it.
    virtual int index() const = 0;
    // Moves the item inside its group, undoably; false when the store refused.
    virtual bool moveTo(int index) = 0;
    // The item that reference `rid` of this item resolves to; null when none.
    virtual zarn::RCPtr<SetupItem> getReference(uint16_t rid) const = 0;
    // Writes reference `rid` to the target, keyed by a copy of the target's
    // value of keyVid, as one undo step; false for a detached item.
    // zarn::Exception "Could not create reference" when the target cannot
    // supply the key (the previous reference is then kept).
    virtual bool setReference(uint16_t rid, uint16_t keyVid, const zarn::RCPtr<SetupItem>& target) = 0;
    // Removes the record of reference `rid`, when there is one.
    virtual void removeReference(uint16_t rid) = 0;
    // The key VID of reference `rid`; 0 when none.
    virtual uint16_t getReferenceVid(uint16_t rid) const = 0;
    // The child group of the TID; with create set a missing group object is
    // made (the store is not touched).
    virtual zarn::RCPtr<SetupGroup> group(uint16_t tid, int create) = 0;
    virtual int groupCount() const = 0;
    // Null outside 0..groupCount()-1.
    virtual zarn::RCPtr<SetupGroup> groupAt(int index) const = 0;
    // Removes the item from its group, undoably.
    virtual void remove() = 0;
    // First direct child of the TID whose one-byte (two-byte) VID equals the value.
    virtual zarn::RCPtr<SetupItem> findLocalUInt8(uint16_t tid, uint16_t vid, uint8_t value) = 0;
    virtual zarn::RCPtr<SetupItem> findLocalUInt16(uint16_t tid, uint16_t vid, uint16_t value) = 0;
    // Direct children only.
    virtual zarn::RCPtr<SetupItem> findShallowUtf8(uint16_t tid, uint16_t vid, const char* text) = 0;
    virtual zarn::RCPtr<SetupItem> findShallowUtf16(uint16_t tid, uint16_t vid, const char16_t* text) = 0;
    // Anywhere below the item.
    virtual zarn::RCPtr<SetupItem> findUtf8(uint16_t tid, uint16_t vid, const char* text) = 0;
    virtual zarn::RCPtr<SetupItem> findUtf16(uint16_t tid, uint16_t vid, const char16_t* text) = 0;
    // Appends, undoably, a copy of a store item of any session as the last
    // child of its TID.
    virtual zarn::RCPtr<SetupItem> appendCopyOf(OP5_ITEM storeItem) = 0;
    // Copies a store item's values and children into this item, undoably.
    virtual void copyFromStoreItem(OP5_ITEM storeItem) = 0;
    // This item's children of the TID from the index on give way to copies of
    // the store item's children of the TID (of any session), undoably: one
    // step for those that go, one for those that come.
    virtual void replaceChildrenFrom(OP5_ITEM storeItem, uint16_t tid, int first) = 0;
    // A raw copy of this item under another store item; not undoable.
    virtual OP5_ITEM copyStoreItemTo(OP5_ITEM storeParent) = 0;
    virtual void copyValuesFrom(const SetupItem& other) = 0;
    // Deep copy of values and children, undoably.
    virtual void copyFrom(const SetupItem& other) = 0;
    // The TIDs of the children the store holds under the item.
    virtual void typeIds(std::vector<uint16_t>& tids) const = 0;
    // Appends the reference records that point at this item, from the
    // setup's reference index; zarn::ObjectExpiredException when detached.
    virtual void referrers(std::vector<zarn::RCPtr<SetupItem>>& list) const = 0;
    virtual bool isValueEqual(uint16_t vid, const SetupItem& other) const = 0;
    virtual bool areValuesEqual(const SetupItem& other) const = 0;
    // Values and the whole subtree.
    virtual bool isEqual(const SetupItem& other) const = 0;
    // The subtree only.
    virtual bool itemsEqual(const SetupItem& other) const = 0;
    virtual int64_t valueHash(uint16_t vid) const = 0;
    // Size of the child group object of the TID; 0 when there is none.
    virtual int itemCount(uint16_t tid) const = 0;
    virtual zarn::RCPtr<SetupItem> item(uint16_t tid, int index) const = 0;
    // A new child of the TID at the index (-1 appends), undoably.
    virtual zarn::RCPtr<SetupItem> insertItem(uint16_t tid, int index) = 0;
    virtual void removeItem(uint16_t tid, int index) = 0;
    virtual OP5_ITEM storeItem() const { return nullptr; }
    // The live channel that presents this item; null when none or once it died.
    virtual SetupChannel* channel() const { return nullptr; }
    // One live channel per item: a channel of another item, or a second live
    // channel, is refused with zarn::InternalException. Null clears.
    virtual void setChannel(SetupChannel* channel);

    // --- references (SetupItemReferences.cpp) ---
    // The record of reference `rid` under the item (the group object is made
    // when missing; the store is not touched); a record without VID_RID never matches.
    static zarn::RCPtr<SetupItem> findReferenceEntry(SetupItem& item, uint16_t rid);
    // Removes an existing record of `rid` and appends a new one: false when
    // the target has no key value to copy (nothing changed then).
    static bool writeReferenceEntry(SetupItem& item, uint16_t rid, uint16_t keyVid,
                                    const zarn::RCPtr<SetupItem>& target);
    // Whether `target` is `from` or can be reached from it through general
    // references (ids 1 to 64); stored cycles end the walk, not the stack.
    static bool isReachable(const SetupItem* target, const SetupItem* from);
    zarn::RCPtr<SetupItem> findReference(uint16_t rid);
    bool hasReference(uint16_t rid);
    uint16_t referenceVidRef(uint16_t rid);
    bool isDanglingReference(uint16_t rid);
    zarn::String referencedName(uint16_t rid) const;
    std::vector<uint16_t> referenceIds();
    void setNamedReference(uint16_t rid, const zarn::RCPtr<SetupItem>& target);
    bool copyReferencesFrom(const SetupItem& other);
    bool designatesAsSource(const SetupItem& item);
    zarn::RCPtr<SetupItem> findReferenceRecordTo(const SetupItem* target);
    bool removeDanglingReferences();
    void setFileReference(uint16_t rid, const std::string& fileName);
    void setNamedReferenceRecord(uint16_t rid, uint16_t tid, const std::string& name);
    void setOrRemoveNamedReference(uint16_t rid, const zarn::RCPtr<SetupItem>& target);
    zarn::RCPtr<SetupItem> crossReference(uint16_t vid);
    void setCrossReference(uint16_t vid, uint16_t keyVid, const zarn::RCPtr<SetupItem>& target);
    void setCrossReferenceByName(uint16_t vid, const zarn::RCPtr<SetupItem>& target);
    void removeCrossReference(uint16_t vid);
    std::vector<zarn::RCPtr<SetupItem>> getReferrers() const;
    bool isUnreferenced() const;
    bool allReferrersAmong(const std::vector<zarn::RCPtr<SetupItem>>& items) const;
    bool removeLinked();
    bool removeIfUnreferenced();
    // Renames the item and every name-keyed record that points at it.
    void setNameWithLinked(const std::string& name);
    // On a record: copies the target's key value into it.
    void updateReference(const SetupItem& target);

    // --- helpers (SetupItemHelpers.cpp) ---
    zarn::RCPtr<SetupItem> childItem(uint16_t tid, int n) const;
    zarn::RCPtr<SetupItem> firstChild(uint16_t tid);
    zarn::RCPtr<SetupItem> appendChild(uint16_t tid);
    zarn::RCPtr<SetupItem> findChildByText(uint16_t tid, uint16_t vid, const zarn::String& text);
    zarn::RCPtr<SetupItem> ancestorWithTid(uint16_t tid) const;
    bool hasAncestorOrSelf(const SetupItem* node) const;
    std::vector<uint16_t> typeIds() const;
    static std::vector<uint16_t> valueIdsOf(const ValueInterface& values);
    void clearChildGroup(uint16_t tid);
    void clearAllChildGroups();
    void deleteValuesExcept(const std::vector<uint16_t>& keep);
    void deleteAllValues();
    void clearContents();
    void removeLastGroupItem();
    // A copy appended to the item's own group, under a fresh UUID when the
    // item has one, named `name`.
    zarn::RCPtr<SetupItem> duplicate(const std::string& name);
    bool isPredefined() const;
    zarn::String displayName() const;
};

class SetupGroup : public SetupNode {
public:
    virtual uint16_t tid() const = 0;
    virtual int size() const = 0;
    // Null outside 0..size()-1.
    virtual zarn::RCPtr<SetupItem> item(int index) = 0;
    // A new store item at the index (any negative appends), undoably.
    virtual zarn::RCPtr<SetupItem> insertItem(int index) = 0;
    // Index outside 0..size()-1: zarn::InternalException.
    virtual void removeAt(int index) = 0;
    virtual void clear() = 0;
    // The source must have the group's TID.
    virtual zarn::RCPtr<SetupItem> appendCopyOf(OP5_ITEM storeItem) = 0;

    // --- helpers (SetupItemHelpers.cpp) ---
    zarn::RCPtr<SetupItem> itemAt(int n);
    zarn::RCPtr<SetupItem> lastItem();
    zarn::RCPtr<SetupItem> firstOrAppend();
    zarn::RCPtr<SetupItem> append();
    void removeLast();
    // Appends or removes last items until the group holds n; true when it changed.
    bool resize(int n);
    std::vector<zarn::RCPtr<SetupItem>> items();
};

// A place in a walk over a group's items, holding the group.
struct SetupGroupPosition {
    zarn::RCPtr<SetupGroup> group;
    int index = 0;
};
// Where a walk from index 0 ends: the size when made, so items appended
// during the walk are not visited.
SetupGroupPosition groupEndPosition(SetupGroup& group);
