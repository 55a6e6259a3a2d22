#pragma once
// Character entity references in plain text: the named forms of HTML 4.01
// (plus "dollar" and "apos"; "nbsp" stands for the plain space) and
// hexadecimal numeric references.

#include <cstdint>
#include <optional>
#include <string_view>

#include "zarn/base/String.h"

namespace zarn {

// Writes " & ' < >, control characters other than tab, line feed and carriage
// return, and everything above 127 as references, except the characters in
// keep (NUL-terminated; may be null). A character beyond U+FFFF becomes one
// reference; a surrogate without its partner becomes "&#xFFFD;".
String escapeEntities(const String& text, const char16_t* keep = nullptr);

// Replaces named and numeric references ("&#65;", "&#x41;") by their
// characters; a reference beyond U+FFFF gives a surrogate pair. Unknown names
// and bad numbers are copied unchanged. Never fails.
String unescapeEntities(const String& text);

// The character of an entity name (exact, case-sensitive), if the table has it.
std::optional<char16_t> namedEntity(std::string_view name) noexcept;

} // namespace zarn
