/*
 * Reads and edits one item of a document tree: its values, its groups of children and its own
 * place under its parent. Values exist either as packed records or as ValueNodes, and a non-null
 * packedValues_ selects the records; reads answer from both forms, while writes call unpack()
 * first. An attached child is tied to its group in three ways that must agree: the group's items_,
 * the child's group_ and its index_. Methods that put an item into a group make list room before
 * they link it, and finish with the session's touch(). A parent's groups move between its visible
 * groups_ and its hidden_ list as they fill and empty.
 */
#include "Item.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "Error.h"
#include "Session.h"
#include "ValueNode.h"

namespace op5 {

// A large document holds millions of items: each is small, and what reads and
// walks use fits the size of one cache line at its front.
static_assert(sizeof(void*) != 8 || sizeof(Item) <= 104, "a loaded item is 104 bytes at most");
// Their lists live in the session's runs: a session ends without visiting them.
static_assert(std::is_trivially_destructible_v<Item> && std::is_trivially_destructible_v<Group>,
              "items and groups own no memory");


namespace {

// Room for extra more entries, growing geometrically from first; called
// before a change so that a failed allocation leaves everything as it was.
// The room comes from the session's runs, as a loaded list's does: a document
// built item by item (an import) holds, and its close frees, no heap block
// per list.
constexpr size_t kFirstValues = 8; // most items get several values
constexpr size_t kFirstGroups = 4;
constexpr size_t kFirstItems = 4;
constexpr size_t kFirstHidden = 2;

template <class T>
void makeRoom(Session& session, NodeList<T>& list, size_t extra, size_t first)
{
    // A full list of 8 asked for 1 more with first 8 gets max(9, 16, 8) = 16 entries; an empty one
    // asked for 20 with first 4 gets 20 at once.
    const size_t needed = list.size() + extra;
    if (needed > list.capacity())
        list.reserve(session.listRuns(), std::max({needed, 2 * list.capacity(), first}));
}

} // namespace

// Groups store no index of their own, so the place is searched for in the parent's order on each
// call. A hidden group is in no order and gives -1.
int32_t Group::position() const noexcept
{
    if (!visible_)
        return -1;
    const auto& order = parent_->groups();
    const auto found = std::find(order.begin(), order.end(), this);
    return found == order.end() ? -1 : static_cast<int32_t>(found - order.begin());
}

// Restores the rule that items_[i]->index_ == i from the given place on. It must follow any erase
// or rotate of items_, because unlinkFromGroup() and moveTo() find an item by its index_ and do
// not search.
void Group::renumber(size_t from) noexcept
{
    for (size_t i = from; i < items_.size(); ++i)
        items_[i]->index_ = static_cast<int32_t>(i);
}

// Detaching changes the state of the detached item alone, so its descendants still say Attached.
// Only the walk up to the root tells: an Attached child below a Detached parent gives true here.
bool Item::isDetached() const noexcept
{
    for (const Item* item = this; item; item = item->parent_)
        if (item->state_ != ItemState::Attached)
            return true;
    return false;
}

void Item::requireLive() const
{
    if (state_ == ItemState::Deleted)
        fail(OP5_E_DETACHED, "The item has been deleted");
}

void Item::requireWritable() const
{
    requireLive();
}

// Values

void Item::unpack() const
{
    RunPool& runs = session_->listRuns();
    NodeList<ValueNode*> made;
    made.reserve(runs, packedCount_);
    // Nodes come from the session's arena; if this throws, those already made
    // stay unused and the item stays packed.
    try {
        for (uint32_t i = 0; i < packedCount_; ++i) {
            const OP5_VALUE_INFO& packed = packedValues_[i];
            ValueNode* value = session_->makeValue(packed.vid);
            value->assignShared(*session_, nullptr, static_cast<const uint8_t*>(packed.bytes), packed.size);
            made.push_back(runs, value);
        }
    } catch (...) {
        made.reset(runs);
        throw;
    }
    // Nothing can throw from here on. The nodes go in before packedValues_ is cleared, since that
    // pointer decides which form reads use; the reset then gives back whatever room values_ had
    // before.
    values_.swap(made);
    made.reset(runs);
    packedValues_ = nullptr;
    packedCount_ = 0;
    packedBytes_ = 0;
}

ValueNode* Item::findValue(uint16_t vid) const
{
    if (packedValues_) {
        // The records are searched first so that asking for an absent VID does not cost the item
        // its packed form.
        if (valueIndex(vid) < 0)
            return nullptr;
        unpack();
    }
    for (ValueNode* value : values_)
        if (value->vid() == vid)
            return value;
    return nullptr;
}

// Returns the full count even when fewer fit: with 5 values and a capacity of 2 it writes 2 VIDs
// and returns 5, so a caller can size its array with a first call that passes null.
uint32_t Item::valueVids(uint16_t* vids, uint32_t capacity) const noexcept
{
    if (!packedValues_) {
        if (vids)
            for (size_t i = 0; i < values_.size() && i < capacity; ++i)
                vids[i] = values_[i]->vid();
        return static_cast<uint32_t>(values_.size());
    }
    if (vids)
        for (uint32_t i = 0; i < packedCount_ && i < capacity; ++i)
            vids[i] = packedValues_[i].vid;
    return packedCount_;
}

uint16_t Item::valueVid(uint32_t index) const noexcept
{
    if (index >= valueCount())
        return 0;
    return packedValues_ ? packedValues_[index].vid : values_[index]->vid();
}

bool Item::findBytesSlow(uint16_t vid, const uint8_t*& bytes, uint32_t& size) const noexcept
{
    // The inline path tried the value last found and the next: search all.
    const int32_t at = valueIndex(vid);
    if (at < 0)
        return false;
    // Stored so that the next findBytes() starts here. Relaxed order is enough, as the hint
    // carries no other data and its VID is compared at each use.
    valueHint_.store(static_cast<uint32_t>(at), std::memory_order_relaxed);
    if (packedValues_) {
        bytes = static_cast<const uint8_t*>(packedValues_[at].bytes);
        size = packedValues_[at].size;
        return true;
    }
    const ValueNode* value = values_[static_cast<size_t>(at)];
    bytes = value->data();
    size = value->size();
    // A node without bytes in memory counts as not found here, though the item does hold the
    // value; size is set all the same.
    return bytes != nullptr;
}

bool Item::hasValue(uint16_t vid) const noexcept
{
    // Nodes are checked by index, because findBytes() would answer false for a value that exists
    // but has no bytes in memory. Packed records do not have that case.
    if (!packedValues_)
        return valueIndex(vid) >= 0;
    // Through the hint: checks mostly go in order too.
    const uint8_t* bytes;
    uint32_t size;
    return findBytes(vid, bytes, size);
}

// Searches whichever form is current and makes no nodes. The first match wins, and the index fits
// both packedValues_ and values_.
int32_t Item::valueIndex(uint16_t vid) const noexcept
{
    if (!packedValues_) {
        for (size_t i = 0; i < values_.size(); ++i)
            if (values_[i]->vid() == vid)
                return static_cast<int32_t>(i);
        return -1;
    }
    for (uint32_t i = 0; i < packedCount_; ++i)
        if (packedValues_[i].vid == vid)
            return static_cast<int32_t>(i);
    return -1;
}

uint32_t Item::valueInfos(OP5_VALUE_INFO* infos, uint32_t capacity) const noexcept
{
    // With no array the capacity drops to 0, so nothing is written and only the count is returned.
    if (!infos)
        capacity = 0;
    if (!packedValues_) {
        const size_t count = std::min<size_t>(capacity, values_.size());
        for (size_t i = 0; i < count; ++i) {
            const ValueNode* value = values_[i];
            infos[i] = {value->data(), value->size(), value->vid()};
        }
        return static_cast<uint32_t>(values_.size());
    }
    const uint32_t count = std::min(packedCount_, capacity);
    for (uint32_t i = 0; i < count; ++i)
        infos[i] = packedValues_[i];
    return packedCount_;
}

// Gives the node for vid, making it when absent. The index at matters only for a new value and is
// cut to the list's end: 9 in a list of 3 inserts at 3, and the default SIZE_MAX always appends.
// An existing value keeps its place.
ValueNode& Item::valueForWrite(uint16_t vid, size_t at)
{
    requireWritable();
    if (packedValues_)
        unpack();
    if (ValueNode* value = findValue(vid))
        return *value;
    // Room comes first, so the insert below cannot fail once the node is made. The place must be
    // computed after this, since growing moves the entries and would leave an older iterator
    // dangling.
    makeRoom(*session_, values_, 1, kFirstValues);
    ValueNode* made = session_->makeValue(vid);
    const auto place = values_.begin() + static_cast<std::ptrdiff_t>(std::min(at, values_.size()));
    values_.insert(session_->listRuns(), place, made);
    return *made;
}

// Skips the checks of valueForWrite(): no test for a duplicate VID, none for a deleted item, and
// no valueChanged(). The node goes straight into values_, which reads consult only while the item
// is not packed.
ValueNode& Item::appendLoadedValue(uint16_t vid)
{
    ValueNode* made = session_->makeValue(vid);
    values_.push_back(session_->listRuns(), made);
    return *made;
}

void Item::valueChanged(uint16_t vid)
{
    session_->valueChanged(*this, vid);
}

// Like the other setters below, it assigns first and reports after, so the session hears of the
// change when the new contents are in place; if the assignment throws, nothing is reported.
void Item::setBytes(uint16_t vid, const void* bytes, uint32_t size)
{
    valueForWrite(vid).assignCopy(*session_, bytes, size);
    valueChanged(vid);
}

void Item::setBytesAt(uint16_t vid, uint32_t index, const void* bytes, uint32_t size)
{
    valueForWrite(vid, index).assignCopy(*session_, bytes, size);
    valueChanged(vid);
}

void Item::setZeroes(uint16_t vid, uint32_t size)
{
    valueForWrite(vid).assignZeroes(*session_, size);
    valueChanged(vid);
}

void Item::setFrom(uint16_t vid, const ValueNode& source, const Session& sourceSession)
{
    valueForWrite(vid).assignFrom(*session_, source, sourceSession);
    valueChanged(vid);
}

void Item::setShared(uint16_t vid, std::shared_ptr<const void> keep, const uint8_t* bytes, uint32_t size)
{
    valueForWrite(vid).assignShared(*session_, std::move(keep), bytes, size);
    valueChanged(vid);
}

// Overwrites part of a value and lengthens it if needed, by building the whole new contents and
// setting them. With 10 bytes held, 8 bytes at offset 6 give max(10, 14) = 14. Offset 10 appends,
// while 11 would leave a gap and is refused. An absent value counts as empty, so only offset 0
// works and creates it.
void Item::writeBytes(uint16_t vid, uint32_t offset, const void* bytes, uint32_t size)
{
    requireWritable();
    ValueNode* value = findValue(vid);
    const uint32_t oldSize = value ? value->size() : 0;
    if (offset > oldSize)
        fail(OP5_E_RANGE, "Write offset beyond the end of value " + std::to_string(vid));
    // Tested by subtraction, because offset + size could wrap around in 32 bits and pass as a
    // small number.
    if (size > UINT32_MAX - offset)
        fail(OP5_E_RANGE, "Value " + std::to_string(vid) + " would exceed 4 GiB");
    const uint32_t newSize = std::max(oldSize, offset + size);
    // The merge happens in a separate buffer, so the value stays as it was if this allocation or
    // the read throws, and bytes may point into the value's own old contents.
    std::vector<uint8_t> merged(newSize);
    if (value && oldSize)
        value->read(0, merged.data(), oldSize);
    if (size)
        std::copy_n(static_cast<const uint8_t*>(bytes), size, merged.begin() + offset);
    setBytes(vid, merged.data(), newSize);
}

void Item::deleteValue(uint16_t vid)
{
    requireWritable();
    if (packedValues_)
        unpack();
    const auto found = std::find_if(values_.begin(), values_.end(), [vid](ValueNode* v) { return v->vid() == vid; });
    // Deleting an absent value is no error and reports no change.
    if (found == values_.end())
        return;
    (*found)->markDeleted(*session_);
    values_.erase(found);
    valueChanged(vid);
}

void Item::deleteAllValues()
{
    requireWritable();
    if (packedValues_)
        unpack();
    NodeList<ValueNode*> gone;
    // The list is emptied before the first report, so whatever valueChanged() leads to already
    // sees an item without values.
    gone.swap(values_);
    // Gives the old list's run back on every way out, also when valueChanged() throws; NodeList
    // has no destructor that would do it.
    struct GiveBack {
        NodeList<ValueNode*>& list;
        RunPool& runs;
        ~GiveBack() { list.reset(runs); }
    } giveBack{gone, session_->listRuns()};
    for (ValueNode* value : gone) {
        value->markDeleted(*session_);
        valueChanged(value->vid());
    }
}

// Groups

Group* Item::findGroup(uint16_t tid) const noexcept
{
    for (Group* group : groups_)
        if (group->tid() == tid)
            return group;
    if (hidden_)
        for (Group* group : *hidden_)
            if (group->tid() == tid)
                return group;
    return nullptr;
}

uint32_t Item::childCount(uint16_t tid) const noexcept
{
    const Group* group = findGroup(tid);
    return group ? static_cast<uint32_t>(group->items().size()) : 0;
}

Item* Item::child(uint16_t tid, int64_t index) const noexcept
{
    const Group* group = findGroup(tid);
    return group ? group->item(index) : nullptr;
}

// Moves a group to the end of the visible order; one that was emptied and fills again does not
// regain its former place.
void Item::showGroup(Group& group)
{
    if (group.visible_)
        return;
    // This is the only step that can throw, and it comes before the group leaves hidden_. Callers
    // that must not fail at this point make the same room beforehand, which turns this call into a
    // no-op.
    makeRoom(*session_, groups_, 1, kFirstGroups);
    if (hidden_) {
        const auto found = std::find(hidden_->begin(), hidden_->end(), &group);
        if (found != hidden_->end())
            hidden_->erase(found);
    }
    groups_.push_back(session_->listRuns(), &group);
    group.visible_ = true;
}

// Called after an item has left its group. The group leaves the order but remains an object with
// its TID, and findGroup() can still reach it through hidden_.
void Item::hideGroupIfEmpty(Group& group) noexcept
{
    if (!group.visible_ || !group.items_.empty())
        return;
    const auto found = std::find(groups_.begin(), groups_.end(), &group);
    if (found != groups_.end())
        groups_.erase(found);
    group.visible_ = false;
    try {
        hiddenGroups().push_back(session_->listRuns(), &group);
    } catch (...) {
        // Only the handle's lookup by TID is lost; the group itself stays valid.
    }
}

NodeList<Group*>& Item::hiddenGroups()
{
    // The list object itself is placed in a run. No destructor call is needed, as NodeList is
    // trivially destructible.
    if (!hidden_)
        hidden_ = new (session_->listRuns().take(sizeof(NodeList<Group*>))) NodeList<Group*>();
    return *hidden_;
}

// Finds the group for a TID or makes an empty one that starts out hidden. The caller shows it with
// showGroup() once an item is in; for a detached item it stays hidden until restore().
Group& Item::groupForAppend(uint16_t tid)
{
    Group* group = findGroup(tid);
    if (!group) {
        NodeList<Group*>& hidden = hiddenGroups();
        // Room before makeGroup(), so a group that was made is sure to get into the list.
        makeRoom(*session_, hidden, 1, kFirstHidden);
        group = session_->makeGroup(this, tid);
        hidden.push_back(session_->listRuns(), group);
    }
    return *group;
}

Item* Item::appendChildren(uint16_t tid, uint32_t count)
{
    requireWritable();
    if (tid == 0)
        fail(OP5_E_NOT_ALLOWED, "TID 0 is reserved for the root item");
    // An item at depth 1023 may still get children, at 1024; for one at 1024 the sum is 1025 and
    // the call fails. The checks come before the count, so even a count of 0 throws on a deleted
    // item.
    if (depth_ + 1 > kMaxDepth)
        fail(OP5_E_NOT_ALLOWED, "Items nest deeper than " + std::to_string(kMaxDepth) + " levels");
    if (count == 0)
        return nullptr;
    // A new group joins the order once its items are in: it needs no list of
    // hidden groups on the way, and a failure below leaves it unused.
    Group* found = findGroup(tid);
    Group& group = found ? *found : *session_->makeGroup(this, tid);
    // With all room made here, the push_back calls in the loop and the showGroup() after it
    // allocate nothing; makeItem() is what can still fail.
    makeRoom(*session_, group.items_, count, kFirstItems);
    if (!group.visible_)
        makeRoom(*session_, groups_, 1, kFirstGroups);
    const size_t before = group.items_.size();
    Item* first = nullptr;
    try {
        for (uint32_t i = 0; i < count; ++i) {
            Item* child = session_->makeItem(this, tid, depth_ + 1);
            child->group_ = &group;
            // Numbers continue from the present size: two children added to a group of 3 get 3 and
            // 4. They fit int32_t because NodeList refuses more than 0x7fffffff entries.
            child->index_ = static_cast<int32_t>(group.items_.size());
            group.items_.push_back(session_->listRuns(), child);
            if (!first)
                first = child;
        }
    } catch (...) {
        // All or nothing: the items already made stay unused in the arena.
        while (group.items_.size() > before)
            group.items_.erase(group.items_.end() - 1);
        throw;
    }
    showGroup(group);
    session_->touch();
    return first;
}

// Takes the item out of its group's list, closes the gap in the numbering and hides the group if
// it is now empty. Removing index 1 of 4 turns the old 2 and 3 into 1 and 2. group_ is kept, as
// restore() needs it.
void Item::unlinkFromGroup() noexcept
{
    Group* group = group_;
    // A detached item already has index -1, so remove() can call this for it without disturbing
    // the group.
    if (!group || index_ < 0)
        return;
    const size_t at = static_cast<size_t>(index_);
    if (at < group->items_.size() && group->items_[at] == this) {
        group->items_.erase(group->items_.begin() + static_cast<std::ptrdiff_t>(at));
        group->renumber(at);
    }
    index_ = -1;
    group->parent_->hideGroupIfEmpty(*group);
}

void Item::deleteChildren(uint16_t tid)
{
    requireWritable();
    Group* group = findGroup(tid);
    if (!group)
        return;
    // Going from the back, each erase moves no entries and renumbers none. The loop ends because
    // remove() takes the item out of items_, which relies on its index_ being right.
    while (!group->items_.empty())
        group->items_.back()->remove();
}

void Item::remove()
{
    if (isRoot())
        fail(OP5_E_NOT_ALLOWED, "The root item cannot be deleted");
    requireLive();
    // Must come before the walk, which covers what lies below the item and does not touch the
    // parent's list.
    unlinkFromGroup();
    // The whole subtree becomes tombstones; no recursion, trees may be deep.
    std::vector<Item*> pending{this};
    while (!pending.empty()) {
        Item* item = pending.back();
        pending.pop_back();
        item->state_ = ItemState::Deleted;
        item->index_ = -1;
        for (ValueNode* value : item->values_)
            value->markDeleted(*session_);
        item->setPacked(nullptr, 0, 0); // no node, so no handle, was ever given out
        // A deleted item comes back no more: its lists give their room back.
        RunPool& runs = session_->listRuns();
        item->values_.reset(runs);
        for (Group* group : item->groups_) {
            // The children are queued before the group's run is given back, since that run holds
            // the only list of them.
            for (Item* child : group->items_)
                pending.push_back(child);
            group->items_.reset(runs);
            group->visible_ = false;
        }
        item->groups_.reset(runs);
        if (item->hidden_)
            item->hidden_->reset(runs);
    }
    session_->touch();
}

void Item::detach()
{
    if (isRoot())
        fail(OP5_E_NOT_ALLOWED, "The root item cannot be detached");
    requireLive();
    if (state_ == ItemState::Detached)
        return;
    // The subtree is left as it is: its items keep their own state, and isDetached() finds the
    // detached ancestor.
    unlinkFromGroup();
    state_ = ItemState::Detached;
    session_->touch();
}

void Item::restore()
{
    requireLive();
    if (state_ != ItemState::Detached)
        return;
    // An item detached before its parent was deleted is in no list, so the parent's remove() did
    // not reach it and it is still live itself. This check keeps it from returning under a deleted
    // parent.
    parent_->requireLive();
    Group& group = *group_;
    makeRoom(*session_, group.items_, 1, kFirstItems);
    if (!group.visible_)
        makeRoom(*session_, parent_->groups_, 1, kFirstGroups);
    // The item comes back as the last of its group, not at its old index. All room was made above,
    // so from here the links and the state change together.
    index_ = static_cast<int32_t>(group.items_.size());
    group.items_.push_back(session_->listRuns(), this);
    parent_->showGroup(group);
    state_ = ItemState::Attached;
    session_->touch();
    session_->itemsShown(*this);
}

void Item::moveTo(int64_t index)
{
    requireLive();
    if (state_ != ItemState::Attached || !group_)
        fail(OP5_E_DETACHED, "A detached item cannot be moved");
    auto& items = group_->items_;
    if (index < 0 || static_cast<uint64_t>(index) >= items.size())
        fail(OP5_E_RANGE, "Index " + std::to_string(index) + " is outside the group of " +
                              std::to_string(items.size()) + " items");
    const size_t from = static_cast<size_t>(index_);
    const size_t to = static_cast<size_t>(index);
    if (from == to)
        return;
    // The items between the two places shift by one. In [a b c d], moving 1 to 3 gives [a c d b],
    // and moving 3 to 1 gives [a d b c].
    if (from < to)
        std::rotate(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    items.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(items.begin() + static_cast<std::ptrdiff_t>(to), items.begin() + static_cast<std::ptrdiff_t>(from),
                    items.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    // Entries before the smaller index did not move, so numbering starts there.
    group_->renumber(std::min(from, to));
    session_->touch();
}

void Item::changeTid(uint16_t tid)
{
    if (isRoot())
        fail(OP5_E_NOT_ALLOWED, "The root item has no TID to change");
    if (tid == 0)
        fail(OP5_E_NOT_ALLOWED, "TID 0 is reserved for the root item");
    requireLive();
    if (tid == tid_)
        return;
    Group* target = parent_->findGroup(tid);
    Group* current = group_;
    if (state_ == ItemState::Detached) {
        // Restore will bring it back into the group of its new TID.
        group_ = &parent_->groupForAppend(tid);
        tid_ = tid;
        session_->touch();
        return;
    }
    const bool alone = current->items_.size() == 1;
    // Keeps the place in the order when the item is the only one in its group: with groups 10, 20,
    // 30, changing the lone item of 20 to 40 gives 10, 40, 30. If a visible group 40 exists, the
    // item joins its end through the other branch.
    if (alone && (!target || !target->visible_)) {
        // Retype the lone item together with its group's place in the order.
        if (!target) {
            // No group has the new TID, so the same Group object takes it over and needs no
            // relinking.
            current->tid_ = tid;
        } else {
            auto& order = parent_->groups_;
            auto& hidden = parent_->hiddenGroups();
            // Both calls may throw, so they precede the first change. After them, the push_back
            // and assign below find their room ready.
            makeRoom(*session_, hidden, 1, kFirstHidden);
            makeRoom(*session_, target->items_, 1, kFirstItems);
            const auto slot = std::find(order.begin(), order.end(), current);
            *slot = target;
            const auto wasHidden = std::find(hidden.begin(), hidden.end(), target);
            if (wasHidden != hidden.end())
                hidden.erase(wasHidden);
            // The two groups trade roles: target takes the slot in the order and current goes to
            // the hidden list, empty but keeping its room.
            hidden.push_back(session_->listRuns(), current);
            current->visible_ = false;
            current->items_.clear();
            target->visible_ = true;
            target->items_.assign(session_->listRuns(), 1, this);
            group_ = target;
            index_ = 0;
        }
        tid_ = tid;
    } else {
        Group& destination = parent_->groupForAppend(tid);
        makeRoom(*session_, destination.items_, 1, kFirstItems);
        if (!destination.visible_)
            makeRoom(*session_, parent_->groups_, 1, kFirstGroups);
        // Must run while group_ and index_ still name the old place. It also hides the old group
        // if this was its last item.
        unlinkFromGroup();
        index_ = static_cast<int32_t>(destination.items_.size());
        destination.items_.push_back(session_->listRuns(), this);
        parent_->showGroup(destination);
        group_ = &destination;
        tid_ = tid;
    }
    session_->touch();
    session_->itemsShown(*this);
}

void Item::moveGroup(Group& group, int64_t index)
{
    Item& parent = *group.parent_;
    parent.requireLive();
    if (!group.visible_)
        fail(OP5_E_NOT_ALLOWED, "An empty group has no place to move");
    auto& order = parent.groups_;
    if (index < 0 || static_cast<uint64_t>(index) >= order.size())
        fail(OP5_E_RANGE, "Group index " + std::to_string(index) + " is outside the " +
                              std::to_string(order.size()) + " groups");
    // Sure to be found, as a visible group is in its parent's order. Moving A to index 2 in [A B C
    // D] gives [B C A D]. No renumbering follows, since position() searches the order itself.
    const auto from = std::find(order.begin(), order.end(), &group);
    const auto to = order.begin() + static_cast<std::ptrdiff_t>(index);
    if (from < to)
        std::rotate(from, from + 1, to + 1);
    else if (to < from)
        std::rotate(to, from, from + 1);
    parent.session_->touch();
}

} // namespace op5
