#pragma once
// The items of a store file without a session: read and checked exactly as
// opening the file checks it (header, structure, the payloads an open reads),
// then listed in file order with their groups and the records of their
// values. For a reader that only needs to look at a large document before it
// decides to open it: no item, value or list is built.

#include "opalite5/LargeBlocks.h"
#include "opalite5/op5.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <memory>
#include <optional>
#include <vector>

namespace op5 {

// Entries that never move, in large blocks of 2^kShift each, so that a large
// outline asks for evenly sized blocks the allocator can give again.
template <class T, unsigned kShift>
class OutlineList {
    static_assert(std::is_trivially_destructible_v<T>, "blocks are freed as they are");

public:
    static constexpr size_t kPerBlock = size_t(1) << kShift;

    OutlineList() = default;
    OutlineList(const OutlineList&) = delete;
    OutlineList& operator=(const OutlineList&) = delete;
    ~OutlineList()
    {
        for (T* block : blocks_)
            freeLargeBlock(block, kPerBlock * sizeof(T));
    }

    size_t size() const noexcept { return size_; }
    T& operator[](size_t index) noexcept { return blocks_[index >> kShift][index & (kPerBlock - 1)]; }
    const T& operator[](size_t index) const noexcept { return blocks_[index >> kShift][index & (kPerBlock - 1)]; }
    T& push()
    {
        if ((size_ >> kShift) == blocks_.size()) {
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(static_cast<T*>(allocateLargeBlock(kPerBlock * sizeof(T))));
        }
        T* at = new (&(*this)[size_]) T{};
        ++size_;
        return *at;
    }

private:
    std::vector<T*> blocks_;
    size_t size_ = 0;
};

class FileOutline {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Item {
        uint32_t parent = kNone;
        // The first item after this one's subtree: its next sibling, if any.
        uint32_t next = 0;
        uint32_t firstGroup = 0;
        uint32_t groupCount = 0;
        // In the group of its TID under its parent; -1 for the root.
        int32_t index = -1;
        uint32_t valueCount = 0;
        // Where the value records begin in the structure.
        uint32_t values = 0;
        uint16_t tid = 0;
    };
    static_assert(sizeof(Item) == 32, "items fill their blocks");
    struct Group {
        // The first child; the next ones follow each one's subtree.
        uint32_t first = 0;
        uint32_t count = 0;
        uint16_t tid = 0;
    };

    // The outline of the file at path, opened without a key; null when it
    // cannot be read, which it cannot whenever OP5_open of the path fails
    // (nor when the structure is 4 GiB or more).
    static std::unique_ptr<FileOutline> read(const char16_t* path);

    FileOutline(const FileOutline&) = delete;
    FileOutline& operator=(const FileOutline&) = delete;
    ~FileOutline();

    // Items in file order (pre-order); the root is the first.
    size_t itemCount() const noexcept { return items_.size(); }
    const Item& item(uint32_t index) const noexcept { return items_[index]; }
    // An item's groups are groups firstGroup to firstGroup + groupCount - 1.
    const Group& group(uint32_t index) const noexcept { return groups_[index]; }
    // The values of an item in order, as OP5_viewValues lists them: payloads
    // (values of 4 KiB or more) with null bytes. Valid until the next call.
    const OP5_VALUE_INFO* values(const Item& item, uint32_t& count) const;
    // One value, read without that listing.
    std::optional<OP5_VALUE_INFO> value(const Item& item, uint16_t vid) const;

private:
    friend class StructureParser;
    FileOutline() = default;

    std::shared_ptr<const uint8_t[]> structure_;
    // 32-byte items and 12-byte groups, 2 MiB and 1.5 MiB a block.
    OutlineList<Item, 16> items_;
    OutlineList<Group, 17> groups_;
    mutable std::vector<OP5_VALUE_INFO> view_;
};

} // namespace op5
