#pragma once
// Memory for big runs (a session's node arenas, value listings and loaded
// structure; the tables its readers build over a large document). A large
// document touches hundreds of megabytes of fresh memory while it opens;
// blocks of a huge page or more are asked for in whole huge pages, so that
// each first touch costs one fault per huge page rather than one per small
// page.

#include <cstddef>

namespace op5 {

// Blocks this large or larger are huge-page blocks.
constexpr size_t kHugeBlockSize = size_t(2) << 20;

// The size a block of at least size bytes is given: whole huge pages when it
// is a huge-page block.
size_t largeBlockSize(size_t size) noexcept;
// At least size bytes, aligned for any object; throws std::bad_alloc.
void* allocateLargeBlock(size_t size);
// As allocateLargeBlock, all bytes zero: a huge-page block is fresh memory,
// which comes zeroed, so only a smaller one is cleared here.
void* allocateZeroedLargeBlock(size_t size);
// A block of allocateLargeBlock(size) or allocateZeroedLargeBlock(size).
void freeLargeBlock(void* block, size_t size) noexcept;

} // namespace op5
