#pragma once
// Stable storage for the nodes of one session: nothing moves and nothing is
// freed before the session ends, so every handle stays safe to pass.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace op5 {

template <class T, size_t kBlockSize = 1024>
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { clear(); }

    template <class... Args>
    T* make(Args&&... args)
    {
        if (blocks_.empty() || used_ == kBlockSize) {
            blocks_.push_back(std::unique_ptr<Block>(new Block)); // not zeroed: slots are constructed
            used_ = 0;
        }
        T* slot = reinterpret_cast<T*>(blocks_.back()->bytes) + used_;
        T* made = new (slot) T(std::forward<Args>(args)...);
        ++used_;
        return made;
    }

    size_t size() const noexcept { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlockSize + used_; }

    template <class Visit>
    void forEach(Visit&& visit)
    {
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const size_t count = b + 1 == blocks_.size() ? used_ : kBlockSize;
            T* first = reinterpret_cast<T*>(blocks_[b]->bytes);
            for (size_t i = 0; i < count; ++i)
                visit(first[i]);
        }
    }

    void clear() noexcept
    {
        for (size_t b = blocks_.size(); b-- > 0;) {
            const size_t count = b + 1 == blocks_.size() ? used_ : kBlockSize;
            T* first = reinterpret_cast<T*>(blocks_[b]->bytes);
            for (size_t i = count; i-- > 0;)
                first[i].~T();
        }
        blocks_.clear();
        used_ = 0;
    }

private:
    struct Block {
        alignas(T) std::byte bytes[sizeof(T) * kBlockSize];
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    size_t used_ = 0;
};

// Byte runs for lists made once and never resized, each aligned for any
// record of pointers and integers, kept until the pool ends.
class RunPool {
public:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kBlockSize = 64 * 1024;

    RunPool() = default;
    RunPool(const RunPool&) = delete;
    RunPool& operator=(const RunPool&) = delete;

    std::byte* take(size_t size)
    {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
            const size_t block = std::max(size, kBlockSize);
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(block), block, 0});
        }
        Block& block = blocks_.back();
        std::byte* run = block.bytes.get() + block.used;
        block.used += size;
        return run;
    }

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes; // new[] aligns to kAlign at least
        size_t size;
        size_t used;
    };
    std::vector<Block> blocks_;
};

} // namespace op5
