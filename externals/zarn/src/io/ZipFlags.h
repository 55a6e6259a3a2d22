#pragma once
// General-purpose flag bits of a zip entry that both the reader and the
// writer use; private to src/io.

#include <zlib.h>

namespace zarn {

// Bit 11: the name is UTF-8 rather than code page 437.
inline constexpr uLong kZipUtf8NameFlag = 1u << 11;

} // namespace zarn
