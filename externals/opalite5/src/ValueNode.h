#pragma once
// One value of an item: a byte string kept inline (16 bytes or fewer), in
// shared immutable memory (a heap block, the session's loaded image or another
// session's bytes after a copy), or in a backing file. Bytes are never changed
// in place: a write replaces the storage, so copies can share it and readers
// on other threads see whole values.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace op5 {

class Item;
struct FileRef;

class ValueNode {
public:
    static constexpr uint32_t kInlineSize = 16;

    ValueNode(Item* item, uint16_t vid) noexcept : item_(item), vid_(vid) {}
    ValueNode(const ValueNode&) = delete;
    ValueNode& operator=(const ValueNode&) = delete;
    ~ValueNode();

    Item* item() const noexcept { return item_; }
    uint16_t vid() const noexcept { return vid_; }
    bool isDeleted() const noexcept { return deleted_; }
    uint32_t size() const noexcept { return size_; }
    bool onDisk() const noexcept { return onDisk_; }
    // The bytes while they are in memory (never null then, also when empty).
    const uint8_t* data() const noexcept { return onDisk_ ? nullptr : data_; }
    const FileRef* fileRef() const noexcept;

    void assignCopy(const void* bytes, uint32_t size);
    void assignZeroes(uint32_t size);
    // keep owns the bytes; null means the session's own loaded image.
    void assignShared(std::shared_ptr<const void> keep, const uint8_t* bytes, uint32_t size);
    void assignOnDisk(std::shared_ptr<FileRef> ref, uint32_t size);
    // Shares the other value's bytes, also from another session.
    void assignFrom(const ValueNode& other);
    // Tombstone: the bytes go, the node stays for stale handles.
    void markDeleted() noexcept;

    // Exactly length bytes from offset. Throws Error.
    void read(uint64_t offset, void* out, size_t length) const;
    // Brings an on-disk value into memory after checking its checksum.
    void load();
    uint64_t hash() const;

private:
    void releaseStorage() noexcept;
    void setOnDisk(bool onDisk) noexcept;

    Item* item_;
    const uint8_t* data_ = inline_;
    std::shared_ptr<const void> keep_; // bytes owner, or the FileRef while on disk
    uint32_t size_ = 0;
    uint16_t vid_;
    bool deleted_ = false;
    bool onDisk_ = false;
    alignas(8) uint8_t inline_[kInlineSize] = {};
};

} // namespace op5
