#pragma once
// The text of a protected CAN database container: one 16-bit element per
// text byte, each the byte times a running factor plus a remainder below that
// factor. The factor starts from the element count and steps with the
// position, so equal bytes at different places give different elements.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace can {

// Writes one byte per element, in order, into the first values.size() bytes
// of out; the count is the elements', never the caller's. False, with nothing
// written, when out is shorter than that; false when an element decodes past
// a byte: the container is damaged, and out is not to be used.
bool decodeProtectedCanText(const std::vector<uint16_t>& values, std::span<uint8_t> out);

// The writer's side of the same rule, for whatever makes such containers
// (tools, test fixtures).
std::vector<uint16_t> encodeProtectedCanText(std::string_view text);

} // namespace can
