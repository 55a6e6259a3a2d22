#pragma once
// The commands of the store-level undo hook. Each performs its store call when
// it is made and keeps store handles: what it removes it detaches, so that undo
// can restore the very same item.

#include <opalite/Undo.h>
#include <opalite/ValueBytes.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/command/Command.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Opalite5 {

class UndoCmd : public zarn::Command {
public:
    ~UndoCmd() override;

    // Both switch the session's undo flag off and frame the store calls with
    // the hook's before and after notifications.
    void redo() override;
    void undo() override;
    virtual bool hasEffect() const { return true; }
    // The item a copy or a reference command made.
    virtual OP5_ITEM createdItem() const { return nullptr; }

    Undo* hook() const noexcept { return hook_; }
    OP5_ITEM item() const noexcept { return item_; }
    // The result of the last store call that performed the command.
    uint32_t status() const noexcept { return status_; }

protected:
    UndoCmd(Undo& hook, OP5_ITEM item) : hook_(&hook), item_(item) {}

    // The store calls of a step; notifications go to `notes`, delivered after
    // the hook's after-notification.
    class Notes;
    virtual void doRedo(Notes& notes) = 0;
    virtual void doUndo(Notes& notes) = 0;

    Undo* hook_;
    OP5_ITEM item_;
    uint32_t status_ = 0;
};

// Item notifications held back until the step's store calls are done.
class UndoCmd::Notes {
public:
    void valueChanged(OP5_ITEM item, uint16_t vid) { notes_.push_back({Kind::Value, item, vid, {}}); }
    void itemsRemoved(const ItemSpan& span) { notes_.push_back({Kind::Removed, nullptr, 0, span}); }
    void itemsInserted(const ItemSpan& span) { notes_.push_back({Kind::Inserted, nullptr, 0, span}); }
    void itemMoved(OP5_ITEM item, int32_t formerIndex) { notes_.push_back({Kind::Moved, item, 0, {nullptr, formerIndex, formerIndex}}); }
    void tidChanged(OP5_ITEM item, uint16_t formerTid) { notes_.push_back({Kind::Tid, item, formerTid, {}}); }
    void deliver(Undo& hook) const;

private:
    enum class Kind { Value, Removed, Inserted, Moved, Tid };
    struct Note {
        Kind kind;
        OP5_ITEM item;
        uint16_t id;
        ItemSpan span;
    };
    std::vector<Note> notes_;
};

// --- values ---

class UndoCmdSetValue : public UndoCmd {
public:
    // A value the item lacks goes in at index (-1: after the others).
    UndoCmdSetValue(Undo& hook, OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size,
                    int32_t index = -1);
    // Absorbs an earlier SetValue (exactly that class) of the same hook, item
    // and VID by taking its former bytes.
    bool mergeWith(zarn::Command* earlier) override;
    zarn::String text() const override;
    bool hasEffect() const override { return formerBytes_ != newBytes_; }

    uint16_t vid() const noexcept { return vid_; }
    const ValueBytes& formerBytes() const noexcept { return formerBytes_; }
    const ValueBytes& newBytes() const noexcept { return newBytes_; }

protected:
    // No new bytes: removes the value.
    UndoCmdSetValue(Undo& hook, OP5_ITEM item, uint16_t vid);
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    void make();

    uint16_t vid_;
    // Where the value stood, so that undoing its removal puts it back there.
    int32_t formerIndex_ = -1;
    int32_t newIndex_ = -1;
    ValueBytes formerBytes_;
    ValueBytes newBytes_;
};

class UndoCmdDeleteValue : public UndoCmdSetValue {
public:
    UndoCmdDeleteValue(Undo& hook, OP5_ITEM item, uint16_t vid);
    zarn::String text() const override;
};

class UndoCmdAllocData : public UndoCmd {
public:
    UndoCmdAllocData(Undo& hook, OP5_ITEM item, uint32_t size);
    zarn::String text() const override;

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    DataBufferState former_;
    uint32_t size_;
};

class UndoCmdInsertDataBuffer : public UndoCmd {
public:
    UndoCmdInsertDataBuffer(Undo& hook, OP5_ITEM item, const void* bytes, uint32_t size);
    zarn::String text() const override;

protected:
    void doRedo(Notes& notes) override { swap(notes); }
    void doUndo(Notes& notes) override { swap(notes); }

private:
    void swap(Notes& notes);

    // The buffer that is not in the store now, with its places.
    DataBufferState stored_;
    uint32_t size_;
};

class UndoCmdSetStringImpl : public UndoCmd {
public:
    zarn::String text() const override;
    bool hasEffect() const override { return changed_; }
    virtual void swapText() = 0;

    uint16_t vid() const noexcept { return vid_; }
    bool existed() const noexcept { return existed_; }

protected:
    UndoCmdSetStringImpl(Undo& hook, OP5_ITEM item, uint16_t vid);
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;
    bool canAbsorb(const zarn::Command* earlier) const;

    uint16_t vid_;
    bool existed_;
    bool changed_ = false;
};

// The stored text of one kind and its swap; the final classes read and write it.
template <class Text>
class UndoCmdSetStringOf : public UndoCmdSetStringImpl {
public:
    // Absorbs an earlier command of exactly its own class for the same hook,
    // item and VID by taking its stored text.
    bool mergeWith(zarn::Command* earlier) override
    {
        if (!canAbsorb(earlier))
            return false;
        const auto& other = static_cast<const UndoCmdSetStringOf&>(*earlier);
        stored_ = other.stored_;
        // Undoing the pair removes a value that the earlier one created.
        existed_ = existed_ && other.existed_;
        return true;
    }
    void swapText() override
    {
        Text now = read();
        status_ = write(stored_);
        stored_ = std::move(now);
    }

protected:
    using UndoCmdSetStringImpl::UndoCmdSetStringImpl;
    // Keeps the current text and writes the new one; for the final constructor.
    void make(const Text& text)
    {
        stored_ = read();
        status_ = write(text);
        changed_ = !(existed_ && text == stored_);
        if (status_ == 0 && changed_)
            hook_->valueChanged(item_, vid_);
    }
    virtual Text read() const = 0;
    virtual uint32_t write(const Text& text) = 0;

private:
    Text stored_;
};

class UndoCmdSetUtf8 final : public UndoCmdSetStringOf<std::string> {
public:
    UndoCmdSetUtf8(Undo& hook, OP5_ITEM item, uint16_t vid, const char* text);

protected:
    std::string read() const override;
    uint32_t write(const std::string& text) override;
};

class UndoCmdSetUtf16 final : public UndoCmdSetStringOf<std::u16string> {
public:
    UndoCmdSetUtf16(Undo& hook, OP5_ITEM item, uint16_t vid, const char16_t* text);

protected:
    std::u16string read() const override;
    uint32_t write(const std::u16string& text) override;
};

// Values copied onto a target: the target's former bytes per VID.
class UndoCmdCopyValues : public UndoCmd {
public:
    // One VID.
    UndoCmdCopyValues(Undo& hook, uint16_t vid, OP5_ITEM source, OP5_ITEM target);
    // Every value of the source.
    UndoCmdCopyValues(Undo& hook, OP5_ITEM source, OP5_ITEM target);
    zarn::String text() const override;
    bool hasEffect() const override { return !values_.empty(); }

protected:
    void doRedo(Notes& notes) override { swap(notes); }
    void doUndo(Notes& notes) override { swap(notes); }

private:
    void swap(Notes& notes);

    std::vector<std::pair<uint16_t, ValueBytes>> values_;
};

// --- items ---

class UndoCmdAppendItems : public UndoCmd {
public:
    UndoCmdAppendItems(Undo& hook, OP5_ITEM parent, uint16_t tid, uint32_t count);
    // Deletes the appended items that are still detached.
    ~UndoCmdAppendItems() override;
    zarn::String text() const override;
    bool hasEffect() const override { return status_ == 0; }
    const ItemSpan& span() const noexcept { return span_; }

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    ItemSpan span_;
    std::vector<OP5_ITEM> detached_;
    uint16_t tid_;
};

class UndoCmdCopyItem : public UndoCmd {
public:
    UndoCmdCopyItem(Undo& hook, OP5_ITEM source, OP5_ITEM parent);
    ~UndoCmdCopyItem() override;
    zarn::String text() const override;
    bool hasEffect() const override { return status_ == 0; }
    OP5_ITEM createdItem() const override { return copy_; }

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    OP5_ITEM copy_ = nullptr;
};

class UndoCmdCopyContents : public UndoCmd {
public:
    UndoCmdCopyContents(Undo& hook, OP5_ITEM source, OP5_ITEM target);
    ~UndoCmdCopyContents() override;
    zarn::String text() const override;
    bool hasEffect() const override { return !values_.empty() || !copies_.empty(); }

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    void swapValues(Notes& notes);
    void deleteCopies() noexcept;

    std::vector<std::pair<uint16_t, ValueBytes>> values_;
    std::vector<OP5_ITEM> copies_;
    std::vector<ItemSpan> spans_;
};

class UndoCmdChangeTid : public UndoCmd {
public:
    UndoCmdChangeTid(Undo& hook, OP5_ITEM item, uint16_t tid);
    zarn::String text() const override;
    bool hasEffect() const override { return newTid_ != formerTid_ && status_ == 0; }

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    uint16_t newTid_;
    uint16_t formerTid_ = 0;
    int32_t formerIndex_ = -1;
    OP5_GROUP parentGroup_ = nullptr;
    int32_t groupIndex_ = -1;
};

// A reference record that a command detached, and its index before.
struct DetachedRecord {
    OP5_ITEM item = nullptr;
    int32_t index = -1;
};

class UndoCmdCreateReference : public UndoCmd {
public:
    UndoCmdCreateReference(Undo& hook, OP5_ITEM item, uint16_t rid, uint16_t keyVid, OP5_ITEM target);
    ~UndoCmdCreateReference() override;
    zarn::String text() const override;
    bool hasEffect() const override;
    OP5_ITEM createdItem() const override { return reference_; }

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    OP5_ITEM reference_ = nullptr;
    // Every record of the RID that the new one replaced, in child order.
    std::vector<DetachedRecord> replaced_;
};

class UndoCmdRemoveReference : public UndoCmd {
public:
    UndoCmdRemoveReference(Undo& hook, OP5_ITEM item, uint16_t rid);
    zarn::String text() const override;

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    std::vector<DetachedRecord> removed_;
};

// Deleting an item detaches it, so that undo restores the same item.
class UndoCmdDeleteItem : public UndoCmd {
public:
    UndoCmdDeleteItem(Undo& hook, OP5_ITEM item);
    zarn::String text() const override;

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    int32_t groupIndex_ = -1;
    int32_t formerIndex_ = -1;
};

class UndoCmdDetachItem : public UndoCmdDeleteItem {
public:
    using UndoCmdDeleteItem::UndoCmdDeleteItem;
    zarn::String text() const override;
};

class UndoCmdDeleteItems : public UndoCmd {
public:
    UndoCmdDeleteItems(Undo& hook, OP5_ITEM parent, uint16_t tid);
    zarn::String text() const override;
    bool hasEffect() const override { return !detached_.empty(); }

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    // Detaches every item of the group, last first; on a failure restores
    // them all and keeps the status.
    bool detachAll();

    ItemSpan span_;
    std::vector<OP5_ITEM> detached_;
    int32_t groupIndex_ = -1;
    uint16_t tid_;
};

class UndoCmdRestoreItem : public UndoCmd {
public:
    UndoCmdRestoreItem(Undo& hook, OP5_ITEM item);
    zarn::String text() const override;
    // An item that was not detached did not change.
    bool hasEffect() const override { return wasDetached_; }

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    bool wasDetached_ = false;
};

class UndoCmdMoveItem : public UndoCmd {
public:
    UndoCmdMoveItem(Undo& hook, OP5_ITEM item, int32_t index);
    zarn::String text() const override;
    bool hasEffect() const override { return newIndex_ != formerIndex_; }

protected:
    void doRedo(Notes& notes) override;
    void doUndo(Notes& notes) override;

private:
    uint16_t formerIndex_;
    uint16_t newIndex_;
};

} // namespace Opalite5
