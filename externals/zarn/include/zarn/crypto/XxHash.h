#pragma once
// xxHash digests that key hash tables and caches.

#include <cstddef>
#include <cstdint>

namespace zarn {

// XXH64 with seed 0.
uint64_t xxhash64(const void* bytes, size_t length);
uint32_t xxhash32(const void* bytes, size_t length, uint32_t seed);

} // namespace zarn
