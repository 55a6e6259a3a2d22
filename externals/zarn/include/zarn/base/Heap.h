#pragma once
// The process heap, whichever allocator serves malloc: jemalloc in the
// program, the sanitizer's own in sanitizer builds, valgrind's under valgrind,
// the C library's where it is preloaded back (cmake/Allocator.cmake).

#include <cstddef>

namespace zarn::heap {

// Gives the pages of freed blocks back to the system now, rather than when
// the allocator gets round to it.
void releaseFree() noexcept;

// Bytes of the blocks allocated and not yet freed; 0 when the allocator
// cannot say.
size_t bytesInUse() noexcept;

} // namespace zarn::heap
