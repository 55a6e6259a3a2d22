#pragma once
// The undo commands of the setup document. Each performs its change on the
// proxy's current item when it is made and keeps the item's location rather
// than its handle, so that it finds the item again after the tree changed.
// Undo and redo set the proxy's revision counter back and tell its listeners
// what changed.

#include <opalite/OpaliteLocation.h>
#include <opalite/OpaliteUndoListener.h>
#include <opalite/ValueBytes.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/command/Command.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <string>
#include <utility>

class OpaliteUndoProxy;

class OpaliteUndoCmd : public zarn::Command {
public:
    ~OpaliteUndoCmd() override;

    void redo() override;
    void undo() override;
    // False when making the command changed nothing; the proxy then drops it.
    virtual bool hasEffect() const { return true; }

    OpaliteUndoProxy* proxy() const noexcept { return proxy_; }
    // The item whose value changes, or the parent of the items added, removed
    // or moved.
    const OpaliteLocationPtr& location() const noexcept { return location_; }
    // The proxy's revision before the change counted.
    uint64_t revision() const noexcept { return revision_; }

protected:
    // At the proxy's current item.
    explicit OpaliteUndoCmd(OpaliteUndoProxy& proxy);

    // What the listeners hear after a step.
    struct Change {
        enum Kind { None, Value, Removed, Inserted, Moved } kind = None;
        uint16_t vid = 0;
        TidSpan span;
        static Change value(uint16_t vid) { return {Value, vid, {}}; }
        static Change items(Kind kind, uint16_t tid, int32_t first, int32_t last)
        {
            return {kind, 0, {tid, first, last}};
        }
    };
    // Run with the command's location current.
    virtual Change applyRedo() = 0;
    virtual Change applyUndo() = 0;

    OP5_ITEM current() const noexcept;
    OP5_SESSION session() const noexcept;
    // Same proxy and the same location object.
    bool sameTarget(const OpaliteUndoCmd& other) const noexcept
    {
        return proxy_ == other.proxy_ && location_ == other.location_;
    }
    // After absorbing an earlier command, undo goes back to the revision from
    // before that one.
    void absorbRevision(const OpaliteUndoCmd& earlier) noexcept { undoRevision_ = earlier.undoRevision_; }

private:
    void step(bool redo);

    OpaliteUndoProxy* proxy_;
    OpaliteLocationPtr location_;
    uint64_t revision_;
    uint64_t undoRevision_;
};

// Writes a value's bytes.
class OpaliteUndoCmdInsertValue : public OpaliteUndoCmd {
public:
    OpaliteUndoCmdInsertValue(OpaliteUndoProxy& proxy, uint16_t vid, const void* bytes, uint32_t size);

    // Absorbs an earlier InsertValue (exactly that class) of the same VID at
    // the same location by taking its former bytes.
    bool mergeWith(zarn::Command* earlier) override;
    zarn::String text() const override;
    bool hasEffect() const override { return formerBytes_ != newBytes_; }

    uint16_t vid() const noexcept { return vid_; }
    const Opalite5::ValueBytes& formerBytes() const noexcept { return formerBytes_; }
    const Opalite5::ValueBytes& newBytes() const noexcept { return newBytes_; }

protected:
    // No new bytes: removes the value.
    OpaliteUndoCmdInsertValue(OpaliteUndoProxy& proxy, uint16_t vid);

    Change applyRedo() override;
    Change applyUndo() override;

private:
    void make();
    void apply(const Opalite5::ValueBytes& bytes, int32_t index = -1);

    uint16_t vid_;
    // Where the value stood, so that undoing its removal puts it back there
    // and a save after the undo gives the same bytes.
    int32_t formerIndex_ = -1;
    Opalite5::ValueBytes formerBytes_;
    Opalite5::ValueBytes newBytes_;
};

// Removes a value.
class OpaliteUndoCmdDeleteValue : public OpaliteUndoCmdInsertValue {
public:
    OpaliteUndoCmdDeleteValue(OpaliteUndoProxy& proxy, uint16_t vid);
    zarn::String text() const override;
};

// Replaces the item's data buffer (VID_DATA with VID_DATA_SIZE); size 0
// removes it.
class OpaliteUndoCmdInsertData : public OpaliteUndoCmd {
public:
    OpaliteUndoCmdInsertData(OpaliteUndoProxy& proxy, uint32_t size, const void* data);

    zarn::String text() const override;

protected:
    Change applyRedo() override { return swap(); }
    Change applyUndo() override { return swap(); }

private:
    Change swap();

    // The buffer that is not in the store now: both values as they were
    // stored, with their places.
    Opalite5::DataBufferState stored_;
    uint32_t size_;
};

// Writes a text value; the stored text is the one that is not in the store now.
class OpaliteUndoCmdInsertString : public OpaliteUndoCmd {
public:
    zarn::String text() const override;
    bool hasEffect() const override { return changed_ || !existed_; }
    virtual void swapText() = 0;

    uint16_t vid() const noexcept { return vid_; }
    bool existed() const noexcept { return existed_; }
    bool changed() const noexcept { return changed_; }

protected:
    OpaliteUndoCmdInsertString(OpaliteUndoProxy& proxy, uint16_t vid);

    Change applyRedo() override;
    Change applyUndo() override;
    // An earlier command of exactly this class for the same VID and location.
    bool canAbsorb(const zarn::Command* earlier) const;
    // Undoing the pair must also remove a value that the earlier one created.
    void absorbExisted(const OpaliteUndoCmdInsertString& earlier) { existed_ = existed_ && earlier.existed_; }
    // Store failures throw OpaliteError.
    void check(uint32_t status) const;

    uint16_t vid_;
    bool existed_ = false;
    bool changed_ = false;
};

// The stored text of one kind and its swap; the final classes read and write it.
template <class Text>
class OpaliteUndoCmdInsertStringOf : public OpaliteUndoCmdInsertString {
public:
    bool mergeWith(zarn::Command* earlier) override
    {
        if (!canAbsorb(earlier))
            return false;
        const auto& other = static_cast<const OpaliteUndoCmdInsertStringOf&>(*earlier);
        stored_ = other.stored_;
        absorbExisted(other);
        absorbRevision(other);
        return true;
    }
    void swapText() override
    {
        Text now = read();
        write(stored_);
        stored_ = std::move(now);
    }
    const Text& storedText() const noexcept { return stored_; }

protected:
    using OpaliteUndoCmdInsertString::OpaliteUndoCmdInsertString;
    // Keeps the current text and writes the new one; for the final constructor.
    void make(const Text& text)
    {
        stored_ = read();
        write(text);
        changed_ = text != stored_;
    }
    virtual Text read() const = 0;
    virtual void write(const Text& text) = 0;

private:
    Text stored_;
};

// Raw 8-bit text: the bytes up to the first NUL.
class OpaliteUndoCmdInsertStringRaw final : public OpaliteUndoCmdInsertStringOf<std::string> {
public:
    OpaliteUndoCmdInsertStringRaw(OpaliteUndoProxy& proxy, uint16_t vid, const std::string& text);

protected:
    std::string read() const override;
    void write(const std::string& text) override;
};

class OpaliteUndoCmdInsertStringUTF8 final : public OpaliteUndoCmdInsertStringOf<std::string> {
public:
    OpaliteUndoCmdInsertStringUTF8(OpaliteUndoProxy& proxy, uint16_t vid, const std::string& text);

protected:
    std::string read() const override;
    void write(const std::string& text) override;
};

class OpaliteUndoCmdInsertStringUTF16 final : public OpaliteUndoCmdInsertStringOf<std::u16string> {
public:
    OpaliteUndoCmdInsertStringUTF16(OpaliteUndoProxy& proxy, uint16_t vid, const std::u16string& text);

protected:
    std::u16string read() const override;
    void write(const std::u16string& text) override;
};

// Keeps one item, with everything under it, as a store image in memory.
class OpaliteUndoCmdSerialized : public OpaliteUndoCmd {
public:
    const zarn::ByteBuffer& image() const noexcept { return image_; }

protected:
    using OpaliteUndoCmd::OpaliteUndoCmd;
    // Saves the current item into the image.
    void saveCurrentItem();
    // Saves the children of one TID of the current item, from the index on, into the image.
    void saveChildren(uint16_t tid, int32_t first);
    // Appends the saved item under the command's location and empties the image.
    void restoreImage();

private:
    zarn::ByteBuffer image_;
};

// Appends one child of the TID under the current item; OpaliteError when the
// store refuses.
class OpaliteUndoCmdAppendItem : public OpaliteUndoCmdSerialized {
public:
    OpaliteUndoCmdAppendItem(OpaliteUndoProxy& proxy, uint16_t tid);
    zarn::String text() const override;
    uint16_t tid() const noexcept { return tid_; }
    // An item new to its step: what was written in it unrecorded is kept as
    // an image when the append is undone, and redo puts it back as it was.
    void keepContent() noexcept { keepContent_ = true; }

protected:
    Change applyRedo() override;
    Change applyUndo() override;

private:
    uint16_t tid_;
    bool keepContent_ = false;
};

// Appends a copy of an item (of any session) under the current item.
class OpaliteUndoCmdInsertItemFrom : public OpaliteUndoCmdSerialized {
public:
    OpaliteUndoCmdInsertItemFrom(OpaliteUndoProxy& proxy, OP5_ITEM source);
    zarn::String text() const override;
    uint16_t tid() const noexcept { return tid_; }

protected:
    Change applyRedo() override;
    Change applyUndo() override;

private:
    uint16_t tid_;
};

// Appends copies of the children of one TID of an item (of any session), from
// an index on, under the current item: one step and one image however many
// there are.
class OpaliteUndoCmdInsertItemsFrom : public OpaliteUndoCmdSerialized {
public:
    OpaliteUndoCmdInsertItemsFrom(OpaliteUndoProxy& proxy, OP5_ITEM sourceParent, uint16_t tid, int32_t first = 0);
    zarn::String text() const override;
    bool hasEffect() const override { return count_ > 0; }
    uint16_t tid() const noexcept { return tid_; }
    int32_t count() const noexcept { return count_; }

protected:
    Change applyRedo() override;
    Change applyUndo() override;

private:
    uint16_t tid_;
    int32_t count_ = 0;
};

// Deletes the children of one TID of the current item from an index on,
// keeping one image of them all.
class OpaliteUndoCmdDeleteItems : public OpaliteUndoCmdSerialized {
public:
    OpaliteUndoCmdDeleteItems(OpaliteUndoProxy& proxy, uint16_t tid, int32_t first = 0);
    zarn::String text() const override;
    bool hasEffect() const override { return count_ > 0; }
    uint16_t tid() const noexcept { return tid_; }

protected:
    Change applyRedo() override;
    Change applyUndo() override;

private:
    int32_t deleteChildren();

    uint16_t tid_;
    int32_t first_;
    int32_t count_ = 0;
};

// Deletes the child at (TID, index) of the current item, keeping its image.
class OpaliteUndoCmdDeleteItem : public OpaliteUndoCmdSerialized {
public:
    OpaliteUndoCmdDeleteItem(OpaliteUndoProxy& proxy, uint16_t tid, int32_t index);
    zarn::String text() const override;
    // False when no item was at the index.
    bool hasEffect() const override { return deleted_; }
    uint16_t tid() const noexcept { return tid_; }
    int32_t index() const noexcept { return index_; }

protected:
    Change applyRedo() override;
    Change applyUndo() override;

private:
    bool deleteChild();

    uint16_t tid_;
    int32_t index_;
    bool deleted_ = false;
};

// Moves the child of the TID at one index of the current item to another.
class OpaliteUndoCmdMoveItem : public OpaliteUndoCmd {
public:
    OpaliteUndoCmdMoveItem(OpaliteUndoProxy& proxy, uint16_t tid, uint16_t from, uint16_t to);
    zarn::String text() const override;
    bool hasEffect() const override { return from_ != to_; }

protected:
    Change applyRedo() override;
    Change applyUndo() override;

private:
    void move(uint16_t from, uint16_t to);

    uint16_t tid_;
    uint16_t from_;
    uint16_t to_;
};
