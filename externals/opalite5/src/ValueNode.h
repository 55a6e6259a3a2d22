#pragma once
// One value of an item: a byte string kept inline (16 bytes or fewer), in
// shared immutable memory (a heap block, the session's loaded image or another
// session's bytes after a copy), or in a backing file. Bytes are never changed
// in place: a write replaces the storage, so copies can share it and readers
// on other threads see whole values. Kept small: a session may hold millions.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace op5 {

class Session;
class FileRef;

class ValueNode {
public:
    static constexpr uint32_t kInlineSize = 16;

    explicit ValueNode(uint16_t vid) noexcept : vid_(vid) {}
    ValueNode(const ValueNode&) = delete;
    ValueNode& operator=(const ValueNode&) = delete;
    ~ValueNode();

    uint16_t vid() const noexcept { return vid_; }
    bool isDeleted() const noexcept { return deleted_; }
    uint32_t size() const noexcept { return size_; }
    bool onDisk() const noexcept { return onDisk_; }
    // The bytes while they are in memory (never null then, also when empty).
    const uint8_t* data() const noexcept
    {
        return onDisk_ ? nullptr : size_ <= kInlineSize ? storage_.bytes : storage_.pointer;
    }
    const FileRef* fileRef() const noexcept;

    // Changes of storage; the session counts the values on disk.
    void assignCopy(Session& session, const void* bytes, uint32_t size);
    void assignZeroes(Session& session, uint32_t size);
    // keep owns the bytes; null means the session's own loaded image.
    void assignShared(Session& session, std::shared_ptr<const void> keep, const uint8_t* bytes, uint32_t size);
    void assignOnDisk(Session& session, std::shared_ptr<FileRef> ref, uint32_t size);
    // Shares the bytes of a value of another (or the same) session.
    void assignFrom(Session& session, const ValueNode& other, const Session& otherSession);
    // Tombstone: the bytes go, the node stays for stale handles.
    void markDeleted(Session& session) noexcept;

    // Exactly length bytes from offset. Throws Error.
    void read(uint64_t offset, void* out, size_t length) const;
    // Brings an on-disk value into memory after checking its checksum.
    void load(Session& session);
    uint64_t hash() const;

private:
    void releaseStorage(Session& session) noexcept;
    void setOnDisk(Session& session, bool onDisk) noexcept;
    // Called before a value first keeps bytes of its own (before any change,
    // as it may throw): the session ends only the values it listed.
    void listAsOwner(Session& session);
    friend class Session;

    std::shared_ptr<const void> keep_; // bytes owner, or the FileRef while on disk
    union Storage {
        uint8_t bytes[kInlineSize];
        const uint8_t* pointer;
    } storage_{};
    uint32_t size_ = 0;
    uint16_t vid_;
    bool deleted_ : 1 = false;
    bool onDisk_ : 1 = false;
    bool listed_ : 1 = false; // with the session's owners
};

} // namespace op5
