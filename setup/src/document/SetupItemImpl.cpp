/*
 * Ties one node object to one store item and gives it values, child groups, references and events.
 * The store keeps a client pointer back to the node, and the node keeps its groups sorted by TID,
 * each holding the child nodes in turn. Value writes run through one helper that calls the
 * SetupModel and posts an event only if the revision moved. When an item leaves the store,
 * detach() clears the handles of its whole subtree, while the objects live on for whoever holds
 * them. When the document closes, walkTree() cuts the entire tree loose and may free it on the
 * way.
 */
#include <setup/document/SetupItemImpl.h>

#include <opalite/ItemIterator.h>
#include <opalite/OpaliteLocation.h>
#include <opalite/ValueAccessors.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <stdexcept>

SetupNode::~SetupNode() = default;

// A node needs a group from the start, though it may lose it later through orphan(). A null handle
// is accepted and simply leaves no store item to link back from.
SetupItemImpl::SetupItemImpl(SetupGroupImpl* parent, OP5_ITEM handle) : handle_(handle), parent_(parent)
{
    if (!parent)
        throw zarn::InternalException(zarn::String(u"SetupItemImpl must have a parent."));
    if (handle_)
        OP5_setClientPtr(handle_, this);
}

SetupItemImpl::~SetupItemImpl()
{
    // The entries go first, while the handle is still set.
    dropReferenceEntry(true);
    dropNameEntry(true);
    // Another node may have become the client of this store item since, and its link must not be
    // wiped.
    if (handle_ && OP5_getClientPtr(handle_) == this)
        OP5_setClientPtr(handle_, nullptr);
    // A group someone else still holds would keep a pointer to this freed owner, so it is cut
    // loose; the others go with the list.
    for (const zarn::RCPtr<SetupGroupImpl>& group : groups_)
        if (group->referenceCount() > 1)
            group->orphan();
}

// The TID lives in the group, so it is saved before the link is cut; tid() then still answers
// correctly.
void SetupItemImpl::orphan() noexcept
{
    if (parent_)
        orphanTid_ = parent_->tid();
    parent_ = nullptr;
}

// The quiet counterpart of setup(): null instead of an exception, for callers that can go on
// without a document.
SetupModel* SetupItemImpl::documentPointer() const noexcept
{
    return parent_ ? parent_->setupPointer() : nullptr;
}

// The channel must already name this item as its own. One channel cannot replace another directly:
// null has to be set in between, while setting the same one again is accepted.
void SetupItemImpl::setChannel(SetupChannel* channel)
{
    if (channel && channel->item().get() != this)
        throw zarn::InternalException(zarn::String(u"Unexpected SetupItem <=> SetupChannel association"));
    if (SetupChannel* held = channel_.get(); held && held != channel)
        throw zarn::InternalException(zarn::String(u"Unexpected SetupItem <=> SetupChannel change of association"));
    channel_ = channel;
}

SetupModel* SetupItemImpl::setup() const
{
    if (!parent_)
        throw zarn::InternalException(zarn::String(u"Invalid setup pointer"));
    return parent_->setup();
}

SetupModel& SetupItemImpl::model() const
{
    return *setup();
}

zarn::RCPtr<SetupItem> SetupItemImpl::parentItem() const
{
    // Null both for an orphan and for an item in a root group, which has no owner.
    return zarn::RCPtr<SetupItem>(parent_ ? parent_->owner() : nullptr);
}

zarn::RCPtr<SetupGroup> SetupItemImpl::parentGroup() const
{
    return zarn::RCPtr<SetupGroup>(parent_);
}

// A valid item tells its listeners and passes the event to its group, and so on up to the root.
// Removals are not passed up, because SetupGroupImpl::removeLocal reports the group's change with
// an event of its own.
void SetupItemImpl::notify(const SetupNodeEvent& event)
{
    // Listeners may release the node while it is still telling them; this reference holds it to
    // the end.
    const zarn::RCPtr<SetupItemImpl> keep(this);
    if (isValid()) {
        listeners_.forEach([&](SetupNodeListener& l) { l.onSetupNodeEvent(event); });
    } else if (event.isItemRemoved() && event.node().get() == this) {
        // Listeners of a detached item still learn that it went.
        const SetupNodeEvent removed(zarn::RCPtr<SetupItem>(this), SetupNodeEvent::Removed);
        listeners_.forEach([&](SetupNodeListener& l) { l.onSetupNodeEvent(removed); });
    }
    if (!event.isItemRemoved() && parent_)
        parent_->notify(event);
}

uint16_t SetupItemImpl::tid() const
{
    return parent_ ? parent_->tid() : orphanTid_;
}

int SetupItemImpl::index() const
{
    return parent_ ? parent_->indexOf(this) : -1;
}

bool SetupItemImpl::moveTo(int index)
{
    return parent_ && parent_->moveItem(this, index);
}

// Copying and comparing throw on an expired item, since a made-up answer would pass for a real
// one. Plain reads instead answer null, 0 or false, and value writes return false.
void SetupItemImpl::ensureValid() const
{
    if (!isValid())
        throw zarn::ObjectExpiredException();
}

zarn::RCPtr<SetupItem> SetupItemImpl::nodeFor(OP5_ITEM handle) const
{
    SetupModel* document = documentPointer();
    // Takes a failed search as well: a null handle gives a null node, as does an item without a
    // document.
    return handle && document ? document->itemForHandle(handle) : nullptr;
}

zarn::RCPtr<SetupItem> SetupItemImpl::getReference(uint16_t rid) const
{
    if (!isValid())
        return nullptr;
    return nodeFor(OP5_getReference(handle_, rid));
}

uint16_t SetupItemImpl::getReferenceVid(uint16_t rid) const
{
    if (!isValid())
        return 0;
    return OP5_getReferenceVid(handle_, rid);
}

// The binary search depends on groups_ being sorted by TID with no TID twice; load() and group()
// both keep it so.
SetupGroupImpl* SetupItemImpl::findGroup(uint16_t tid) const noexcept
{
    const auto it = std::lower_bound(groups_.begin(), groups_.end(), tid,
                                     [](const zarn::RCPtr<SetupGroupImpl>& g, uint16_t t) { return g->tid() < t; });
    return it != groups_.end() && (*it)->tid() == tid ? it->get() : nullptr;
}

zarn::RCPtr<SetupGroup> SetupItemImpl::group(uint16_t tid, int create)
{
    const auto it = std::lower_bound(groups_.begin(), groups_.end(), tid,
                                     [](const zarn::RCPtr<SetupGroupImpl>& g, uint16_t t) { return g->tid() < t; });
    if (it != groups_.end() && (*it)->tid() == tid)
        return zarn::RCPtr<SetupGroup>(it->get());
    // Only the value 1 creates a group; anything else is a plain lookup.
    if (create != 1)
        return nullptr;
    zarn::RCPtr<SetupGroupImpl> made(new SetupGroupImpl(documentPointer(), this, tid));
    // Inserting at the lower bound keeps the order: 7 goes between 5 and 9. The new group starts
    // with no nodes and is not filled from the store here.
    groups_.insert(it, made);
    return zarn::RCPtr<SetupGroup>(made.get());
}

zarn::RCPtr<SetupGroup> SetupItemImpl::groupAt(int index) const
{
    if (index < 0 || index >= groupCount())
        return nullptr;
    return zarn::RCPtr<SetupGroup>(groups_[static_cast<size_t>(index)].get());
}

void SetupItemImpl::remove()
{
    const int at = index();
    // The group may drop the last reference to this node, so nothing of it is touched after this
    // call.
    if (at >= 0)
        parent_->removeAt(at);
}

zarn::RCPtr<SetupItem> SetupItemImpl::findLocalUInt8(uint16_t tid, uint16_t vid, uint8_t value)
{
    if (!isValid())
        return nullptr;
    // The search gets only the address of the value and no size, so the VID's own size has to
    // match the argument's. findLocalUInt16 tests for 2 in the same way.
    if (OP5_vidSize(vid, 0) != 1)
        throw zarn::InternalException(zarn::String(u"Invalid value size in SetupItemImpl::findLocalUInt8"));
    return nodeFor(OP5_findShallow(handle_, tid, vid, &value));
}

zarn::RCPtr<SetupItem> SetupItemImpl::findLocalUInt16(uint16_t tid, uint16_t vid, uint16_t value)
{
    if (!isValid())
        return nullptr;
    if (OP5_vidSize(vid, 0) != 2)
        throw zarn::InternalException(zarn::String(u"Invalid value size in SetupItemImpl::findLocalUInt16"));
    return nodeFor(OP5_findShallow(handle_, tid, vid, &value));
}

zarn::RCPtr<SetupItem> SetupItemImpl::findShallowUtf8(uint16_t tid, uint16_t vid, const char* text)
{
    return isValid() ? nodeFor(OP5_findShallowUtf8(handle_, tid, vid, text)) : nullptr;
}

zarn::RCPtr<SetupItem> SetupItemImpl::findShallowUtf16(uint16_t tid, uint16_t vid, const char16_t* text)
{
    return isValid() ? nodeFor(OP5_findShallowUtf16(handle_, tid, vid, text)) : nullptr;
}

zarn::RCPtr<SetupItem> SetupItemImpl::findUtf8(uint16_t tid, uint16_t vid, const char* text)
{
    return isValid() ? nodeFor(OP5_findUtf8(handle_, tid, vid, text)) : nullptr;
}

zarn::RCPtr<SetupItem> SetupItemImpl::findUtf16(uint16_t tid, uint16_t vid, const char16_t* text)
{
    return isValid() ? nodeFor(OP5_findUtf16(handle_, tid, vid, text)) : nullptr;
}

zarn::RCPtr<SetupItem> SetupItemImpl::appendCopyOf(OP5_ITEM storeItem)
{
    ensureValid();
    return model().appendCopyOf(*this, storeItem);
}

// Adds to what is here: values with the same VID are overwritten, others stay, and copied children
// are appended after the existing ones. A null source is ignored, whereas replaceChildrenFrom
// throws for it.
void SetupItemImpl::copyFromStoreItem(OP5_ITEM storeItem)
{
    ensureValid();
    if (!storeItem)
        return;
    std::vector<uint16_t> ids;
    Opalite5::getValueList(storeItem, ids);
    std::vector<uint8_t> bytes;
    for (const uint16_t vid : ids) {
        const uint32_t size = OP5_getValueSize(storeItem, vid);
        bytes.resize(size);
        // An empty value is not read but is still written with size 0, so that it exists here too.
        const uint32_t read = size ? OP5_getValue(storeItem, vid, bytes.data(), size) : 0;
        setValue(vid, bytes.data(), read);
    }
    // A group at a time: one step and one node event however many children.
    Opalite5::getTypeList(storeItem, ids);
    for (const uint16_t tid : ids)
        model().appendCopiesOf(*this, storeItem, tid);
}

void SetupItemImpl::replaceChildrenFrom(OP5_ITEM storeItem, uint16_t tid, int first)
{
    ensureValid();
    if (!storeItem || first < 0)
        throw zarn::InternalException(zarn::String(u"SetupItem::replaceChildrenFrom: no store item"));
    // The delete comes first and a refusal throws, so copies are not appended behind children that
    // should have gone.
    if (!model().deleteItemsFrom(*this, tid, first))
        throw zarn::InternalException(zarn::String(u"Failed to delete opalite item"));
    model().appendCopiesOf(*this, storeItem, tid);
}

OP5_ITEM SetupItemImpl::copyStoreItemTo(OP5_ITEM storeParent)
{
    ensureValid();
    // Goes straight to the store and not through the model, so no node event is posted from here.
    return OP5_copyItem(handle_, storeParent);
}

// Reads through the SetupItem interface alone, so the source need not be backed by the store.
// Values that the source lacks are left in place.
void SetupItemImpl::copyValuesFrom(const SetupItem& other)
{
    ensureValid();
    std::vector<uint16_t> ids;
    other.valueList(ids);
    std::vector<uint8_t> bytes;
    for (const uint16_t vid : ids) {
        bytes.resize(other.valueSize(vid));
        // A failed read skips the VID; writing anyway would store bytes that do not belong to it,
        // as the buffer is shared by all values. An empty value has nothing to read and is written
        // as it is.
        if (bytes.empty() || other.getValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size())))
            setValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
}

// Values first, then every child by recursion, each appended through its group with a step and an
// event of its own. copyFromStoreItem does the same for a store item with one step for each TID.
void SetupItemImpl::copyFrom(const SetupItem& other)
{
    ensureValid();
    copyValuesFrom(other);
    std::vector<uint16_t> tids;
    other.typeIds(tids);
    // The other item is not changed, but its group objects may have to be made.
    auto& source = const_cast<SetupItem&>(other);
    for (const uint16_t tid : tids) {
        const zarn::RCPtr<SetupGroup> from = source.group(tid, 1);
        const zarn::RCPtr<SetupGroup> to = group(tid, 1);
        // The count is fixed before the first insert, so the loop ends even if source and target
        // are the same group.
        const int count = from->size();
        for (int i = 0; i < count; ++i) {
            // The new item is appended before the source child is opened: if that child cannot be
            // opened, an empty item stands in its place. A refused insert skips only this child.
            const zarn::RCPtr<SetupItem> copy = to->insertItem(-1);
            if (const zarn::RCPtr<SetupItem> child = from->item(i); copy && child)
                copy->copyFrom(*child);
        }
    }
}

void SetupItemImpl::typeIds(std::vector<uint16_t>& tids) const
{
    tids.clear();
    // Asks the store rather than groups_, so the answer does not depend on which group objects
    // have been made.
    if (isValid())
        Opalite5::getTypeList(handle_, tids);
}

bool SetupItemImpl::isValueEqual(uint16_t vid, const SetupItem& other) const
{
    ensureValid();
    if (!other.isValid())
        throw zarn::ObjectExpiredException();
    return OP5_isValueEqual(vid, handle_, other.storeItem());
}

bool SetupItemImpl::areValuesEqual(const SetupItem& other) const
{
    ensureValid();
    if (!other.isValid())
        throw zarn::ObjectExpiredException();
    return OP5_areValuesEqual(handle_, other.storeItem());
}

bool SetupItemImpl::isEqual(const SetupItem& other) const
{
    // The value comparison runs first and throws if either side has expired, so the comparison of
    // the children needs no test of its own.
    return areValuesEqual(other) && Opalite5::itemsEqual(handle_, other.storeItem());
}

bool SetupItemImpl::itemsEqual(const SetupItem& other) const
{
    ensureValid();
    if (!other.isValid())
        throw zarn::ObjectExpiredException();
    return Opalite5::itemsEqual(handle_, other.storeItem());
}

int64_t SetupItemImpl::valueHash(uint16_t vid) const
{
    if (!handle_ || OP5_isItemDetached(handle_))
        return 0;
    return OP5_getValueHash(handle_, vid);
}

int SetupItemImpl::itemCount(uint16_t tid) const
{
    // A TID without a group object counts as empty; counting does not create one.
    const SetupGroupImpl* g = findGroup(tid);
    return g ? g->size() : 0;
}

zarn::RCPtr<SetupItem> SetupItemImpl::item(uint16_t tid, int index) const
{
    SetupGroupImpl* g = findGroup(tid);
    return g ? g->item(index) : nullptr;
}

zarn::RCPtr<SetupItem> SetupItemImpl::insertItem(uint16_t tid, int index)
{
    return group(tid, 1)->insertItem(index);
}

void SetupItemImpl::removeItem(uint16_t tid, int index)
{
    // Without a group there is nothing to do, but in an existing group an index out of range
    // throws.
    if (SetupGroupImpl* g = findGroup(tid))
        g->removeAt(index);
}

// --- values ---

template <class Write>
bool SetupItemImpl::write(Write&& store)
{
    // The setters and deleteValue all come through here. A false result means an expired item or a
    // refusal by the store, and neither posts an event.
    if (!isValid())
        return false;
    SetupModel& setup = model();
    // Comparing revisions shows whether the store really changed: 41 before and 41 after returns
    // true in silence, 42 posts one ValueChanged event for the item, which does not say which VID
    // changed.
    const uint64_t before = setup.proxy().revision();
    if (!store(setup))
        return false;
    // An unchanged value made no command: nobody needs to hear of it.
    if (setup.proxy().revision() != before && isValid())
        setup.postNodeEvent(SetupNodeEvent(zarn::RCPtr<SetupItem>(this), SetupNodeEvent::ValueChanged));
    return true;
}

bool SetupItemImpl::getValue(uint16_t vid, void* buffer, uint32_t size) const
{
    // A read that yields no bytes counts as false, so an empty value looks like a missing one
    // here; hasValue tells them apart.
    return isValid() && OP5_getValue(handle_, vid, buffer, size) != 0;
}

bool SetupItemImpl::setValue(uint16_t vid, const void* buffer, uint32_t size)
{
    return write([&](SetupModel& model) { return model.setValue(*this, vid, buffer, size); });
}

// Several values share one write and so at most one event. There is no rollback: if the second of
// three is refused, the first stays, the third is not tried and the result is false.
bool SetupItemImpl::setValues(std::initializer_list<ValueWrite> values)
{
    bool all = true;
    const bool written = write([&](SetupModel& model) {
        for (const ValueWrite& value : values)
            if (!model.setValue(*this, value.vid, value.bytes, value.size)) {
                all = false;
                break;
            }
        // What was written before a refusal is heard all the same.
        return true;
    });
    return written && all;
}

bool SetupItemImpl::hasValue(uint16_t vid) const
{
    return isValid() && OP5_hasValue(handle_, vid);
}

bool SetupItemImpl::valueList(std::vector<uint16_t>& vids) const
{
    if (!isValid()) {
        // Cleared so that a caller reusing its list does not take the former item's VIDs for this
        // one's.
        vids.clear();
        return false;
    }
    // Most items have a few values: one store call into a buffer on the
    // stack, a second only for a longer list.
    uint16_t first[32];
    // The count returned is the full number of values even when the buffer is too small: 40 values
    // return 40, and the list is then read again at that size.
    const uint32_t count = OP5_getValueList(handle_, first, std::size(first));
    if (count <= std::size(first)) {
        // Element by element: a call to copy a few VIDs costs more than they
        // do. Room first, so a fresh list is allocated once.
        vids.clear();
        vids.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            vids.push_back(first[i]);
        return true;
    }
    vids.resize(count);
    OP5_getValueList(handle_, vids.data(), count);
    return true;
}

uint32_t SetupItemImpl::vidSize(uint16_t vid, uint32_t flags) const
{
    return OP5_vidSize(vid, flags);
}

uint32_t SetupItemImpl::valueSize(uint16_t vid) const
{
    return isValid() ? OP5_getValueSize(handle_, vid) : 0;
}

bool SetupItemImpl::isTextVid(uint16_t vid) const
{
    return op5::isTextVid(vid);
}

bool SetupItemImpl::isLongTextVid(uint16_t vid) const
{
    return op5::isLongTextVid(vid);
}

bool SetupItemImpl::deleteValue(uint16_t vid)
{
    // A missing value is reported as false before any command is made.
    if (!hasValue(vid))
        return false;
    return write([&](SetupModel& model) { return model.deleteValue(*this, vid); });
}

bool SetupItemImpl::setText(uint16_t vid, const char* text)
{
    return write([&](SetupModel& model) { return model.setRawString(*this, vid, text); });
}

bool SetupItemImpl::setUtf8(uint16_t vid, const char* text)
{
    return write([&](SetupModel& model) { return model.setUtf8(*this, vid, text); });
}

bool SetupItemImpl::setUtf16(uint16_t vid, const char16_t* text)
{
    return write([&](SetupModel& model) { return model.setUtf16(*this, vid, text); });
}

bool SetupItemImpl::insertData(uint32_t size, const void* bytes)
{
    return write([&](SetupModel& model) { return model.setData(*this, size, bytes); });
}

bool SetupItemImpl::insertDataFromFile(const zarn::String&)
{
    if (!isValid())
        return false;
    throw std::runtime_error("notimpl");
}

bool SetupItemImpl::getRawString(uint16_t vid, std::string& text) const
{
    return isValid() && Opalite5::getRawString(handle_, vid, text);
}

bool SetupItemImpl::getUtf8(uint16_t vid, std::string& text) const
{
    return isValid() && Opalite5::getUtf8(handle_, vid, text);
}

bool SetupItemImpl::getUtf16(uint16_t vid, std::u16string& text) const
{
    return isValid() && Opalite5::getUtf16(handle_, vid, text);
}

uint32_t SetupItemImpl::getUtf8Buffer(uint16_t vid, char* buffer, uint32_t size) const
{
    // On an expired item the buffer is not written at all, not even with an end mark, so a caller
    // must look at the result before reading it. getUtf16Buffer behaves alike.
    return isValid() ? OP5_getUtf8(handle_, vid, buffer, size) : 0;
}

uint32_t SetupItemImpl::getUtf16Buffer(uint16_t vid, char16_t* buffer, uint32_t size) const
{
    return isValid() ? OP5_getUtf16(handle_, vid, buffer, size) : 0;
}

// --- structure ---

void SetupItemImpl::load(std::vector<uint16_t>& scratch)
{
    // Loading appends groups without looking for existing ones, so a second load would put TIDs in
    // twice and break the lookup.
    if (!groups_.empty())
        throw zarn::InternalException(zarn::String(u"SetupItemImpl: Can't load into an existing structure."));
    if (!isValid())
        return;
    refreshReferenceEntry();
    refreshNameEntry();
    Opalite5::getTypeList(handle_, scratch);
    // Sorted and without repeats, 9, 4, 9 becomes 4, 9. The groups are made in this order, which
    // is what findGroup and group search by.
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    groups_.reserve(scratch.size());
    for (const uint16_t tid : scratch)
        groups_.emplace_back(new SetupGroupImpl(documentPointer(), this, tid));
    // The scratch list is reused below; the groups hold their TIDs.
    for (const zarn::RCPtr<SetupGroupImpl>& g : groups_)
        g->load(scratch);
}

// Cuts the node and everything below it off from the store but leaves nodes, groups and their
// links in place, so holders can still walk the structure. The list may hold plain pointers
// because the walk itself releases no node.
void SetupItemImpl::detach()
{
    // Walks the subtree with a list, not by recursion.
    std::vector<SetupItemImpl*> pending{this};
    while (!pending.empty()) {
        SetupItemImpl* item = pending.back();
        pending.pop_back();
        // Already detached: its subtree was cut off together with it, so it is not walked again.
        if (!item->handle_)
            continue;
        item->dropReferenceEntry(true);
        item->dropNameEntry(true);
        if (OP5_getClientPtr(item->handle_) == item)
            OP5_setClientPtr(item->handle_, nullptr);
        item->handle_ = nullptr;
        for (const zarn::RCPtr<SetupGroupImpl>& g : item->groups_)
            for (const zarn::RCPtr<SetupItemImpl>& child : g->items())
                if (child)
                    pending.push_back(child.get());
    }
}

// Cuts every node loose and frees none.
void SetupItemImpl::detachTree()
{
    walkTree(false);
}

void SetupItemImpl::releaseTree(int32_t documentHolds)
{
    // Held by more than the document itself, the tree stays whole.
    walkTree(referenceCount() <= documentHolds);
}

// Each turn of the loop does one thing to the top frame: finish its item, step to its next group,
// or go down into its next child. If B below A is held outside, B stays and pins A, while a
// sibling of A that nobody holds is freed.
void SetupItemImpl::walkTree(bool release)
{
    // Depth first by frames rather than a list of every node: a group of
    // thousands of channels grows no list while the document closes, and
    // the nodes go in the order they were made. When the document goes, a
    // node is freed as soon as its subtree is done, while the walk still has
    // it at hand; a node or group held anywhere else keeps all below it and
    // the items above it, so that what holders reach reads as before.
    struct Frame {
        SetupItemImpl* item;
        size_t group;
        size_t child;
        bool keep;   // this subtree stays whole
        bool pinned; // something below is held: this item stays
    };
    const auto leave = [release](SetupItemImpl& item) {
        // The index dies with the document: entries are freed, not erased.
        item.dropReferenceEntry(false);
        item.dropNameEntry(false);
        // A closing document reads no store item's client again: one store
        // item fetched per node only to clear it is not worth it.
        if (!release && item.handle_ && OP5_getClientPtr(item.handle_) == &item)
            OP5_setClientPtr(item.handle_, nullptr);
        item.handle_ = nullptr;
    };
    // The list that contains a node or group accounts for one reference; anything above that is a
    // holder outside the tree.
    const auto heldElsewhere = [](const auto& node) { return node.referenceCount() > 1; };
    boost::container::small_vector<Frame, 32> stack;
    leave(*this);
    // The root starts as pinned because the caller owns it: it is not in any list that this walk
    // could release it from.
    stack.push_back({this, 0, 0, !release, true});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.group == top.item->groups_.size()) {
            const bool stays = top.keep || top.pinned;
            stack.pop_back();
            if (stays) {
                // The pin moves up one frame at a time as frames are finished, so a held node
                // saves each item above it.
                if (!stack.empty())
                    stack.back().pinned = true;
            } else {
                Frame& parent = stack.back(); // the root is pinned: a parent is there
                // The parent's cursor had already moved on when this child was entered, so the
                // child sits one slot back. The cursor relies on the list keeping its length when
                // the slot is released.
                parent.item->groups_[parent.group]->releaseItemAt(parent.child - 1);
            }
            continue;
        }
        SetupGroupImpl& group = *top.item->groups_[top.group];
        // The cursor is 0 only on entering a group, so this runs once for each group, empty ones
        // included.
        if (top.child == 0)
            group.forgetSetup();
        const SetupGroupImpl::ItemList& items = group.items();
        if (top.child == items.size()) {
            ++top.group;
            top.child = 0;
            continue;
        }
        // The cursor advances before the walk goes down, so the parent resumes at the next
        // sibling. An empty slot is passed over.
        SetupItemImpl* child = items[top.child++].get();
        if (child) {
            leave(*child);
            // A held group must still reach its items and its owner, so it pins the item above and
            // keeps every child whole.
            const bool heldGroup = heldElsewhere(group);
            top.pinned = top.pinned || heldGroup;
            const bool keep = top.keep || heldGroup || heldElsewhere(*child);
            stack.push_back({child, 0, 0, keep, false}); // `top` is not used past here
        }
    }
}
