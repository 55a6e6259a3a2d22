#include "opalite5/LargeBlocks.h"

#include <cstring>
#include <new>

namespace op5 {

size_t largeBlockSize(size_t size) noexcept
{
    if (size < kLargeBlockUnit)
        return size;
    return (size + kLargeBlockUnit - 1) & ~(kLargeBlockUnit - 1);
}

// Plain heap memory. Mapping the blocks and asking for huge pages made a large
// open faster only where the system had huge pages free at once; where it had
// to compact memory first, or had them switched off, every first touch of
// fresh memory made the open slower than heap memory the allocator reuses.
void* allocateLargeBlock(size_t size)
{
    return ::operator new(size);
}

void* allocateZeroedLargeBlock(size_t size)
{
    void* block = allocateLargeBlock(size);
    std::memset(block, 0, size);
    return block;
}

void freeLargeBlock(void* block, size_t) noexcept
{
    ::operator delete(block);
}

} // namespace op5
