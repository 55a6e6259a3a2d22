#pragma once
// Short, unambiguous identifiers from bytes: every 3-byte group becomes five
// symbols of a 28-symbol alphabet without vowels, 0 or 1 (so no word and no
// O/0 or I/1 confusion), the groups joined with "-".

#include <cstddef>
#include <string>

#include "zarn/base/String.h"

namespace zarn {

// Each group is read as a big-endian 24-bit number and written least
// significant digit first. InternalException when the length is not a
// multiple of 3.
std::string encodeBase28Groups(const void* bytes, size_t length);
String encodeBase28GroupsText(const void* bytes, size_t length);

} // namespace zarn
