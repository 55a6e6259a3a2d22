#pragma once
// The file browser's file-type choices, written as a file dialog's wildcard:
// "description|pattern|description|pattern...".

#include <utility>
#include <vector>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

using FileTypeChoice = std::pair<String, String>;  // description, pattern

// Splits spec at '|' (empty parts kept) into (description, pattern) pairs in
// order; an odd last part gets an empty pattern. out is replaced.
void parseFileTypeFilter(const String& spec, std::vector<FileTypeChoice>& out);

} // namespace zarn::gui::wx
