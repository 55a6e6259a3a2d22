#include <opalite/UndoCmd.h>

#include <opalite/OpaliteError.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/IdentifierNames.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace Opalite5 {

namespace {

uint32_t lastErrorOr1(OP5_SESSION session)
{
    const int32_t error = OP5_lastError(session);
    return error != 0 ? static_cast<uint32_t>(error) : OP5_E_GENERAL;
}

bool isAttached(OP5_ITEM item)
{
    return item && !OP5_isItemDetached(item);
}

uint16_t tidOf(OP5_ITEM item)
{
    return OP5_getTid(item, nullptr);
}

// Text bytes as the hook stores them: size 0 means a NUL-terminated text; at
// most `limit` bytes.
size_t textLength(const void* bytes, uint32_t size, size_t limit)
{
    const size_t length = size != 0 ? size : std::strlen(static_cast<const char*>(bytes)) + 1;
    return std::min(length, limit);
}

void readValues(OP5_ITEM target, std::vector<std::pair<uint16_t, ValueBytes>>& values, uint16_t vid)
{
    ValueBytes bytes;
    readValueBytes(target, vid, bytes);
    values.emplace_back(vid, std::move(bytes));
}

// The VIDs of the source whose values differ in the target, with the target's bytes.
void differingValues(OP5_ITEM source, OP5_ITEM target, std::vector<std::pair<uint16_t, ValueBytes>>& values)
{
    for (uint16_t vid : valueList(source))
        if (!OP5_isValueEqual(vid, source, target))
            readValues(target, values, vid);
}

void swapValueList(OP5_ITEM target, std::vector<std::pair<uint16_t, ValueBytes>>& values)
{
    for (auto& [vid, saved] : values) {
        ValueBytes now;
        readValueBytes(target, vid, now);
        applyValueBytes(target, vid, saved);
        saved = std::move(now);
    }
}

uint16_t ridOf(OP5_ITEM record)
{
    uint16_t rid = 0;
    if (OP5_getValueSize(record, VID_RID) != sizeof rid ||
        OP5_getValue(record, VID_RID, &rid, sizeof rid) != sizeof rid)
        return 0;
    return rid;
}

} // namespace

// --- frame ---

UndoCmd::~UndoCmd() = default;

void UndoCmd::redo()
{
    UndoSuspendScope scope(hook_->session());
    hook_->beforeRedo();
    Notes notes;
    doRedo(notes);
    hook_->afterRedo();
    notes.deliver(*hook_);
}

void UndoCmd::undo()
{
    UndoSuspendScope scope(hook_->session());
    hook_->beforeUndo();
    Notes notes;
    doUndo(notes);
    hook_->afterUndo();
    notes.deliver(*hook_);
}

void UndoCmd::Notes::deliver(Undo& hook) const
{
    for (const Note& note : notes_) {
        switch (note.kind) {
        case Kind::Value:
            hook.valueChanged(note.item, note.id);
            break;
        case Kind::Removed:
            hook.itemsRemoved(note.span);
            break;
        case Kind::Inserted:
            hook.itemsInserted(note.span);
            break;
        case Kind::Moved:
            hook.itemMoved(note.item, note.span.first);
            break;
        case Kind::Tid:
            hook.tidChanged(note.item, note.id);
            break;
        }
    }
}

// --- values ---

UndoCmdSetValue::UndoCmdSetValue(Undo& hook, OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size,
                                 int32_t index)
    : UndoCmd(hook, item), vid_(vid), newIndex_(index)
{
    const auto* from = static_cast<const uint8_t*>(bytes);
    if (from) {
        if (OP5_isVariableSize(vid)) {
            newBytes_.assign(from, from + textLength(bytes, size, 255));
        } else if (OP5_isLongVariableSize(vid)) {
            newBytes_.assign(from, from + textLength(bytes, size, 65535));
        } else if (const uint32_t fixed = vidFixedSize(vid); fixed != 0 && vid != VID_DATA) {
            // Size 0 is the store's "whole width"; a shorter value is padded
            // rather than read past its end.
            const uint32_t given = size != 0 ? std::min(size, fixed) : fixed;
            newBytes_.assign(from, from + given);
            newBytes_.resize(fixed, 0);
        } else {
            newBytes_.assign(from, from + size);
        }
    }
    make();
}

UndoCmdSetValue::UndoCmdSetValue(Undo& hook, OP5_ITEM item, uint16_t vid) : UndoCmd(hook, item), vid_(vid)
{
    make();
}

void UndoCmdSetValue::make()
{
    formerIndex_ = OP5_getValueIndex(item_, vid_);
    readValueBytes(item_, vid_, formerBytes_);
    status_ = applyValueBytes(item_, vid_, newBytes_, newIndex_);
    if (status_ == 0 && formerBytes_ != newBytes_)
        hook_->valueChanged(item_, vid_);
}

void UndoCmdSetValue::doRedo(Notes& notes)
{
    status_ = applyValueBytes(item_, vid_, newBytes_, newIndex_);
    notes.valueChanged(item_, vid_);
}

void UndoCmdSetValue::doUndo(Notes& notes)
{
    status_ = applyValueBytes(item_, vid_, formerBytes_, formerIndex_);
    notes.valueChanged(item_, vid_);
}

bool UndoCmdSetValue::mergeWith(zarn::Command* earlier)
{
    if (!earlier || typeid(*earlier) != typeid(UndoCmdSetValue))
        return false;
    const auto& other = static_cast<const UndoCmdSetValue&>(*earlier);
    if (other.hook_ != hook_ || other.vid_ != vid_ || other.item_ != item_)
        return false;
    formerBytes_ = other.formerBytes_;
    formerIndex_ = other.formerIndex_;
    return true;
}

zarn::String UndoCmdSetValue::text() const
{
    return zarn::translate(u"Set Value (%0)").arg(vidText(vid_));
}

UndoCmdDeleteValue::UndoCmdDeleteValue(Undo& hook, OP5_ITEM item, uint16_t vid) : UndoCmdSetValue(hook, item, vid)
{
}

zarn::String UndoCmdDeleteValue::text() const
{
    return zarn::translate(u"Delete Value (%0)").arg(vidText(vid()));
}

UndoCmdAllocData::UndoCmdAllocData(Undo& hook, OP5_ITEM item, uint32_t size)
    : UndoCmd(hook, item), former_(readDataBufferState(item)), size_(size)
{
    status_ = OP5_allocData(item, size);
    if (status_ == 0)
        hook.valueChanged(item, VID_DATA);
}

void UndoCmdAllocData::doRedo(Notes& notes)
{
    status_ = OP5_allocData(item_, size_);
    notes.valueChanged(item_, VID_DATA);
}

void UndoCmdAllocData::doUndo(Notes& notes)
{
    // Both values exactly as they were, in their places: rewriting the buffer
    // would append values the item lacked and drop a size without a block.
    status_ = restoreDataBufferState(item_, former_);
    notes.valueChanged(item_, VID_DATA);
}

zarn::String UndoCmdAllocData::text() const
{
    return zarn::translate(u"Insert Data (%0 bytes)").arg(size_);
}

UndoCmdInsertDataBuffer::UndoCmdInsertDataBuffer(Undo& hook, OP5_ITEM item, const void* bytes, uint32_t size)
    : UndoCmd(hook, item), stored_(readDataBufferState(item)), size_(size)
{
    status_ = writeDataBuffer(item, bytes, bytes ? size : 0);
    if (status_ == 0)
        hook.valueChanged(item, VID_DATA);
}

void UndoCmdInsertDataBuffer::swap(Notes& notes)
{
    // A removed buffer goes back to its places, not after the other values.
    DataBufferState now = readDataBufferState(item_);
    status_ = restoreDataBufferState(item_, stored_);
    stored_ = std::move(now);
    notes.valueChanged(item_, VID_DATA);
}

zarn::String UndoCmdInsertDataBuffer::text() const
{
    return zarn::translate(u"Insert Data (%0 bytes)").arg(size_);
}

UndoCmdSetStringImpl::UndoCmdSetStringImpl(Undo& hook, OP5_ITEM item, uint16_t vid)
    : UndoCmd(hook, item), vid_(vid), existed_(OP5_hasValue(item, vid))
{
}

zarn::String UndoCmdSetStringImpl::text() const
{
    return zarn::translate(u"Insert String");
}

void UndoCmdSetStringImpl::doRedo(Notes& notes)
{
    swapText();
    notes.valueChanged(item_, vid_);
}

void UndoCmdSetStringImpl::doUndo(Notes& notes)
{
    swapText();
    if (!existed_)
        OP5_deleteValue(item_, vid_);
    notes.valueChanged(item_, vid_);
}

bool UndoCmdSetStringImpl::canAbsorb(const zarn::Command* earlier) const
{
    if (!earlier || typeid(*earlier) != typeid(*this))
        return false;
    const auto& other = static_cast<const UndoCmdSetStringImpl&>(*earlier);
    return other.hook_ == hook_ && other.vid_ == vid_ && other.item_ == item_;
}

UndoCmdSetUtf8::UndoCmdSetUtf8(Undo& hook, OP5_ITEM item, uint16_t vid, const char* text)
    : UndoCmdSetStringOf(hook, item, vid)
{
    make(text ? text : "");
}

std::string UndoCmdSetUtf8::read() const
{
    std::string text;
    getUtf8(item_, vid_, text);
    return text;
}

uint32_t UndoCmdSetUtf8::write(const std::string& text)
{
    return OP5_setUtf8(item_, vid_, text.c_str());
}

UndoCmdSetUtf16::UndoCmdSetUtf16(Undo& hook, OP5_ITEM item, uint16_t vid, const char16_t* text)
    : UndoCmdSetStringOf(hook, item, vid)
{
    make(text ? text : u"");
}

std::u16string UndoCmdSetUtf16::read() const
{
    std::u16string text;
    getUtf16(item_, vid_, text);
    return text;
}

uint32_t UndoCmdSetUtf16::write(const std::u16string& text)
{
    return OP5_setUtf16(item_, vid_, text.c_str());
}

UndoCmdCopyValues::UndoCmdCopyValues(Undo& hook, uint16_t vid, OP5_ITEM source, OP5_ITEM target)
    : UndoCmd(hook, target)
{
    if (!OP5_isValueEqual(vid, source, target))
        readValues(target, values_, vid);
    if (values_.empty())
        return;
    status_ = OP5_copyValue(vid, source, target);
    if (status_ == 0)
        hook.valueChanged(target, vid);
}

UndoCmdCopyValues::UndoCmdCopyValues(Undo& hook, OP5_ITEM source, OP5_ITEM target) : UndoCmd(hook, target)
{
    differingValues(source, target, values_);
    if (values_.empty())
        return;
    status_ = OP5_copyValues(source, target);
    // Listeners hear of every value that changed, as for one VID.
    if (status_ == 0)
        for (const auto& entry : values_)
            hook.valueChanged(target, entry.first);
}

void UndoCmdCopyValues::swap(Notes& notes)
{
    swapValueList(item_, values_);
    for (const auto& entry : values_)
        notes.valueChanged(item_, entry.first);
}

zarn::String UndoCmdCopyValues::text() const
{
    if (values_.size() == 1)
        return zarn::translate(u"Copy Value (%0)").arg(vidText(values_.front().first));
    return zarn::translate(u"Copy Multiple Values");
}

// --- items ---

UndoCmdAppendItems::UndoCmdAppendItems(Undo& hook, OP5_ITEM parent, uint16_t tid, uint32_t count)
    : UndoCmd(hook, parent), tid_(tid)
{
    status_ = OP5_appendItems(parent, tid, count);
    if (status_ != 0 || count == 0)
        return;
    OP5_GROUP group = OP5_getGroup(parent, tid);
    const auto n = static_cast<int32_t>(OP5_groupItemCount(group));
    span_ = {group, n - static_cast<int32_t>(count), n - 1};
    hook.itemsInserted(span_);
}

UndoCmdAppendItems::~UndoCmdAppendItems()
{
    if (hook_->isClosing() || detached_.empty())
        return;
    UndoSuspendScope scope(hook_->session());
    for (auto it = detached_.rbegin(); it != detached_.rend(); ++it)
        OP5_deleteItem(*it);
}

void UndoCmdAppendItems::doUndo(Notes& notes)
{
    if (!detached_.empty())
        throw zarn::InternalException(u"UndoCmdAppendItems: Expected detach list to be empty");
    std::vector<OP5_ITEM> items;
    for (int32_t index = span_.first; index <= span_.last; ++index)
        items.push_back(OP5_groupItem(span_.group, index));
    // Detached last first; kept first first so that redo restores the order.
    std::vector<OP5_ITEM> detached;
    for (int32_t index = span_.last; index >= span_.first; --index) {
        OP5_ITEM item = items[static_cast<size_t>(index - span_.first)];
        if (!item || OP5_detachItem(item) != 0)
            logCouldNotDeleteItem(tidText(tid_), index);
        else
            detached.push_back(item);
    }
    detached_.assign(detached.rbegin(), detached.rend());
    notes.itemsRemoved(span_);
}

void UndoCmdAppendItems::doRedo(Notes& notes)
{
    for (OP5_ITEM item : detached_)
        OP5_restoreItem(item);
    detached_.clear();
    notes.itemsInserted(span_);
}

zarn::String UndoCmdAppendItems::text() const
{
    return zarn::translate(u"Insert Items (%0)").arg(tidText(tid_));
}

UndoCmdCopyItem::UndoCmdCopyItem(Undo& hook, OP5_ITEM source, OP5_ITEM parent) : UndoCmd(hook, parent)
{
    copy_ = OP5_copyItem(source, parent);
    if (!isAttached(copy_)) {
        status_ = lastErrorOr1(hook.session());
        return;
    }
    hook.itemsInserted(itemSpan(copy_));
}

UndoCmdCopyItem::~UndoCmdCopyItem()
{
    // An undone copy goes with its command, as the other commands' items do.
    if (hook_->isClosing() || !copy_ || status_ != 0 || !OP5_isItemDetached(copy_))
        return;
    UndoSuspendScope scope(hook_->session());
    OP5_deleteItem(copy_);
}

void UndoCmdCopyItem::doUndo(Notes& notes)
{
    const ItemSpan span = itemSpan(copy_);
    status_ = OP5_detachItem(copy_);
    notes.itemsRemoved(span);
}

void UndoCmdCopyItem::doRedo(Notes& notes)
{
    status_ = OP5_restoreItem(copy_);
    notes.itemsInserted(itemSpan(copy_));
}

zarn::String UndoCmdCopyItem::text() const
{
    return zarn::translate(u"Copy Item (%0)").arg(tidText(tidOf(copy_)));
}

UndoCmdCopyContents::UndoCmdCopyContents(Undo& hook, OP5_ITEM source, OP5_ITEM target) : UndoCmd(hook, target)
{
    differingValues(source, target, values_);
    // Counts are taken first: the source may be the target itself.
    for (uint16_t tid : typeList(source)) {
        OP5_GROUP group = OP5_getGroup(source, tid);
        const auto count = static_cast<int32_t>(OP5_groupItemCount(group));
        for (int32_t index = 0; index < count && status_ == 0; ++index) {
            OP5_ITEM copy = OP5_copyItem(OP5_groupItem(group, index), target);
            if (isAttached(copy))
                copies_.push_back(copy);
            else
                status_ = lastErrorOr1(hook.session());
        }
        if (status_ != 0)
            break;
        if (OP5_GROUP targetGroup = OP5_getGroup(target, tid)) {
            const auto n = static_cast<int32_t>(OP5_groupItemCount(targetGroup));
            spans_.push_back({targetGroup, n - count, n - 1});
        }
    }
    if (status_ == 0 && !values_.empty())
        status_ = OP5_copyValues(source, target);
    if (status_ != 0) {
        // Nothing is recorded: take back what was copied.
        deleteCopies();
        return;
    }
    for (const auto& entry : values_)
        hook.valueChanged(target, entry.first);
    for (const ItemSpan& span : spans_)
        hook.itemsInserted(span);
}

UndoCmdCopyContents::~UndoCmdCopyContents()
{
    if (hook_->isClosing())
        return;
    UndoSuspendScope scope(hook_->session());
    for (auto it = copies_.rbegin(); it != copies_.rend(); ++it)
        if (OP5_isItemDetached(*it))
            OP5_deleteItem(*it);
}

void UndoCmdCopyContents::deleteCopies() noexcept
{
    for (auto it = copies_.rbegin(); it != copies_.rend(); ++it)
        OP5_deleteItem(*it);
    copies_.clear();
    spans_.clear();
}

void UndoCmdCopyContents::swapValues(Notes& notes)
{
    swapValueList(item_, values_);
    for (const auto& entry : values_)
        notes.valueChanged(item_, entry.first);
}

void UndoCmdCopyContents::doUndo(Notes& notes)
{
    swapValues(notes);
    for (auto it = copies_.rbegin(); it != copies_.rend(); ++it)
        OP5_detachItem(*it);
    for (const ItemSpan& span : spans_)
        notes.itemsRemoved(span);
}

void UndoCmdCopyContents::doRedo(Notes& notes)
{
    swapValues(notes);
    for (OP5_ITEM copy : copies_)
        OP5_restoreItem(copy);
    for (const ItemSpan& span : spans_)
        notes.itemsInserted(span);
}

zarn::String UndoCmdCopyContents::text() const
{
    return zarn::translate(u"Copy Item Contents");
}

UndoCmdChangeTid::UndoCmdChangeTid(Undo& hook, OP5_ITEM item, uint16_t tid)
    : UndoCmd(hook, item), newTid_(tid)
{
    formerTid_ = OP5_getTid(item, &formerIndex_);
    parentGroup_ = OP5_itemParentGroup(item);
    if (newTid_ == formerTid_)
        return;
    if (OP5_groupItemCount(parentGroup_) == 1)
        groupIndex_ = OP5_groupIndex(parentGroup_);
    status_ = OP5_changeTid(item, newTid_);
    if (status_ == 0)
        hook.tidChanged(item, formerTid_);
}

void UndoCmdChangeTid::doUndo(Notes& notes)
{
    status_ = OP5_changeTid(item_, formerTid_);
    if (formerIndex_ >= 0)
        OP5_moveItem(item_, formerIndex_);
    if (groupIndex_ >= 0)
        OP5_moveGroupIndex(OP5_itemParentGroup(item_), groupIndex_);
    notes.tidChanged(item_, newTid_);
}

void UndoCmdChangeTid::doRedo(Notes& notes)
{
    status_ = OP5_changeTid(item_, newTid_);
    notes.tidChanged(item_, formerTid_);
}

zarn::String UndoCmdChangeTid::text() const
{
    return zarn::translate(u"Change TID to (%0)").arg(tidText(newTid_));
}

namespace {

// Detaches every reference record of the RID under the owner, last first; the
// list comes back in child order with each record's former index.
std::vector<DetachedRecord> detachRecords(OP5_ITEM owner, uint16_t rid, std::vector<ItemSpan>& spans)
{
    std::vector<DetachedRecord> found;
    const auto count = static_cast<int32_t>(OP5_getItemCount(owner, TID_REFERENCE));
    for (int32_t index = 0; index < count; ++index) {
        OP5_ITEM record = OP5_getItem(owner, TID_REFERENCE, index);
        if (record && ridOf(record) == rid)
            found.push_back({record, index});
    }
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        spans.push_back(itemSpan(it->item));
        OP5_detachItem(it->item);
    }
    return found;
}

// Detaches the records that are attached, last first.
void detachRecords(const std::vector<DetachedRecord>& records, std::vector<ItemSpan>& spans)
{
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!isAttached(it->item))
            continue;
        spans.push_back(itemSpan(it->item));
        OP5_detachItem(it->item);
    }
}

// Puts detached records back at their former indexes, first first.
void restoreRecords(const std::vector<DetachedRecord>& records, std::vector<ItemSpan>& spans)
{
    for (const DetachedRecord& record : records) {
        if (!OP5_isItemDetached(record.item))
            continue;
        OP5_restoreItem(record.item);
        OP5_moveItem(record.item, record.index);
        spans.push_back(itemSpan(record.item));
    }
}

} // namespace

UndoCmdCreateReference::UndoCmdCreateReference(Undo& hook, OP5_ITEM item, uint16_t rid, uint16_t keyVid,
                                               OP5_ITEM target)
    : UndoCmd(hook, item)
{
    std::vector<ItemSpan> removed;
    replaced_ = detachRecords(item, rid, removed);
    reference_ = OP5_createReference(item, rid, keyVid, target);
    if (!isAttached(reference_)) {
        status_ = lastErrorOr1(hook.session());
        // Nothing is recorded: the records it replaced come back.
        std::vector<ItemSpan> ignored;
        restoreRecords(replaced_, ignored);
        return;
    }
    for (const ItemSpan& span : removed)
        hook.itemsRemoved(span);
    hook.itemsInserted(itemSpan(reference_));
}

UndoCmdCreateReference::~UndoCmdCreateReference()
{
    if (hook_->isClosing() || !reference_ || status_ != 0 || !OP5_isItemDetached(reference_))
        return;
    UndoSuspendScope scope(hook_->session());
    OP5_deleteItem(reference_);
}

bool UndoCmdCreateReference::hasEffect() const
{
    return isAttached(reference_);
}

void UndoCmdCreateReference::doRedo(Notes& notes)
{
    std::vector<ItemSpan> removed;
    detachRecords(replaced_, removed);
    status_ = OP5_restoreItem(reference_);
    for (const ItemSpan& span : removed)
        notes.itemsRemoved(span);
    notes.itemsInserted(itemSpan(reference_));
}

void UndoCmdCreateReference::doUndo(Notes& notes)
{
    const ItemSpan removed = itemSpan(reference_);
    status_ = OP5_detachItem(reference_);
    std::vector<ItemSpan> inserted;
    restoreRecords(replaced_, inserted);
    notes.itemsRemoved(removed);
    for (const ItemSpan& span : inserted)
        notes.itemsInserted(span);
}

zarn::String UndoCmdCreateReference::text() const
{
    return zarn::translate(u"Create Reference");
}

UndoCmdRemoveReference::UndoCmdRemoveReference(Undo& hook, OP5_ITEM item, uint16_t rid) : UndoCmd(hook, item)
{
    std::vector<ItemSpan> removed;
    removed_ = detachRecords(item, rid, removed);
    if (removed_.empty() || !OP5_isItemDetached(removed_.back().item)) {
        status_ = OP5_E_NOT_FOUND;
        return;
    }
    for (const ItemSpan& span : removed)
        hook.itemsRemoved(span);
}

void UndoCmdRemoveReference::doRedo(Notes& notes)
{
    std::vector<ItemSpan> removed;
    detachRecords(removed_, removed);
    for (const ItemSpan& span : removed)
        notes.itemsRemoved(span);
}

void UndoCmdRemoveReference::doUndo(Notes& notes)
{
    std::vector<ItemSpan> inserted;
    restoreRecords(removed_, inserted);
    for (const ItemSpan& span : inserted)
        notes.itemsInserted(span);
}

zarn::String UndoCmdRemoveReference::text() const
{
    return zarn::translate(u"REmove Reference");
}

UndoCmdDeleteItem::UndoCmdDeleteItem(Undo& hook, OP5_ITEM item) : UndoCmd(hook, item)
{
    if (!item) {
        status_ = OP5_E_NO_ITEM;
        return;
    }
    OP5_GROUP group = OP5_itemParentGroup(item);
    if (OP5_groupItemCount(group) == 1)
        groupIndex_ = OP5_groupIndex(group);
    OP5_getTid(item, &formerIndex_);
    if (OP5_isItemDetached(item))
        throw zarn::InternalException(u"UndoCmdDeleteItem: expected non-detached item.");
    const ItemSpan span = itemSpan(item);
    status_ = OP5_detachItem(item);
    if (status_ == 0)
        hook.itemsRemoved(span);
}

void UndoCmdDeleteItem::doRedo(Notes& notes)
{
    const ItemSpan span = itemSpan(item_);
    status_ = OP5_detachItem(item_);
    notes.itemsRemoved(span);
}

void UndoCmdDeleteItem::doUndo(Notes& notes)
{
    if (!OP5_isItemDetached(item_))
        throw zarn::InternalException(u"UndoCmdDeleteItem: expected detached item.");
    status_ = OP5_restoreItem(item_);
    if (formerIndex_ >= 0)
        OP5_moveItem(item_, formerIndex_);
    if (groupIndex_ >= 0)
        OP5_moveGroupIndex(OP5_itemParentGroup(item_), groupIndex_);
    notes.itemsInserted(itemSpan(item_));
}

zarn::String UndoCmdDeleteItem::text() const
{
    return zarn::translate(u"Delete Item (%0)").arg(tidText(tidOf(item_)));
}

zarn::String UndoCmdDetachItem::text() const
{
    return zarn::translate(u"Detach Item (%0)").arg(tidText(tidOf(item_)));
}

UndoCmdDeleteItems::UndoCmdDeleteItems(Undo& hook, OP5_ITEM parent, uint16_t tid) : UndoCmd(hook, parent), tid_(tid)
{
    OP5_GROUP group = OP5_getGroup(parent, tid);
    span_ = {group, 0, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1};
    if (group)
        groupIndex_ = OP5_groupIndex(group);
    if (detachAll() && !detached_.empty())
        hook.itemsRemoved(span_);
}

bool UndoCmdDeleteItems::detachAll()
{
    if (detached_.empty())
        for (int32_t index = 0; index <= span_.last; ++index)
            detached_.push_back(OP5_groupItem(span_.group, index));
    status_ = 0;
    for (auto it = detached_.rbegin(); it != detached_.rend() && status_ == 0; ++it) {
        if (!*it)
            status_ = OP5_E_NO_ITEM;
        else if (const uint32_t result = OP5_detachItem(*it); result != 0)
            status_ = result;
    }
    if (status_ == 0)
        return true;
    for (OP5_ITEM item : detached_)
        if (item && OP5_isItemDetached(item))
            OP5_restoreItem(item);
    return false;
}

void UndoCmdDeleteItems::doRedo(Notes& notes)
{
    if (detachAll())
        notes.itemsRemoved(span_);
}

void UndoCmdDeleteItems::doUndo(Notes& notes)
{
    for (OP5_ITEM item : detached_)
        if (item)
            OP5_restoreItem(item);
    if (groupIndex_ >= 0 && span_.group)
        OP5_moveGroupIndex(span_.group, groupIndex_);
    notes.itemsInserted(span_);
}

zarn::String UndoCmdDeleteItems::text() const
{
    return zarn::translate(u"Delete Items (%0)").arg(tidText(tid_));
}

UndoCmdRestoreItem::UndoCmdRestoreItem(Undo& hook, OP5_ITEM item) : UndoCmd(hook, item)
{
    if (!item) {
        status_ = OP5_E_NO_ITEM;
        return;
    }
    wasDetached_ = OP5_isItemDetached(item);
    status_ = OP5_restoreItem(item);
    if (status_ == 0)
        hook.itemsInserted(itemSpan(item));
}

void UndoCmdRestoreItem::doRedo(Notes& notes)
{
    status_ = OP5_restoreItem(item_);
    notes.itemsInserted(itemSpan(item_));
}

void UndoCmdRestoreItem::doUndo(Notes& notes)
{
    const ItemSpan span = itemSpan(item_);
    status_ = OP5_detachItem(item_);
    notes.itemsRemoved(span);
}

zarn::String UndoCmdRestoreItem::text() const
{
    return zarn::translate(u"Restore Item (%0)").arg(tidText(tidOf(item_)));
}

UndoCmdMoveItem::UndoCmdMoveItem(Undo& hook, OP5_ITEM item, int32_t index)
    : UndoCmd(hook, item), formerIndex_(0xFFFF), newIndex_(static_cast<uint16_t>(index))
{
    int32_t former = -1;
    if (OP5_getTid(item, &former) != 0)
        formerIndex_ = static_cast<uint16_t>(former);
    status_ = OP5_moveItem(item, index);
    if (status_ == 0 && formerIndex_ != newIndex_)
        hook.itemMoved(item, formerIndex_);
}

void UndoCmdMoveItem::doRedo(Notes& notes)
{
    status_ = OP5_moveItem(item_, newIndex_);
    notes.itemMoved(item_, formerIndex_);
}

void UndoCmdMoveItem::doUndo(Notes& notes)
{
    if (OP5_moveItem(item_, formerIndex_) != 0)
        throw OpaliteError(hook_->session());
    notes.itemMoved(item_, newIndex_);
}

zarn::String UndoCmdMoveItem::text() const
{
    return zarn::translate(u"Move Item (%0) from %1 to %2")
        .arg(tidText(tidOf(item_)))
        .arg(static_cast<unsigned>(formerIndex_))
        .arg(static_cast<unsigned>(newIndex_));
}

} // namespace Opalite5
