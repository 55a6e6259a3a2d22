#pragma once

#include <string_view>

namespace zarn {

// Whether a text may stand as a bare word of the JSON dialect: a letter, "_" or
// "$" first, then letters, digits, "_", "$", "-" or ".".
bool isIdentifierText(std::string_view text);

} // namespace zarn
