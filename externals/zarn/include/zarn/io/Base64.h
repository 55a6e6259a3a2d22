#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks). The
// decoders take groups of four characters and throw zarn::Exception
// "bad Base64 sequence" for a character outside the alphabet, misplaced
// padding or a final group of fewer than four characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

class TStream;

// Number of characters that n bytes encode to: 4 * ceil(n / 3).
constexpr size_t base64EncodedLength(size_t n) noexcept { return (n + 2) / 3 * 4; }

// Writes base64EncodedLength(n) characters to out, without a terminator.
void base64Encode(const char* data, size_t n, char* out);
std::string base64Encode(const void* data, size_t n);
inline std::string base64Encode(std::string_view bytes) { return base64Encode(bytes.data(), bytes.size()); }
inline std::string base64Encode(const std::vector<uint8_t>& bytes)
{
    return base64Encode(bytes.data(), bytes.size());
}
void base64Encode(const void* data, size_t n, String& out);

// Decodes into out (resized to the decoded length).
void base64Decode(const char* text, size_t n, std::vector<uint8_t>& out);
std::vector<uint8_t> base64Decode(std::string_view text);
std::vector<uint8_t> base64Decode(const String& text);
inline std::vector<uint8_t> base64Decode(const std::string& text) { return base64Decode(std::string_view(text)); }
inline std::vector<uint8_t> base64Decode(const char* text) { return base64Decode(std::string_view(text)); }
// Decodes into a buffer of at least n bytes; returns the decoded length.
size_t base64Decode(const char* text, size_t n, uint8_t* out);
// Reads source from its position to its end, four characters at a time, and
// writes each decoded group to target.
void base64Decode(TStream& source, TStream& target);
inline void base64DecodeStream(TStream& source, TStream& target) { base64Decode(source, target); }

} // namespace zarn
