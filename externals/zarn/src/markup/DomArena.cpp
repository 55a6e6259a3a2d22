#include "zarn/markup/DomArena.h"

#include <algorithm>
#include <mutex>

#include "zarn/markup/DomNode.h"

namespace zarn {

namespace {

// Full-size blocks of arenas that are gone, for the next documents. Without
// it every large document read or built gives its memory back to the system
// and the next one faults it in again, page by page. Bounded: past the limit
// blocks go back to the heap.
class BlockPool {
public:
    static constexpr size_t kMaxKept = 512; // 32 MiB of 64 KiB blocks

    std::unique_ptr<std::byte[]> take()
    {
        std::lock_guard lock(mutex_);
        if (blocks_.empty())
            return nullptr;
        std::unique_ptr<std::byte[]> block = std::move(blocks_.back());
        blocks_.pop_back();
        return block;
    }
    void give(std::unique_ptr<std::byte[]>& block) noexcept
    {
        std::lock_guard lock(mutex_);
        if (blocks_.size() >= kMaxKept)
            return;
        try {
            blocks_.push_back(std::move(block));
        } catch (...) {
            // No room to keep it: the caller frees it.
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

BlockPool& blockPool()
{
    // Never destroyed: documents may die while statics are torn down.
    static BlockPool* const pool = new BlockPool;
    return *pool;
}

} // namespace

DomArena::~DomArena()
{
    BlockPool& pool = blockPool();
    for (Block& block : blocks_)
        if (block.size == kBlockSize)
            pool.give(block.data);
}

void* DomArena::allocate(size_t size)
{
    size = rounded(size);
    const size_t cls = size / kAlign - 1;
    if (cls < kClasses && free_[cls] != nullptr) {
        FreeSlot* slot = free_[cls];
        free_[cls] = slot->next;
        return slot;
    }
    if (static_cast<size_t>(end_ - cursor_) < size) {
        const size_t grown = kFirstBlockSize << std::min<size_t>(blocks_.size(), 6);
        const size_t blockSize = std::max(std::min(grown, kBlockSize), size);
        std::unique_ptr<std::byte[]> data = blockSize == kBlockSize ? blockPool().take() : nullptr;
        if (data == nullptr)
            data = std::make_unique_for_overwrite<std::byte[]>(blockSize);
        blocks_.push_back(Block{std::move(data), blockSize});
        cursor_ = blocks_.back().data.get();
        end_ = cursor_ + blockSize;
    }
    void* memory = cursor_;
    cursor_ += size;
    return memory;
}

void DomArena::recycle(void* memory, size_t size) noexcept
{
    // Sizes past the free lists stay unused until the arena goes: no node is
    // that large.
    const size_t cls = rounded(size) / kAlign - 1;
    if (cls >= kClasses)
        return;
    free_[cls] = ::new (memory) FreeSlot{free_[cls]};
}

void DomArena::adopt(DomNode& node, size_t size) noexcept
{
    node.arena_ = this;
    node.arenaSize_ = static_cast<uint32_t>(size);
    ++holds_;
}

} // namespace zarn
