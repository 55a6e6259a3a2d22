#pragma once
// Stable storage for the nodes of one session: nothing moves and nothing is
// freed before the session ends, so every handle stays safe to pass.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "opalite5/LargeBlocks.h"

namespace op5 {

// Blocks grow from kFirstBlock nodes to large blocks of about kLargestBlock
// bytes: a small document keeps small blocks, a large one few big ones.
template <class T, size_t kFirstBlock = 1024>
class Arena {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks are aligned as operator new aligns");

public:
    static constexpr size_t kLargestBlock = 2 * kLargeBlockUnit;

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { clear(); }

    template <class... Args>
    T* make(Args&&... args)
    {
        if (blocks_.empty() || used_ == blocks_.back().capacity)
            grow(); // not zeroed: slots are constructed
        T* slot = blocks_.back().first + used_;
        T* made = new (slot) T(std::forward<Args>(args)...);
        ++used_;
        return made;
    }

    size_t size() const noexcept { return blocks_.empty() ? 0 : full_ + used_; }

    template <class Visit>
    void forEach(Visit&& visit)
    {
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const size_t count = b + 1 == blocks_.size() ? used_ : blocks_[b].capacity;
            for (size_t i = 0; i < count; ++i)
                visit(blocks_[b].first[i]);
        }
    }

    // For nodes whose destructors have nothing left to do: their blocks go
    // without reading the nodes.
    void releaseUnvisited() noexcept
    {
        for (const Block& block : blocks_)
            freeLargeBlock(block.first, block.bytes);
        blocks_.clear();
        used_ = 0;
        full_ = 0;
    }

    void clear() noexcept
    {
        for (size_t b = blocks_.size(); b-- > 0;) {
            const Block& block = blocks_[b];
            // Nodes that own nothing are not visited: a large session ends
            // without reading its items back from memory.
            if constexpr (!std::is_trivially_destructible_v<T>) {
                const size_t count = b + 1 == blocks_.size() ? used_ : block.capacity;
                for (size_t i = count; i-- > 0;)
                    block.first[i].~T();
            }
            freeLargeBlock(block.first, block.bytes);
        }
        blocks_.clear();
        used_ = 0;
        full_ = 0;
    }

private:
    struct Block {
        T* first;
        size_t capacity;
        size_t bytes;
    };

    void grow()
    {
        size_t capacity = kFirstBlock;
        if (!blocks_.empty()) {
            const Block& last = blocks_.back();
            capacity = last.bytes >= kLargestBlock ? last.capacity : 2 * last.capacity;
        }
        // A large block holds as many nodes as its whole units take.
        const size_t bytes = largeBlockSize(capacity * sizeof(T));
        capacity = bytes / sizeof(T);
        blocks_.reserve(blocks_.size() + 1);
        T* first = static_cast<T*>(allocateLargeBlock(bytes));
        if (!blocks_.empty())
            full_ += blocks_.back().capacity;
        blocks_.push_back({first, capacity, bytes});
        used_ = 0;
    }

    std::vector<Block> blocks_;
    size_t used_ = 0;
    // Nodes in the blocks before the last.
    size_t full_ = 0;
};

// Byte runs for lists, each aligned for any record of pointers and integers,
// kept until the pool ends. A run given back (a list that grew or went) is
// taken again by a later list of its size class, so a document edited for
// hours holds no more list room than its largest moment did.
class RunPool {
public:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr size_t kLargestBlock = 2 * kLargeBlockUnit;

    RunPool() = default;
    RunPool(const RunPool&) = delete;
    RunPool& operator=(const RunPool&) = delete;

    // Room that grows or goes: at least size bytes, usable set to what the
    // run holds, a power of two (its class) that give takes back whole.
    std::byte* takeRoom(size_t size, size_t& usable)
    {
        const size_t c = classAbove(std::min(std::max(size, kAlign), kLargestClassed));
        usable = kAlign << c;
        if (usable < size)
            throw std::length_error("a run of room is too large");
        size_t& head = given_[c];
        if (head != 0) {
            std::byte* run = reinterpret_cast<std::byte*>(head);
            std::memcpy(&head, run, sizeof head);
            return run;
        }
        return take(usable);
    }

    // Exactly size bytes (rounded to kAlign), for what the loader sizes.
    std::byte* take(size_t size)
    {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
            // Each block twice the last, up to large blocks.
            size_t block = blocks_.empty() ? kBlockSize : std::min(2 * blocks_.back().size, kLargestBlock);
            block = largeBlockSize(std::max(size, block));
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back({Bytes(static_cast<std::byte*>(allocateLargeBlock(block)), Free{block}), block, 0});
        }
        Block& block = blocks_.back();
        std::byte* run = block.bytes.get() + block.used;
        block.used += size;
        return run;
    }

    // Bytes of the blocks the pool took from the system.
    size_t held() const noexcept
    {
        size_t bytes = 0;
        for (const Block& block : blocks_)
            bytes += block.size;
        return bytes;
    }

    // A run of take(size), or of takeRoom with size its usable bytes, that
    // nothing uses any more.
    void give(std::byte* run, size_t size) noexcept
    {
        size = (size + kAlign - 1) & ~(kAlign - 1); // as take rounded it
        if (!run || size == 0)
            return;
        size_t& head = given_[classBelow(std::min(size, kLargestClassed))];
        std::memcpy(run, &head, sizeof head);
        head = reinterpret_cast<size_t>(run);
    }

private:
    // Classes of kAlign << c bytes; a larger run is kept in the largest.
    static constexpr size_t kClasses = 40;
    static constexpr size_t kLargestClassed = kAlign << (kClasses - 1);
    // The largest class a run of size bytes (at least kAlign) fills.
    static size_t classBelow(size_t size) noexcept
    {
        return std::min<size_t>(std::bit_width(size / kAlign) - 1, kClasses - 1);
    }
    // The smallest class that holds size bytes (at least one).
    static size_t classAbove(size_t size) noexcept { return std::bit_width((size - 1) / kAlign); }

    struct Free {
        size_t size;
        void operator()(std::byte* bytes) const noexcept { freeLargeBlock(bytes, size); }
    };
    using Bytes = std::unique_ptr<std::byte, Free>; // aligned as operator new aligns, kAlign at least
    struct Block {
        Bytes bytes;
        size_t size;
        size_t used;
    };
    std::vector<Block> blocks_;
    // Heads of the runs given back, by class; each run holds the next.
    std::array<size_t, kClasses> given_{};
};

} // namespace op5
