#pragma once
// The store-backed group: the children of one TID under one item, in store
// order. Item nodes are made at load; entries may be filled later on demand.

#include <opalite/ListenerList.h>
#include <setup/document/SetupNode.h>

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <vector>

class SetupItemImpl;

class SetupGroupImpl final : public SetupGroup {
public:
    // `owner` is null only for the document's root group.
    SetupGroupImpl(SetupModel* setup, SetupItemImpl* owner, uint16_t tid);
    ~SetupGroupImpl() override;

    // SetupNode
    SetupModel* setup() const override;
    zarn::RCPtr<SetupItem> parentItem() const override;
    void addListener(SetupNodeListener* listener) override { listeners_.add(listener); }
    void removeListener(SetupNodeListener* listener) override { listeners_.remove(listener); }
    void notify(const SetupNodeEvent& event) override;

    // SetupGroup
    uint16_t tid() const override { return tid_; }
    int size() const override { return static_cast<int>(items_.size()); }
    zarn::RCPtr<SetupItem> item(int index) override;
    zarn::RCPtr<SetupItem> insertItem(int index) override;
    void removeAt(int index) override;
    void clear() override;
    zarn::RCPtr<SetupItem> appendCopyOf(OP5_ITEM storeItem) override;

    void load(std::vector<uint16_t>& scratch);
    // The store changed already; the mirror follows (no store call).
    void insertLocal(int first, int last, std::vector<uint16_t>& scratch);
    void removeLocal(int first, int last);
    void detachAndRemoveLocal(int first, int last);
    void moveLocal(int from, int to);
    bool moveItem(SetupItemImpl* item, int to);
    int indexOf(const SetupItem* item) const noexcept;
    // The owner's store item, or the session root for the root group.
    OP5_ITEM storeParent() const;
    SetupItemImpl* owner() const noexcept { return owner_; }
    bool hasListeners() const noexcept { return !listeners_.empty(); }
    SetupModel* setupPointer() const noexcept { return setup_; }
    // The root group holds the store-root node.
    void adopt(const zarn::RCPtr<SetupItemImpl>& item) { items_.push_back(item); }
    // Drops the document pointer only.
    void forgetSetup() noexcept { setup_ = nullptr; }
    // Its item is freed while the group is held elsewhere: it reads as detached.
    void orphan() noexcept;
    // Nodes whose store items are gone leave the mirror.
    void dropDeleted();
    // The closing document's walk lets go of a finished child; the slot stays.
    void releaseItemAt(size_t index) noexcept { items_[index].reset(); }
    using ItemList = boost::container::small_vector<zarn::RCPtr<SetupItemImpl>, 1>;
    const ItemList& items() const noexcept { return items_; }

private:
    SetupModel& model() const;
    // Refuses a range outside the vector (zarn::InternalException).
    void checkRange(int first, int last, const char* where) const;
    zarn::RCPtr<SetupItemImpl> makeLoadedNode(int index, std::vector<uint16_t>& scratch, const char* where);

    // What walks read comes first.
    ItemList items_;
    uint16_t tid_;
    SetupModel* setup_;
    SetupItemImpl* owner_;
    Opalite5::ListenerList<SetupNodeListener> listeners_;
};
