#pragma once
// Whole-buffer compression in the zlib format (header and Adler-32 trailer).
// Both routines empty the output first, report success as a bool and never throw.

#include <cstddef>
#include <cstdint>

#include "zarn/base/ByteBuffer.h"

namespace zarn {

// Inflated output beyond this is refused unless the caller allows more.
inline constexpr size_t kZlibInflateDefaultLimit = size_t{1} << 30;

// Inflates one zlib stream held in memory. False for empty input, for damaged
// or truncated data and when the output would grow beyond maxOutput; bytes
// produced before a failure stay in the output.
bool zlibInflate(const void* input, size_t length, ByteBuffer& output,
                 size_t maxOutput = kZlibInflateDefaultLimit);

// Compresses a buffer into one zlib stream at level 9.
bool zlibDeflate(const void* input, uint32_t length, ByteBuffer& output);

} // namespace zarn
