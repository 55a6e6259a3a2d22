/*
 * Thin wrappers over the xxHash library; the 64-bit one fixes the seed at 0.
 */
#include "zarn/crypto/XxHash.h"

#include <xxhash.h>

namespace zarn {

uint64_t xxhash64(const void* bytes, size_t length) { return XXH64(bytes, length, 0); }

uint32_t xxhash32(const void* bytes, size_t length, uint32_t seed) { return XXH32(bytes, length, seed); }

} // namespace zarn
