#pragma once
// EncodeString that tells what the code page could not hold.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// As EncodeString (a character the code page lacks is written as "?");
// unencodable receives how many characters will not read back as themselves
// (0: the bytes hold the text exactly).
void EncodeString(const String& text, std::vector<uint8_t>& out, unsigned codePage, size_t& unencodable);

} // namespace zarn
