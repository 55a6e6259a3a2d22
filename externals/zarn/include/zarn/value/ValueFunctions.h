#pragma once
// Small value and text functions that several subsystems share: numbered
// names for new items and the finiteness test of a pair of range values.

#include <string_view>
#include <utility>

#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

namespace zarn {

// prefix + the number in decimal + suffix; prefix and suffix are UTF-8.
String composeNumberedName(std::string_view prefix, std::string_view suffix, int number);

// False when either value reads as an infinite or not-a-number double. Texts
// are read as doubles (unreadable text counts as 0); a second value that is a
// map, a list or of a kind without a number makes the range finite at once.
bool isFiniteRange(const std::pair<Variant, Variant>& range);

} // namespace zarn
