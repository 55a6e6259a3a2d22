/*
 * The commands that edit a document tree of items and values, each able to take its edit back. The
 * edit is made in the constructor, so a finished command describes a store that has already
 * changed. Later calls to redo() and undo() pass through step(), which moves the proxy to the
 * recorded location, lets applyRedo() or applyUndo() change the store, sets the revision and then
 * tells the listeners. Commands that take items out keep them as a serialized image, which the
 * opposite direction copies back in. Items are found again by location, tid and index.
 */
#include <opalite/OpaliteUndoCmd.h>

#include <opalite/OpaliteError.h>
#include <opalite/OpaliteUndoProxy.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

// --- OpaliteUndoCmd ---

OpaliteUndoCmd::OpaliteUndoCmd(OpaliteUndoProxy& proxy)
    : proxy_(&proxy), location_(proxy.location()), revision_(proxy.revision()), undoRevision_(revision_)
{
}

OpaliteUndoCmd::~OpaliteUndoCmd() = default;

// This is whatever item the proxy stands on, not one kept by the command. Code that moves the
// proxy to a child has to move it back before it relies on current() as the parent.
OP5_ITEM OpaliteUndoCmd::current() const noexcept
{
    return proxy_->currentItem();
}

OP5_SESSION OpaliteUndoCmd::session() const noexcept
{
    return proxy_->session().handle();
}

void OpaliteUndoCmd::redo()
{
    step(true);
}

void OpaliteUndoCmd::undo()
{
    step(false);
}

// The two directions differ in the apply call and in the revision set after it. For a command made
// at revision 7, redo sets 8 and undo sets undoRevision_, which starts out as 7 too.
void OpaliteUndoCmd::step(bool redo)
{
    // Undo and redo can take back part of a step: nothing is new to it any more.
    proxy_->forgetNewItems();
    // A failure passes before the counter, the end signal or any listener.
    proxy_->beginChange.emit();
    // The proxy may stand elsewhere by now, and the apply functions work on current(). This throws
    // when the location no longer leads to an item, before the store is touched.
    proxy_->setLocation(location_);
    const Change change = redo ? applyRedo() : applyUndo();
    proxy_->setRevision(redo ? revision_ + 1 : undoRevision_);
    proxy_->endChange.emit();
    // Listeners are told after endChange and with the new revision in place, so one that reads the
    // proxy sees the finished step.
    switch (change.kind) {
    case Change::Value:
        proxy_->notifyValueChanged(location_, change.vid);
        break;
    case Change::Removed:
        proxy_->notifyItemsRemoved(location_, change.span);
        break;
    case Change::Inserted:
        proxy_->notifyItemsInserted(location_, change.span);
        break;
    case Change::Moved:
        proxy_->notifyItemMoved(location_, change.span);
        break;
    case Change::None:
        break;
    }
}

// --- values ---

OpaliteUndoCmdInsertValue::OpaliteUndoCmdInsertValue(OpaliteUndoProxy& proxy, uint16_t vid, const void* bytes,
                                                     uint32_t size)
    : OpaliteUndoCmd(proxy), vid_(vid)
{
    // Null or empty input leaves newBytes_ empty, which apply() takes as removing the value.
    if (bytes && size)
        newBytes_.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    make();
}

// With newBytes_ left empty, make() and each later redo remove the value. The delete command is
// built on this.
OpaliteUndoCmdInsertValue::OpaliteUndoCmdInsertValue(OpaliteUndoProxy& proxy, uint16_t vid)
    : OpaliteUndoCmd(proxy), vid_(vid)
{
    make();
}

// The former index and bytes must be read before apply() replaces them, as undo has nothing else
// to go back to. If formerBytes_ comes back empty, undo removes the value again.
void OpaliteUndoCmdInsertValue::make()
{
    formerIndex_ = OP5_getValueIndex(current(), vid_);
    Opalite5::readValueBytes(current(), vid_, formerBytes_);
    apply(newBytes_);
}

void OpaliteUndoCmdInsertValue::apply(const Opalite5::ValueBytes& bytes, int32_t index)
{
    // A value that is already missing is no error.
    const uint32_t status = Opalite5::applyValueBytes(current(), vid_, bytes, index);
    if (status != 0 && !bytes.empty())
        throw OpaliteError(zarn::translate(u"OpaliteUndoCmdInsertValue: failed"), proxy()->session());
}

OpaliteUndoCmd::Change OpaliteUndoCmdInsertValue::applyRedo()
{
    apply(newBytes_);
    return Change::value(vid_);
}

OpaliteUndoCmd::Change OpaliteUndoCmdInsertValue::applyUndo()
{
    // The index goes along so that the value returns to its former place in the item, not just to
    // its former bytes.
    apply(formerBytes_, formerIndex_);
    return Change::value(vid_);
}

// Folds an earlier set of the same value into this one. Setting 1 to 2 and then 2 to 3 becomes one
// step: this command already holds 3 for redo and takes 1, with its index, from the earlier one
// for undo. The exact typeid test also turns away an earlier delete, although that class derives
// from this one.
bool OpaliteUndoCmdInsertValue::mergeWith(zarn::Command* earlier)
{
    if (!earlier || typeid(*earlier) != typeid(OpaliteUndoCmdInsertValue))
        return false;
    const auto& other = static_cast<const OpaliteUndoCmdInsertValue&>(*earlier);
    if (other.vid_ != vid_ || !sameTarget(other))
        return false;
    formerBytes_ = other.formerBytes_;
    formerIndex_ = other.formerIndex_;
    absorbRevision(other);
    return true;
}

zarn::String OpaliteUndoCmdInsertValue::text() const
{
    return zarn::translate(u"Set Value (%0)").arg(static_cast<unsigned>(vid_));
}

OpaliteUndoCmdDeleteValue::OpaliteUndoCmdDeleteValue(OpaliteUndoProxy& proxy, uint16_t vid)
    : OpaliteUndoCmdInsertValue(proxy, vid)
{
}

zarn::String OpaliteUndoCmdDeleteValue::text() const
{
    return zarn::translate(u"Delete Value (%0)").arg(static_cast<unsigned>(vid()));
}

// --- data buffer ---

OpaliteUndoCmdInsertData::OpaliteUndoCmdInsertData(OpaliteUndoProxy& proxy, uint32_t size, const void* data)
    : OpaliteUndoCmd(proxy), stored_(Opalite5::readDataBufferState(current())), size_(size)
{
    // The old state was read into stored_ in the initializer list, ahead of this write. Null data
    // writes 0 bytes, whatever size says.
    if (Opalite5::writeDataBuffer(current(), data, data ? size : 0) != 0)
        throw OpaliteError(proxy.session());
}

// An exchange that works in both directions: stored_ holds the state that is not in the store and
// trades places with the one that is. With A before the edit and B after it, the first call puts A
// back and keeps B, and the next one does the reverse.
OpaliteUndoCmd::Change OpaliteUndoCmdInsertData::swap()
{
    // The raw values, not the buffer they describe: a block longer than its
    // size or a size without a block comes back unchanged.
    Opalite5::DataBufferState now = Opalite5::readDataBufferState(current());
    if (Opalite5::restoreDataBufferState(current(), stored_) != 0)
        throw OpaliteError(proxy()->session());
    // Replaced only once the restore has succeeded, so a throw above leaves the command with the
    // state it had.
    stored_ = std::move(now);
    return Change::value(VID_DATA);
}

zarn::String OpaliteUndoCmdInsertData::text() const
{
    return zarn::translate(u"Insert Data (%0 bytes)").arg(size_);
}

// --- texts ---

OpaliteUndoCmdInsertString::OpaliteUndoCmdInsertString(OpaliteUndoProxy& proxy, uint16_t vid)
    : OpaliteUndoCmd(proxy), vid_(vid), existed_(OP5_hasValue(current(), vid))
{
}

zarn::String OpaliteUndoCmdInsertString::text() const
{
    return zarn::translate(u"Insert String");
}

OpaliteUndoCmd::Change OpaliteUndoCmdInsertString::applyRedo()
{
    swapText();
    return Change::value(vid_);
}

// Putting the old text back is not enough where there was no value before the edit, since a value
// would stay behind. existed_, read before the first write, tells the two cases apart.
OpaliteUndoCmd::Change OpaliteUndoCmdInsertString::applyUndo()
{
    swapText();
    if (!existed_)
        OP5_deleteValue(current(), vid_);
    return Change::value(vid_);
}

// The dynamic classes are compared, so a UTF-8 edit does not absorb a raw or UTF-16 one, even for
// the same vid on the same item.
bool OpaliteUndoCmdInsertString::canAbsorb(const zarn::Command* earlier) const
{
    if (!earlier || typeid(*earlier) != typeid(*this))
        return false;
    const auto& other = static_cast<const OpaliteUndoCmdInsertString&>(*earlier);
    return other.vid_ == vid_ && sameTarget(other);
}

void OpaliteUndoCmdInsertString::check(uint32_t status) const
{
    if (status != 0)
        throw OpaliteError(proxy()->session());
}

OpaliteUndoCmdInsertStringRaw::OpaliteUndoCmdInsertStringRaw(OpaliteUndoProxy& proxy, uint16_t vid,
                                                             const std::string& text)
    : OpaliteUndoCmdInsertStringOf(proxy, vid)
{
    // By now the object has its final class, so virtual calls made from here reach this class's
    // functions. From a base constructor they would not.
    make(text);
}

std::string OpaliteUndoCmdInsertStringRaw::read() const
{
    std::string text;
    Opalite5::getRawString(current(), vid(), text);
    return text;
}

void OpaliteUndoCmdInsertStringRaw::write(const std::string& text)
{
    // The length goes with the bytes: a size of 0 would read a fixed-size
    // identifier's whole width from the text.
    const std::string bytes = text.substr(0, text.find('\0'));
    // The + 1 covers the terminator that c_str() provides: "abc" is written as 4 bytes and an
    // empty text as 1, so the size is never 0.
    check(OP5_setValue(current(), vid(), bytes.c_str(), zarn::narrow_cast<uint32_t>(bytes.size() + 1)));
}

OpaliteUndoCmdInsertStringUTF8::OpaliteUndoCmdInsertStringUTF8(OpaliteUndoProxy& proxy, uint16_t vid,
                                                               const std::string& text)
    : OpaliteUndoCmdInsertStringOf(proxy, vid)
{
    make(text);
}

std::string OpaliteUndoCmdInsertStringUTF8::read() const
{
    std::string text;
    Opalite5::getUtf8(current(), vid(), text);
    return text;
}

void OpaliteUndoCmdInsertStringUTF8::write(const std::string& text)
{
    // c_str() carries no length, so the text ends at its first NUL for the store.
    check(OP5_setUtf8(current(), vid(), text.c_str()));
}

OpaliteUndoCmdInsertStringUTF16::OpaliteUndoCmdInsertStringUTF16(OpaliteUndoProxy& proxy, uint16_t vid,
                                                                 const std::u16string& text)
    : OpaliteUndoCmdInsertStringOf(proxy, vid)
{
    make(text);
}

std::u16string OpaliteUndoCmdInsertStringUTF16::read() const
{
    // The store's own text read: the typed reader refuses the version kind,
    // whose text form the store reads and writes all the same.
    std::u16string text;
    // The first call only asks for the length. If 6 units are needed, the text grows to 6 and is
    // read; the loop repeats only if that read asks for still more. A length of 0 skips the loop
    // and gives an empty text.
    uint32_t needed = OP5_getUtf16(current(), vid(), nullptr, 0);
    while (needed > text.size()) {
        text.resize(needed);
        needed = OP5_getUtf16(current(), vid(), text.data(), static_cast<uint32_t>(text.size()));
    }
    // A terminator that was counted must not become part of the text: 6 units with a NUL at
    // position 5 end up as 5.
    if (const auto nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    return text;
}

void OpaliteUndoCmdInsertStringUTF16::write(const std::u16string& text)
{
    check(OP5_setUtf16(current(), vid(), text.c_str()));
}

// --- items ---

OpaliteUndoCmdAppendItem::OpaliteUndoCmdAppendItem(OpaliteUndoProxy& proxy, uint16_t tid)
    : OpaliteUndoCmdSerialized(proxy), tid_(tid)
{
    if (OP5_appendItems(current(), tid_, 1) != 0)
        throw OpaliteError(proxy.session());
}

// An empty image means that undo found nothing to keep, and then a fresh item is as good as the
// old one. Otherwise the item returns with all its content.
OpaliteUndoCmd::Change OpaliteUndoCmdAppendItem::applyRedo()
{
    if (!image().empty())
        restoreImage();
    else if (OP5_appendItems(current(), tid_, 1) != 0)
        throw OpaliteError(proxy()->session());
    const auto n = static_cast<int32_t>(OP5_getItemCount(current(), tid_));
    return Change::items(Change::Inserted, tid_, n - 1, n - 1);
}

OpaliteUndoCmd::Change OpaliteUndoCmdAppendItem::applyUndo()
{
    OP5_ITEM parent = current();
    // The append put the item last in its group. Taking the last one is right only because later
    // edits have been undone before this one.
    const auto n = static_cast<int32_t>(OP5_getItemCount(parent, tid_));
    OP5_ITEM item = n > 0 ? OP5_getItem(parent, tid_, n - 1) : nullptr;
    if (!item)
        throw zarn::InternalException(
            zarn::translate(u"OpaliteUndoCmdAppendItem: Unexpected item count for %0").arg(static_cast<unsigned>(tid_)));
    // Writes below an item that is new to its step have no commands of their own, so the item's
    // content has to be saved here or redo would bring back an empty item. Without values or
    // children there is nothing to save.
    if (keepContent_ && (OP5_getValueList(item, nullptr, 0) != 0 || OP5_getTypeList(item, nullptr, 0) != 0)) {
        proxy()->dropLocation();
        proxy()->setCurrentItem(item);
        saveCurrentItem();
        proxy()->setCurrentItem(parent);
    }
    if (OP5_deleteItem(item) != 0)
        logCouldNotDeleteItem(zarn::String::number(tid_), n - 1);
    return Change::items(Change::Removed, tid_, n - 1, n - 1);
}

zarn::String OpaliteUndoCmdAppendItem::text() const
{
    return zarn::translate(u"Insert Items (%0)").arg(static_cast<unsigned>(tid_));
}

namespace {

// The image's bytes, kept in storage that is large enough already.
void saveImage(Opalite5::LegacySession& image, zarn::ByteBuffer& bytes)
{
    const OP5_PARAMS query{};
    const uint64_t size = OP5_saveSize(image.handle(), &query);
    if (size == 0)
        throw OpaliteError(image);
    // Grows to at least twice the old capacity, so that slightly larger images do not reallocate
    // each time: with a capacity of 1000, a size of 1200 reserves 2000 and a size of 5000 reserves
    // 5000.
    if (bytes.capacity() < size)
        bytes.reserve(std::max<uint64_t>(size, 2 * bytes.capacity()));
    if (image.saveToBuffer(bytes) != 0)
        throw OpaliteError(image);
}

} // namespace

// The item becomes a child of the image's root, the same shape that saveChildren() gives, so one
// restore function serves both. The caller has to make the item current first.
void OpaliteUndoCmdSerialized::saveCurrentItem()
{
    Opalite5::LegacySession image;
    if (!OP5_copyItem(current(), image.root()))
        throw OpaliteError(image);
    saveImage(image, image_);
}

// Copies in ascending order, so that the children also come back in their order. The document is
// only read here; callers delete once the image is complete.
void OpaliteUndoCmdSerialized::saveChildren(uint16_t tid, int32_t first)
{
    Opalite5::LegacySession image;
    OP5_ITEM parent = current();
    const auto count = static_cast<int32_t>(OP5_getItemCount(parent, tid));
    for (int32_t index = first; index < count; ++index) {
        OP5_ITEM child = OP5_getItem(parent, tid, index);
        if (!child || !OP5_copyItem(child, image.root()))
            throw OpaliteError(image);
    }
    saveImage(image, image_);
}

// Copies what lies below the image's root to the end of the matching groups of the command's item.
// A caller that needs another place moves the item afterwards, as OpaliteUndoCmdDeleteItem does.
void OpaliteUndoCmdSerialized::restoreImage()
{
    Opalite5::LegacySession image;
    if (image.openFromMemory(image_.data(), image_.size()) != 0)
        throw OpaliteError(zarn::translate(u"Opalite failed to open buffer."), proxy()->session());
    proxy()->setLocation(location());
    if (!OP5_copyItem(image.root(), current()))
        throw OpaliteError(proxy()->session());
    // Emptied last, so a failed restore keeps the bytes. OpaliteUndoCmdAppendItem also reads an
    // empty image as nothing to restore.
    image_.resize(0);
}

OpaliteUndoCmdInsertItemFrom::OpaliteUndoCmdInsertItemFrom(OpaliteUndoProxy& proxy, OP5_ITEM source)
    : OpaliteUndoCmdSerialized(proxy), tid_(OP5_getTid(source, nullptr))
{
    // No image is taken yet. Undo takes it from the copy, so the source is not needed after this
    // constructor.
    if (!OP5_copyItem(source, current()))
        throw OpaliteError(proxy.session());
}

// Works only after an undo, which is what fills the image.
OpaliteUndoCmd::Change OpaliteUndoCmdInsertItemFrom::applyRedo()
{
    restoreImage();
    const auto n = static_cast<int32_t>(OP5_getItemCount(current(), tid_));
    return Change::items(Change::Inserted, tid_, n - 1, n - 1);
}

OpaliteUndoCmd::Change OpaliteUndoCmdInsertItemFrom::applyUndo()
{
    OP5_ITEM parent = current();
    const auto n = static_cast<int32_t>(OP5_getItemCount(parent, tid_));
    proxy()->dropLocation();
    OP5_ITEM copy = n > 0 ? OP5_getItem(parent, tid_, n - 1) : nullptr;
    if (!copy)
        throw OpaliteError(zarn::translate(u"Opalite failed to open redo buffer."), proxy()->session());
    proxy()->setCurrentItem(copy);
    saveCurrentItem();
    proxy()->setCurrentItem(parent);
    if (OP5_deleteItem(copy) != 0)
        throw OpaliteError(proxy()->session());
    return Change::items(Change::Removed, tid_, n - 1, n - 1);
}

zarn::String OpaliteUndoCmdInsertItemFrom::text() const
{
    return zarn::translate(u"Insert Item (%0)").arg(static_cast<unsigned>(tid_));
}

OpaliteUndoCmdInsertItemsFrom::OpaliteUndoCmdInsertItemsFrom(OpaliteUndoProxy& proxy, OP5_ITEM sourceParent,
                                                             uint16_t tid, int32_t first)
    : OpaliteUndoCmdSerialized(proxy), tid_(tid)
{
    OP5_ITEM parent = current();
    // Both counts are fixed before any copying. If source and target are the same parent, the loop
    // would otherwise run on into its own copies: with 3 children and first 1, just 1 and 2 are
    // copied, which makes 5.
    const auto before = static_cast<int32_t>(OP5_getItemCount(parent, tid_));
    const auto count = static_cast<int32_t>(OP5_getItemCount(sourceParent, tid_));
    first = std::max(first, 0);
    for (int32_t index = first; index < count; ++index) {
        OP5_ITEM child = OP5_getItem(sourceParent, tid_, index);
        if (!child || !OP5_copyItem(child, parent)) {
            // What was copied leaves again: the step is all or nothing.
            for (int32_t n = static_cast<int32_t>(OP5_getItemCount(parent, tid_)) - 1; n >= before; --n)
                if (OP5_ITEM copy = OP5_getItem(parent, tid_, n); !copy || OP5_deleteItem(copy) != 0)
                    logCouldNotDeleteItem(zarn::String::number(tid_), n);
            throw OpaliteError(proxy.session());
        }
    }
    // A first beyond the end copies nothing: 3 children and a first of 5 give -2, kept as 0.
    count_ = std::max(count - first, 0);
}

OpaliteUndoCmd::Change OpaliteUndoCmdInsertItemsFrom::applyRedo()
{
    // Read before the restore, as the items are added from this index on: 4 present and a count_
    // of 3 give the span 4 to 6.
    const auto before = static_cast<int32_t>(OP5_getItemCount(current(), tid_));
    restoreImage();
    return Change::items(Change::Inserted, tid_, before, before + count_ - 1);
}

OpaliteUndoCmd::Change OpaliteUndoCmdInsertItemsFrom::applyUndo()
{
    OP5_ITEM parent = current();
    const auto n = static_cast<int32_t>(OP5_getItemCount(parent, tid_));
    if (n < count_)
        throw zarn::InternalException(
            zarn::translate(u"OpaliteUndoCmdInsertItemsFrom: Unexpected item count for %0").arg(static_cast<unsigned>(tid_)));
    // The whole group is saved before the first delete. With 7 items and a count_ of 3, indexes 4
    // to 6 go into one image and are then deleted from 6 down, which keeps the lower indexes
    // valid.
    saveChildren(tid_, n - count_);
    for (int32_t index = n - 1; index >= n - count_; --index) {
        OP5_ITEM item = OP5_getItem(parent, tid_, index);
        if (!item || OP5_deleteItem(item) != 0)
            throw OpaliteError(proxy()->session());
    }
    return Change::items(Change::Removed, tid_, n - count_, n - 1);
}

zarn::String OpaliteUndoCmdInsertItemsFrom::text() const
{
    return zarn::translate(u"Insert Items (%0)").arg(static_cast<unsigned>(tid_));
}

OpaliteUndoCmdDeleteItems::OpaliteUndoCmdDeleteItems(OpaliteUndoProxy& proxy, uint16_t tid, int32_t first)
    : OpaliteUndoCmdSerialized(proxy), tid_(tid), first_(std::max(first, 0))
{
    count_ = deleteChildren();
}

// Shared by the constructor and redo. With 5 children and a first_ of 2, it saves three in one
// image, deletes 4, 3 and 2 and returns 3. When there is nothing from first_ on, it returns 0 and
// leaves image and store alone.
int32_t OpaliteUndoCmdDeleteItems::deleteChildren()
{
    OP5_ITEM parent = current();
    const auto count = static_cast<int32_t>(OP5_getItemCount(parent, tid_));
    if (count <= first_)
        return 0;
    saveChildren(tid_, first_);
    // Last first, so that a refusal leaves the first ones where they were.
    for (int32_t index = count - 1; index >= first_; --index) {
        OP5_ITEM child = OP5_getItem(parent, tid_, index);
        if (!child || OP5_deleteItem(child) != 0)
            throw OpaliteError(proxy()->session());
    }
    return count - first_;
}

OpaliteUndoCmd::Change OpaliteUndoCmdDeleteItems::applyRedo()
{
    const int32_t count = deleteChildren();
    if (count == 0)
        return {};
    return Change::items(Change::Removed, tid_, first_, first_ + count - 1);
}

OpaliteUndoCmd::Change OpaliteUndoCmdDeleteItems::applyUndo()
{
    // The group holds exactly the children before the first again: the image
    // lands at its place.
    restoreImage();
    return Change::items(Change::Inserted, tid_, first_, first_ + count_ - 1);
}

zarn::String OpaliteUndoCmdDeleteItems::text() const
{
    return zarn::translate(u"Delete item blocks (%0)").arg(static_cast<unsigned>(tid_));
}

OpaliteUndoCmdDeleteItem::OpaliteUndoCmdDeleteItem(OpaliteUndoProxy& proxy, uint16_t tid, int32_t index)
    : OpaliteUndoCmdSerialized(proxy), tid_(tid), index_(index)
{
    deleted_ = deleteChild();
}

bool OpaliteUndoCmdDeleteItem::deleteChild()
{
    OP5_ITEM parent = current();
    proxy()->dropLocation();
    OP5_ITEM child = Opalite5::childAt(parent, tid_, index_);
    // Nothing at the index: nothing to delete.
    if (!child)
        return false;
    proxy()->setCurrentItem(child);
    try {
        saveCurrentItem();
    } catch (...) {
        // A failed save must not leave the proxy on the child, because callers count on the parent
        // being current.
        proxy()->setCurrentItem(parent);
        throw;
    }
    // The proxy has to leave the child before the delete, or it would stand on an item that is
    // gone.
    proxy()->setCurrentItem(parent);
    if (OP5_deleteItem(child) != 0)
        throw OpaliteError(proxy()->session());
    return true;
}

OpaliteUndoCmd::Change OpaliteUndoCmdDeleteItem::applyRedo()
{
    if (!deleteChild())
        return {};
    return Change::items(Change::Removed, tid_, index_, index_);
}

OpaliteUndoCmd::Change OpaliteUndoCmdDeleteItem::applyUndo()
{
    // This count is the index at which the restored item lands. Deleting index 1 of 5 leaves 4, so
    // the item returns at 4 and is moved to 1. If it was the last one, n equals index_ and no move
    // is needed.
    const auto n = static_cast<int32_t>(OP5_getItemCount(current(), tid_));
    restoreImage();
    if (OP5_ITEM item = OP5_getItem(current(), tid_, n); item && n != index_)
        OP5_moveItem(item, index_);
    return Change::items(Change::Inserted, tid_, index_, index_);
}

zarn::String OpaliteUndoCmdDeleteItem::text() const
{
    return zarn::translate(u"Delete Item (%0)").arg(static_cast<unsigned>(tid_));
}

OpaliteUndoCmdMoveItem::OpaliteUndoCmdMoveItem(OpaliteUndoProxy& proxy, uint16_t tid, uint16_t from, uint16_t to)
    : OpaliteUndoCmd(proxy), tid_(tid), from_(from), to_(to)
{
    move(from_, to_);
}

void OpaliteUndoCmdMoveItem::move(uint16_t from, uint16_t to)
{
    OP5_ITEM item = OP5_getItem(current(), tid_, from);
    if (!item || OP5_moveItem(item, to) != 0)
        throw OpaliteError(proxy()->session());
}

OpaliteUndoCmd::Change OpaliteUndoCmdMoveItem::applyRedo()
{
    move(from_, to_);
    return Change::items(Change::Moved, tid_, from_, to_);
}

// The item now sits at to_, so the indexes trade places: a move from 2 to 5 is undone by moving 5
// to 2. The span is turned round as well, so listeners hear the move that really took place.
OpaliteUndoCmd::Change OpaliteUndoCmdMoveItem::applyUndo()
{
    move(to_, from_);
    return Change::items(Change::Moved, tid_, to_, from_);
}

zarn::String OpaliteUndoCmdMoveItem::text() const
{
    return zarn::translate(u"Move Item (%0) from %1 to %2")
        .arg(static_cast<unsigned>(tid_))
        .arg(static_cast<unsigned>(from_))
        .arg(static_cast<unsigned>(to_));
}
