#pragma once
// The characters XML names are made of (XML 1.0, fifth edition).

#include <cstdint>

namespace zarn {

// A code value that may start a name (NameStartChar); false at and above U+F0000.
bool isXmlNameStartChar(uint32_t code) noexcept;
// A code value that may go on a name: start characters, digits, '-', '.',
// U+0300 to U+036F and U+203F to U+2040.
bool isXmlNameChar(uint32_t code) noexcept;

} // namespace zarn
