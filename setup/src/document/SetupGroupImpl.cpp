/*
 * Keeps the ordered children of one TID under an owner item as a mirror of the store's own list. A
 * change made through insertItem, removeAt, clear or moveItem goes to the store by way of the
 * SetupModel first, and only when the store has taken it are items_ changed and an event posted.
 * The functions ending in Local change the mirror alone, for a store that has already changed. A
 * slot in items_ may be empty until item() opens it, and its position has to equal the item's
 * index in the store, since that index is what the store is asked for.
 */
#include <setup/document/SetupGroupImpl.h>

#include <setup/document/SetupItemImpl.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>

// Both pointers are plain back pointers that hold no reference, which is why a group that outlives
// its owner has to be orphaned. A root group has no owner; its store parent is then the store root
// of the setup.
SetupGroupImpl::SetupGroupImpl(SetupModel* setup, SetupItemImpl* owner, uint16_t tid)
    : tid_(tid), setup_(setup), owner_(owner)
{
}

SetupGroupImpl::~SetupGroupImpl()
{
    // An item held elsewhere outlives its group: it must not read a freed one.
    for (const zarn::RCPtr<SetupItemImpl>& item : items_)
        if (item && item->referenceCount() > 1)
            item->orphan();
}

// From here on setup() throws, while parentItem() and storeParent() give null, so empty slots can
// no longer be opened.
void SetupGroupImpl::orphan() noexcept
{
    owner_ = nullptr;
    setup_ = nullptr;
}

SetupModel* SetupGroupImpl::setup() const
{
    if (!setup_)
        throw zarn::InternalException(zarn::String(u"Invalid setup pointer"));
    return setup_;
}

SetupModel& SetupGroupImpl::model() const
{
    return *setup();
}

zarn::RCPtr<SetupItem> SetupGroupImpl::parentItem() const
{
    return zarn::RCPtr<SetupItem>(owner_);
}

// Events climb the tree: this group's listeners first, then the owner item, which passes them to
// its own group. Removals stop here. With an owner that is no longer valid the listeners are
// skipped, but the climb goes on.
void SetupGroupImpl::notify(const SetupNodeEvent& event)
{
    // A listener may drop the last outside reference to this group; this one keeps it alive until
    // the call ends.
    const zarn::RCPtr<SetupGroupImpl> keep(this);
    if (!owner_ || owner_->isValid())
        listeners_.forEach([&](SetupNodeListener& l) { l.onSetupNodeEvent(event); });
    if (owner_ && !event.isItemRemoved())
        owner_->notify(event);
}

OP5_ITEM SetupGroupImpl::storeParent() const
{
    if (owner_)
        return owner_->storeItem();
    return setup_ ? setup_->storeRoot() : nullptr;
}

int SetupGroupImpl::indexOf(const SetupItem* item) const noexcept
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// Opens the node on first use and keeps it in its slot, so later calls return the same object. The
// range is tested against the mirror's size, not the store's; null means out of range or that the
// store gave no item.
zarn::RCPtr<SetupItem> SetupGroupImpl::item(int index)
{
    if (index < 0 || index >= size())
        return nullptr;
    zarn::RCPtr<SetupItemImpl>& entry = items_[static_cast<size_t>(index)];
    if (!entry) {
        OP5_ITEM parent = storeParent();
        OP5_ITEM handle = parent ? OP5_getItem(parent, tid_, index) : nullptr;
        if (!handle)
            return nullptr;
        entry = new SetupItemImpl(this, handle);
    }
    // Callers mostly go through a group in order: the next node's count is
    // written next, so its line is fetched while this one is counted.
    if (static_cast<size_t>(index) + 1 < items_.size())
        __builtin_prefetch(items_[static_cast<size_t>(index) + 1].get(), 1);
    return zarn::RCPtr<SetupItem>(entry.get());
}

// Builds a node together with its whole subtree, since load() goes down through the child groups.
// The node is not yet in items_, so a throw leaves the list as it was.
zarn::RCPtr<SetupItemImpl> SetupGroupImpl::makeLoadedNode(int index, std::vector<uint16_t>& scratch,
                                                          const char* where)
{
    OP5_ITEM parent = storeParent();
    OP5_ITEM handle = parent ? OP5_getItem(parent, tid_, index) : nullptr;
    if (!handle || OP5_isItemDetached(handle))
        throw zarn::InternalException(zarn::String(where));
    zarn::RCPtr<SetupItemImpl> node(new SetupItemImpl(this, handle));
    node->load(scratch);
    return node;
}

zarn::RCPtr<SetupItem> SetupGroupImpl::insertItem(int index)
{
    SetupModel& setup = model();
    if (!owner_)
        throw zarn::InternalException(zarn::String(u"SetupGroupImpl::insertItem: the root group takes no items"));
    // Room first, so the insert below cannot fail after the store took the
    // item; grown by doubling, as a reserve of one more copies every time.
    if (items_.size() == items_.capacity())
        items_.reserve(2 * items_.size() + 1);
    OP5_ITEM handle = setup.appendItem(*owner_, tid_);
    if (!handle)
        return nullptr;
    const int count = size();
    // Any index outside the list, such as -1, means the end. With three children, 1 asks the store
    // to move the new item from 3 to 1, while 7 becomes 3 and needs no move.
    if (index < 0 || index > count)
        index = count;
    if (index != count && !setup.moveItem(handle, index))
        index = count; // stays last, where the store put it
    zarn::RCPtr<SetupItemImpl> node(new SetupItemImpl(this, handle));
    items_.insert(items_.begin() + index, node);
    // The node must already stand in items_ when the model and then the listeners hear of it, so
    // that they find it at its index.
    setup.noteInsertedNode(*node);
    setup.postNodeEvent(SetupNodeEvent(zarn::RCPtr<SetupGroup>(this), SetupNodeEvent::Inserted));
    return zarn::RCPtr<SetupItem>(node.get());
}

void SetupGroupImpl::removeAt(int index)
{
    checkRange(index, index, "SetupGroupImpl::removeAt: index out of range");
    SetupModel& setup = model();
    if (!owner_)
        throw zarn::InternalException(zarn::String(u"SetupGroupImpl::removeAt: the root item cannot be removed"));
    // The store goes first: a refused delete leaves node and mirror as they were.
    if (!setup.deleteItem(*owner_, tid_, index))
        throw zarn::InternalException(zarn::String(u"Failed to delete opalite item"));
    detachAndRemoveLocal(index, index);
}

// An empty group or a root group is left alone without an error, unlike removeAt, which throws for
// both.
void SetupGroupImpl::clear()
{
    if (items_.empty() || !owner_)
        return;
    const bool deleted = model().deleteItems(*owner_, tid_);
    if (!deleted) {
        // Some may be gone already: the mirror keeps what the store kept.
        dropDeleted();
        throw zarn::InternalException(zarn::String(u"Failed to delete opalite item"));
    }
    detachAndRemoveLocal(0, size() - 1);
}

void SetupGroupImpl::dropDeleted()
{
    // Goes from the back so that a removal does not shift the slots still to be looked at. An
    // opened node is judged by its own handle, an empty slot by whether the store still has that
    // index: with three empty slots and two items left in the store, only slot 2 goes.
    for (int i = size() - 1; i >= 0; --i) {
        OP5_ITEM parent = storeParent();
        const SetupItemImpl* node = items_[static_cast<size_t>(i)].get();
        const bool gone = node ? (!node->storeItem() || OP5_isItemDetached(node->storeItem()))
                               : (!parent || OP5_getItem(parent, tid_, i) == nullptr);
        if (gone)
            detachAndRemoveLocal(i, i);
    }
}

zarn::RCPtr<SetupItem> SetupGroupImpl::appendCopyOf(OP5_ITEM storeItem)
{
    // Items of one group all share its TID, so a store item of another kind is refused before the
    // model is asked to copy it.
    if (!storeItem || OP5_getTid(storeItem, nullptr) != tid_)
        throw zarn::Exception(zarn::translate(u"Can't insert item of the wrong TID into a group."));
    SetupModel& setup = model();
    if (!owner_)
        throw zarn::InternalException(zarn::String(u"SetupGroupImpl::appendCopyOf: the root group takes no items"));
    return setup.appendCopyOf(*owner_, storeItem);
}

void SetupGroupImpl::load(std::vector<uint16_t>& scratch)
{
    OP5_ITEM parent = storeParent();
    const int count = parent ? static_cast<int>(OP5_getItemCount(parent, tid_)) : 0;
    // All slots exist before the first is filled. If a node cannot be opened the exception leaves
    // the rest empty, and without a store parent the list becomes empty.
    items_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        items_[static_cast<size_t>(i)] = makeLoadedNode(i, scratch, "SetupGroupImpl::load openItem failure");
}

// The range includes both ends, so an empty range cannot be expressed and is refused, as is every
// index on an empty group.
void SetupGroupImpl::checkRange(int first, int last, const char* where) const
{
    if (first < 0 || last < first || last >= size())
        throw zarn::InternalException(zarn::String(where));
}

void SetupGroupImpl::insertLocal(int first, int last, std::vector<uint16_t>& scratch)
{
    // first may equal size(): with three nodes, 3 to 4 mirrors two items that the store has
    // appended.
    if (first < 0 || last < first || first > size())
        throw zarn::InternalException(zarn::String(u"SetupGroupImpl::insertLocal: invalid range"));
    // All nodes are made before items_ is touched, so one that fails to open leaves the mirror
    // unchanged. Listeners get one event for the whole range.
    std::vector<zarn::RCPtr<SetupItemImpl>> made;
    made.reserve(static_cast<size_t>(last - first + 1));
    for (int d = first; d <= last; ++d)
        made.push_back(makeLoadedNode(d, scratch, "SetupGroupImpl::insertLocal openItem failure"));
    items_.insert(items_.begin() + first, made.begin(), made.end());
    model().postNodeEvent(SetupNodeEvent(zarn::RCPtr<SetupGroup>(this), SetupNodeEvent::Inserted));
}

void SetupGroupImpl::removeLocal(int first, int last)
{
    checkRange(first, last, "SetupGroupImpl::removeLocal: invalid range");
    // These references keep the nodes alive through their events, while the list already reads
    // without them. Each opened node gets its own event and the group one at the end; an empty
    // slot has no node to report.
    std::vector<zarn::RCPtr<SetupItemImpl>> removed(items_.begin() + first, items_.begin() + last + 1);
    items_.erase(items_.begin() + first, items_.begin() + last + 1);
    SetupModel* setup = setup_;
    for (const zarn::RCPtr<SetupItemImpl>& item : removed) {
        if (!item)
            continue;
        const SetupNodeEvent event(zarn::RCPtr<SetupItem>(item.get()), SetupNodeEvent::Removed);
        if (setup)
            setup->postNodeEvent(event);
        else
            item->notify(event);
    }
    const SetupNodeEvent event(zarn::RCPtr<SetupGroup>(this), SetupNodeEvent::Removed);
    if (setup)
        setup->postNodeEvent(event);
    else
        notify(event);
}

// Nodes are detached before they are reported, so listeners meet them already cut off from the
// store. SetupItemImpl::notify has a branch of its own for that state.
void SetupGroupImpl::detachAndRemoveLocal(int first, int last)
{
    checkRange(first, last, "SetupGroupImpl::detachAndRemoveLocal: invalid range");
    for (int i = first; i <= last; ++i)
        if (const zarn::RCPtr<SetupItemImpl>& item = items_[static_cast<size_t>(i)])
            item->detach();
    removeLocal(first, last);
}

// The target is the index after the move: A B C D with 0 to 2 becomes B C A D, with 3 to 1 it
// becomes A D B C. Equal indexes change nothing in the list but still post the event.
void SetupGroupImpl::moveLocal(int from, int to)
{
    checkRange(from, from, "SetupGroupImpl::moveLocal: invalid index");
    checkRange(to, to, "SetupGroupImpl::moveLocal: invalid index");
    const auto f = items_.begin() + from;
    const auto t = items_.begin() + to;
    if (from < to)
        std::rotate(f, f + 1, t + 1);
    else if (to < from)
        std::rotate(t, f, f + 1);
    model().postNodeEvent(SetupNodeEvent(zarn::RCPtr<SetupGroup>(this), SetupNodeEvent::Moved));
}

bool SetupGroupImpl::moveItem(SetupItemImpl* item, int to)
{
    const int from = indexOf(item);
    if (from < 0 || to < 0 || to >= size() || !item->isValid())
        return false;
    // Already in place counts as success, with no store command and no event.
    if (from == to)
        return true;
    if (!model().moveItem(item->storeItem(), to))
        return false;
    moveLocal(from, to);
    return true;
}
