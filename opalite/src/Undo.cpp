#include <opalite/Undo.h>

#include <opalite/OpaliteError.h>
#include <opalite/UndoCmd.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Opalite5 {

ItemSpan itemSpan(OP5_ITEM item)
{
    int32_t index = -1;
    OP5_getTid(item, &index);
    return {OP5_itemParentGroup(item), index, index};
}

UndoListener::~UndoListener() = default;

Undo::Undo(const Session& session) : session_(session)
{
    OP5_setUndoHook(session_.handle(), this);
}

Undo::~Undo()
{
    closing_ = true;
    OP5_setUndoHook(session_.handle(), nullptr);
    // The commands point at the hook; the session takes their items with it.
    if (history_) {
        try {
            history_->clear();
        } catch (...) {
        }
    }
}

bool Undo::isRecording() const
{
    return history_ && !history_->isExecuting() && OP5_isUndoEnabled(session_.handle());
}

void Undo::recordCommand(std::unique_ptr<UndoCmd> command)
{
    if (history_ && command->status() == 0 && command->hasEffect())
        history_->addUndoCommand(std::move(command));
}

namespace {

// Runs the plain store call, or makes and records the command, with the
// session's undo flag off either way.
template <class Cmd, class Plain, class... Args>
auto perform(Undo& hook, Plain&& plain, Args... args)
{
    const bool recording = hook.isRecording();
    UndoSuspendScope scope(hook.session());
    if (!recording)
        return plain();
    auto command = std::make_unique<Cmd>(hook, args...);
    const uint32_t status = command->status();
    const OP5_ITEM created = command->createdItem();
    hook.recordCommand(std::move(command));
    if constexpr (std::is_same_v<decltype(plain()), OP5_ITEM>)
        return status == 0 ? created : nullptr;
    else
        return status;
}

} // namespace

uint32_t Undo::setValue(OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size)
{
    return perform<UndoCmdSetValue>(
        *this, [&] { return OP5_setValue(item, vid, bytes, size); }, item, vid, bytes, size);
}

uint32_t Undo::setValueAt(OP5_ITEM item, uint16_t vid, uint32_t index, const void* bytes, uint32_t size)
{
    const auto at = static_cast<int32_t>(std::min<uint32_t>(index, INT32_MAX));
    return perform<UndoCmdSetValue>(
        *this, [&] { return OP5_setValueAt(item, vid, index, bytes, size); }, item, vid, bytes, size, at);
}

uint32_t Undo::deleteValue(OP5_ITEM item, uint16_t vid)
{
    return perform<UndoCmdDeleteValue>(*this, [&] { return OP5_deleteValue(item, vid); }, item, vid);
}

uint32_t Undo::allocData(OP5_ITEM item, uint32_t size)
{
    return perform<UndoCmdAllocData>(*this, [&] { return OP5_allocData(item, size); }, item, size);
}

uint32_t Undo::insertData(OP5_ITEM item, const OP5_PARAMS* source, uint32_t flags)
{
    const auto plain = [&] { return OP5_insertData(item, source, flags); };
    if (!isRecording())
        return perform<UndoCmdInsertDataBuffer>(*this, plain, item, nullptr, 0u);
    if (!source || source->kind != OP5_KIND_MEMORY || flags != 0)
        throw zarn::InternalException(u"Inserting data from file not supported by opalite undo system");
    const auto* bytes = reinterpret_cast<const void*>(static_cast<uintptr_t>(source->pointer));
    return perform<UndoCmdInsertDataBuffer>(*this, plain, item, bytes, zarn::narrow_cast<uint32_t>(source->size));
}

uint32_t Undo::writeValue(OP5_ITEM item, uint16_t vid, uint32_t offset, const void* bytes, uint32_t size)
{
    if (isRecording())
        throw zarn::InternalException(u"writeValue command not supported by opalite undo system");
    UndoSuspendScope scope(session_);
    return OP5_writeValue(item, vid, offset, bytes, size);
}

uint32_t Undo::setUtf8(OP5_ITEM item, uint16_t vid, const char* text)
{
    return perform<UndoCmdSetUtf8>(*this, [&] { return OP5_setUtf8(item, vid, text); }, item, vid, text);
}

uint32_t Undo::setUtf16(OP5_ITEM item, uint16_t vid, const char16_t* text)
{
    return perform<UndoCmdSetUtf16>(*this, [&] { return OP5_setUtf16(item, vid, text); }, item, vid, text);
}

uint32_t Undo::appendItems(OP5_ITEM parent, uint16_t tid, uint32_t count)
{
    return perform<UndoCmdAppendItems>(
        *this, [&] { return OP5_appendItems(parent, tid, count); }, parent, tid, count);
}

OP5_ITEM Undo::copyItem(OP5_ITEM source, OP5_ITEM parent)
{
    return perform<UndoCmdCopyItem>(*this, [&] { return OP5_copyItem(source, parent); }, source, parent);
}

uint32_t Undo::copyValue(uint16_t vid, OP5_ITEM source, OP5_ITEM target)
{
    return perform<UndoCmdCopyValues>(
        *this, [&] { return OP5_copyValue(vid, source, target); }, vid, source, target);
}

uint32_t Undo::copyValues(OP5_ITEM source, OP5_ITEM target)
{
    return perform<UndoCmdCopyValues>(*this, [&] { return OP5_copyValues(source, target); }, source, target);
}

uint32_t Undo::copyContents(OP5_ITEM source, OP5_ITEM target)
{
    return perform<UndoCmdCopyContents>(
        *this, [&] { return OP5_copyContents(source, target); }, source, target);
}

uint32_t Undo::changeTid(OP5_ITEM item, uint16_t tid)
{
    return perform<UndoCmdChangeTid>(*this, [&] { return OP5_changeTid(item, tid); }, item, tid);
}

OP5_ITEM Undo::createReference(OP5_ITEM item, uint16_t rid, uint16_t keyVid, OP5_ITEM target)
{
    return perform<UndoCmdCreateReference>(
        *this, [&] { return OP5_createReference(item, rid, keyVid, target); }, item, rid, keyVid, target);
}

uint32_t Undo::removeReference(OP5_ITEM item, uint16_t rid)
{
    return perform<UndoCmdRemoveReference>(*this, [&] { return OP5_removeReference(item, rid); }, item, rid);
}

uint32_t Undo::deleteItem(OP5_ITEM item)
{
    return perform<UndoCmdDeleteItem>(*this, [&] { return OP5_deleteItem(item); }, item);
}

uint32_t Undo::detachItem(OP5_ITEM item)
{
    return perform<UndoCmdDetachItem>(*this, [&] { return OP5_detachItem(item); }, item);
}

uint32_t Undo::deleteItems(OP5_ITEM parent, uint16_t tid)
{
    return perform<UndoCmdDeleteItems>(*this, [&] { return OP5_deleteItems(parent, tid); }, parent, tid);
}

uint32_t Undo::restoreItem(OP5_ITEM item)
{
    return perform<UndoCmdRestoreItem>(*this, [&] { return OP5_restoreItem(item); }, item);
}

uint32_t Undo::moveItem(OP5_ITEM item, int32_t index)
{
    return perform<UndoCmdMoveItem>(*this, [&] { return OP5_moveItem(item, index); }, item, index);
}

void Undo::valueChanged(OP5_ITEM item, uint16_t vid)
{
    listeners_.forEach([&](UndoListener& l) { l.valueChanged(item, vid); });
}

void Undo::itemsRemoved(const ItemSpan& span)
{
    listeners_.forEach([&](UndoListener& l) { l.itemsRemoved(span); });
}

void Undo::itemsInserted(const ItemSpan& span)
{
    listeners_.forEach([&](UndoListener& l) { l.itemsInserted(span); });
}

void Undo::itemMoved(OP5_ITEM item, int32_t formerIndex)
{
    listeners_.forEach([&](UndoListener& l) { l.itemMoved(item, formerIndex); });
}

void Undo::tidChanged(OP5_ITEM item, uint16_t formerTid)
{
    listeners_.forEach([&](UndoListener& l) { l.tidChanged(item, formerTid); });
}

void Undo::beforeUndo()
{
    listeners_.forEach([](UndoListener& l) { l.beforeUndo(); });
}

void Undo::afterUndo()
{
    listeners_.forEach([](UndoListener& l) { l.afterUndo(); });
}

void Undo::beforeRedo()
{
    listeners_.forEach([](UndoListener& l) { l.beforeRedo(); });
}

void Undo::afterRedo()
{
    listeners_.forEach([](UndoListener& l) { l.afterRedo(); });
}

} // namespace Opalite5
