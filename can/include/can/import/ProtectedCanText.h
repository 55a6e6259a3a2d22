#pragma once
// The text of a protected CAN database container: one 16-bit element per
// text byte, each the byte times a running factor plus a remainder below that
// factor. The factor starts from the element count and steps with the
// position, so equal bytes at different places give different elements.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace can {

// Writes one byte per element, in order, into out (at least count bytes).
// False when count exceeds the elements or an element decodes past a byte:
// the container is damaged, and out is not to be used.
bool decodeProtectedCanText(const std::vector<uint16_t>& values, uint8_t* out, std::size_t count);

// The writer's side of the same rule, for whatever makes such containers
// (tools, test fixtures).
std::vector<uint16_t> encodeProtectedCanText(std::string_view text);

} // namespace can
