#pragma once
// Memory for big runs (a session's node arenas, value listings and loaded
// structure; the tables its readers build over a large document), in blocks
// of whole 2 MB units once they are that large, so that a growing arena asks
// for few, evenly sized blocks.

#include <cstddef>

namespace op5 {

// Blocks this large or larger are given whole units of this size.
constexpr size_t kLargeBlockUnit = size_t(2) << 20;

// The size a block of at least size bytes is given: whole units when it is
// that large.
size_t largeBlockSize(size_t size) noexcept;
// At least size bytes, aligned for any object; throws std::bad_alloc.
void* allocateLargeBlock(size_t size);
// As allocateLargeBlock, all bytes zero.
void* allocateZeroedLargeBlock(size_t size);
// A block of allocateLargeBlock(size) or allocateZeroedLargeBlock(size).
void freeLargeBlock(void* block, size_t size) noexcept;

} // namespace op5
