/*
 * Moves a value's bytes between the inline buffer, shared memory and a backing file. The assign
 * methods first do what may throw, such as allocating or listing the node with the session, then
 * call releaseStorage and set the new state, so a failure leaves the old value whole. size_ and
 * onDisk_ together tell which member of the storage union counts, so they must change along with
 * it.
 */
#include "ValueNode.h"

#include <cstring>
#include <xxhash.h>

#include "BackingFile.h"
#include "Error.h"
#include "Session.h"

namespace op5 {

// With 16-byte shared pointers the members take 39 bytes, padded to 40; a further field of more
// than one byte would break this.
static_assert(sizeof(ValueNode) <= 40, "value nodes stay small");

ValueNode::~ValueNode() = default;

const FileRef* ValueNode::fileRef() const noexcept
{
    // keep_ has lost its type, and onDisk_ alone says that it holds a FileRef.
    return onDisk_ ? static_cast<const FileRef*>(keep_.get()) : nullptr;
}

void ValueNode::setOnDisk(Session& session, bool onDisk) noexcept
{
    // Setting the same state twice must not move the session's count twice.
    if (onDisk == onDisk_)
        return;
    onDisk_ = onDisk;
    session.diskValueDelta(onDisk ? 1 : -1);
}

void ValueNode::listAsOwner(Session& session)
{
    if (listed_)
        return;
    session.listOwner(*this);
    // Set after the call, so if listOwner throws the node still counts as unlisted and the next
    // assign tries again.
    listed_ = true;
}

void ValueNode::releaseStorage(Session& session) noexcept
{
    setOnDisk(session, false);
    keep_.reset();
    size_ = 0;
}

void ValueNode::assignCopy(Session& session, const void* bytes, uint32_t size)
{
    if (size <= kInlineSize) {
        // The bytes may be this value's own.
        uint8_t copy[kInlineSize];
        if (size)
            std::memcpy(copy, bytes, size);
        // May free the block that bytes points into; from here on only the copy is used.
        releaseStorage(session);
        if (size)
            std::memcpy(storage_.bytes, copy, size);
        size_ = size;
        return;
    }
    listAsOwner(session);
    auto block = std::make_shared_for_overwrite<uint8_t[]>(size);
    // Copied before the old storage goes, for the same reason.
    std::memcpy(block.get(), bytes, size);
    const uint8_t* start = block.get();
    releaseStorage(session);
    keep_ = std::move(block);
    storage_.pointer = start;
    size_ = size;
}

void ValueNode::assignZeroes(Session& session, uint32_t size)
{
    if (size <= kInlineSize) {
        releaseStorage(session);
        std::memset(storage_.bytes, 0, sizeof storage_.bytes);
        size_ = size;
        return;
    }
    listAsOwner(session);
    // Unlike the overwrite form in assignCopy, this one zeroes the block.
    auto block = std::make_shared<uint8_t[]>(size);
    const uint8_t* start = block.get();
    releaseStorage(session);
    keep_ = std::move(block);
    storage_.pointer = start;
    size_ = size;
}

void ValueNode::assignShared(Session& session, std::shared_ptr<const void> keep, const uint8_t* bytes,
                             uint32_t size)
{
    if (size <= kInlineSize) {
        // The parameter keep holds the source until the copy is done, then lets it go.
        assignCopy(session, bytes, size);
        return;
    }
    if (keep)
        listAsOwner(session);
    releaseStorage(session);
    keep_ = std::move(keep);
    storage_.pointer = bytes;
    size_ = size;
}

void ValueNode::assignOnDisk(Session& session, std::shared_ptr<FileRef> ref, uint32_t size)
{
    if (ref)
        listAsOwner(session);
    releaseStorage(session);
    keep_ = std::move(ref);
    // Small values may stay on disk too: data() tests onDisk_ before the size.
    size_ = size;
    setOnDisk(session, true);
}

void ValueNode::assignFrom(Session& session, const ValueNode& other, const Session& otherSession)
{
    if (&other == this)
        return;
    if (other.onDisk_) {
        // Undoes the type erasure; both nodes then share one FileRef.
        auto ref = std::static_pointer_cast<FileRef>(std::const_pointer_cast<void>(other.keep_));
        assignOnDisk(session, std::move(ref), other.size_);
        return;
    }
    if (other.size_ <= kInlineSize) {
        assignCopy(session, other.storage_.bytes, other.size_);
        return;
    }
    // Bytes in the other session's loaded image live as long as that image.
    std::shared_ptr<const void> keep = other.keep_;
    if (!keep)
        keep = otherSession.image();
    assignShared(session, std::move(keep), other.storage_.pointer, other.size_);
}

void ValueNode::markDeleted(Session& session) noexcept
{
    releaseStorage(session);
    deleted_ = true;
}

void ValueNode::read(uint64_t offset, void* out, size_t length) const
{
    // Subtracting avoids an overflow that offset + length could have. With size 100 and offset 90
    // at most 10 bytes pass; offset 100 with length 0 is allowed.
    if (offset > size_ || length > size_ - offset)
        fail(OP5_E_RANGE, "Read beyond the end of the value");
    if (length == 0)
        return;
    if (!onDisk_) {
        std::memcpy(out, data() + offset, length);
        return;
    }
    fileRef()->read(offset, out, length);
}

void ValueNode::load(Session& session)
{
    if (!onDisk_)
        return;
    auto block = std::make_shared_for_overwrite<uint8_t[]>(size_);
    const FileRef* ref = fileRef();
    ref->file()->readAt(ref->offset(), block.get(), size_);
    // Checked before the storage changes, so a damaged value stays on disk as it was.
    if (XXH64(block.get(), size_, 0) != ref->hash())
        fail(OP5_E_CORRUPT, "Value " + std::to_string(vid_) + " is damaged in file '" + ref->file()->name() + "'");
    // Taken before the call, because the move may empty block before another argument is
    // evaluated.
    const uint8_t* start = block.get();
    const uint32_t size = size_;
    assignShared(session, std::move(block), start, size);
}

uint64_t ValueNode::hash() const
{
    // Gives the recorded hash without reading the file. load compares against the same XXH64 with
    // seed 0, so hashes of values on disk and in memory can be compared.
    if (onDisk_)
        return fileRef()->hash();
    return XXH64(data(), size_, 0);
}

} // namespace op5
