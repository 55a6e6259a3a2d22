#pragma once
// The store's file format: a deterministic snapshot. Equal content gives equal
// bytes, so save, open, save is byte-identical and a memory image equals the
// file.
//
//   header, 96 bytes, little-endian:
//     0  "OPALITE v5.0" padded with NUL to 16 bytes
//    16  u32 format major (1), u32 format minor (1)
//    24  u32 flags (bit 0: protected container), u32 file type (0 or 21)
//    32  u64 payload region size, u64 structure region size
//    48  u64 XXH3-64 of the structure region (XXH64 in format 1.0)
//    56  16 bytes: XXH3-128 digest of the container key (zero when plain)
//    72  16 bytes reserved (zero)
//    88  u64 XXH64 of header bytes 0 to 87
//   payload region: values of kInlineLimit bytes or more, in pre-order
//   structure region: the root's record, items in pre-order:
//     item   = u32 value count, values, u32 group count, groups
//     value  = u16 VID, u8 storage, u32 size, then
//              storage 0: the bytes (size < kInlineLimit)
//              storage 1: u64 XXH64 of the payload (the next one in order)
//              storage 2: as 1, then one u64 XXH3-64 per 64 KiB block of
//                         the payload (the last block may be shorter)
//     group  = u16 TID (not 0), u32 item count (at least 1), the items
//
// Only attached items and visible groups are written; group order, item order
// and value order are kept as they are.
//
// Values of kStreamThreshold bytes or more stay on disk when a file is opened
// and are read in ranges, so they are written with storage 2 (and smaller ones
// never are): each ranged read checks the blocks it touches. Format 1.0 had
// storage 0 and 1 only; its files still open, their large values get their
// block checksums from one checked pass on first read, and any save writes
// the current format. A newer format, major or minor, is refused: a minor
// step may change what existing fields mean (1.1 changed the structure's
// checksum), so this version cannot tell that it would read or keep it right.
//
// Every block checksum is checked before the bytes it covers are used or
// saved. An image in memory has all its bytes at hand and is checked whole
// when it opens; a file's large values stay on disk, so each read checks the
// blocks it touches and a save checks every block it copies. Either way a
// damaged block is OP5_E_CORRUPT and is never saved under a fresh checksum.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace op5 {

class BackingFile;
class Session;
class ValueNode;

// Bytes that are written before they are read: growing them need not zero them.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using ByteBuffer = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

class Codec {
public:
    static constexpr size_t kHeaderSize = 96;
    static constexpr uint32_t kFormatMajor = 1;
    static constexpr uint32_t kFormatMinor = 1;
    static constexpr uint32_t kInlineLimit = 4096;
    // Payloads this large stay on disk when a file is opened.
    static constexpr uint32_t kStreamThreshold = 64 * 1024;

    struct Protection {
        bool isProtected = false;
        std::array<uint8_t, 16> digest{};
    };
    static std::array<uint8_t, 16> keyDigest(const std::string& key);

    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void write(const void* bytes, size_t length) = 0;
        // Overwrites the first bytes written.
        virtual void writeStart(const void* bytes, size_t length) = 0;
    };

    // A document ready to be written: its payloads and the structure's size.
    // The session must not change until it is written.
    struct Encoded {
        const Session* session = nullptr;
        Protection protection;
        std::vector<const ValueNode*> payloads;
        std::vector<uint64_t> payloadHashes;
        uint64_t payloadBytes = 0;
        uint64_t structureSize = 0;
        // Known once written.
        std::array<uint8_t, kHeaderSize> header{};
        uint64_t structureHash = 0;
        uint64_t totalSize() const noexcept { return kHeaderSize + payloadBytes + structureSize; }
    };
    static Encoded encode(const Session& session, const Protection& protection);
    // Writes header, payloads and structure, the structure made on the way;
    // on-disk payloads are checked against their checksums while they are
    // copied.
    static void write(Encoded& encoded, Sink& sink);
    // Re-reads a written file and checks it against what was meant to be there.
    static void verify(const Encoded& encoded, const BackingFile& file);

    // Loading into an unused session. key: the container key, or null.
    // Throws Error; the caller resets the session on failure.
    static void decodeMemory(Session& session, const uint8_t* bytes, size_t size, const std::string* key);
    static void decodeFile(Session& session, std::shared_ptr<BackingFile> file, const std::string* key);
};

} // namespace op5
