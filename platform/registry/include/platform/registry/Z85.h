#pragma once
// Z85 text (ZeroMQ RFC 32): every four bytes, read as a big-endian number,
// become five base-85 digits, most significant first.

#include <cstdint>
#include <string>

namespace zarn {

// The 20 characters of 16 bytes, in out.
void encodeZ85(const uint8_t bytes[16], std::string& out);

} // namespace zarn
