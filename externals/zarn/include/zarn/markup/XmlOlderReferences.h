#pragma once
// The reference forms of older XML archive files that XML readers reject,
// rewritten as the numeric references they stand for.

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

// XML text in an encoding where ASCII stands for itself (UTF-8, Windows-1252).
// Writes to out, and returns true, only when something changed: HTML 4 entity
// names ("&eacute;") and surrogate halves written as two references
// ("&#xD83D;&#xDE00;") become one numeric reference; a half alone becomes
// U+FFFD. CDATA sections, comments and processing instructions are left alone.
bool rewriteOlderReferences(std::string_view text, std::string& out);

} // namespace zarn
