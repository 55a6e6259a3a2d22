#pragma once
// CAN identifiers in the XML setup exchange: "#" and upper-case hexadecimal
// digits, 3 for a standard identifier and 8 for an extended one (the
// program's shared form, zarn/domain/CanIdText.h).

#include "zarn/base/String.h"

#include <cstdint>
#include <optional>

zarn::String exchangeCanIdText(uint32_t id);
// More than three digits make an extended identifier. None for a text
// without "#", without a digit, with anything else after it, or with a value
// wider than the form its digits select ("#FFF" is no standard identifier).
std::optional<uint32_t> parseExchangeCanId(const zarn::String& text);
