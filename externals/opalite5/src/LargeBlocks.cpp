#include "opalite5/LargeBlocks.h"

#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace op5 {

size_t largeBlockSize(size_t size) noexcept
{
    if (size < kHugeBlockSize)
        return size;
    return (size + kHugeBlockSize - 1) & ~(kHugeBlockSize - 1);
}

namespace {

#if defined(__linux__)
constexpr bool kLargeBlocksMapped = true;
#else
constexpr bool kLargeBlocksMapped = false;
#endif

} // namespace

void* allocateZeroedLargeBlock(size_t size)
{
    void* block = allocateLargeBlock(size);
    // A mapped block is fresh memory, which the system hands out zeroed.
    if (!kLargeBlocksMapped || size < kHugeBlockSize)
        std::memset(block, 0, size);
    return block;
}

#if defined(__linux__)

void* allocateLargeBlock(size_t size)
{
    if (size < kHugeBlockSize)
        return ::operator new(size);
    const size_t length = largeBlockSize(size);
    // Mapped one huge page longer than asked, then cut to an aligned run.
    void* mapped = ::mmap(nullptr, length + kHugeBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugeBlockSize - 1) & ~(uintptr_t(kHugeBlockSize) - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const uintptr_t tail = start + length + kHugeBlockSize - (aligned + length))
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only advice: where the system has no huge page at hand the block works as it is.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void freeLargeBlock(void* block, size_t size) noexcept
{
    if (!block)
        return;
    if (size < kHugeBlockSize)
        ::operator delete(block);
    else
        ::munmap(block, largeBlockSize(size));
}

#else

void* allocateLargeBlock(size_t size)
{
    return ::operator new(size);
}

void freeLargeBlock(void* block, size_t) noexcept
{
    ::operator delete(block);
}

#endif

} // namespace op5
