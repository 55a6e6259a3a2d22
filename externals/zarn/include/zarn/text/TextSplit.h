#pragma once
// Splitting texts into their non-empty pieces, and trimming a view.

#include <vector>

#include "zarn/base/String.h"
#include "zarn/base/StringView.h"

namespace zarn {

// Fill out (emptied first) with the pieces between separators; empty pieces
// (separators in a row, or at either end) are dropped.
// Any character of the NUL-terminated set separates.
void splitAny(std::vector<String>& out, const String& text, const char16_t* separators);
void splitAt(std::vector<String>& out, const String& text, char16_t separator);
// A channel-name list as the clipboard carries it: tab, CR, LF and comma separate.
void splitNameList(std::vector<String>& out, const String& text);

// The view without its leading white space, cut at its first NUL, and without
// its trailing white space.
void trim(StringView& view);

} // namespace zarn
