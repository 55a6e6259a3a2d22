#pragma once
// The tag text of a setup item (VID_TAGS): its tags joined by ";" in the
// order they were added. Reading splits at ";" and drops empty parts; parts
// compare as whole texts, case and spaces significant.

#include "zarn/base/String.h"

#include <vector>

namespace tagtext {

inline constexpr int kMaxTagNameLength = 32;

std::vector<zarn::String> split(const zarn::String& text);
zarn::String join(const std::vector<zarn::String>& tags);
// Whether one of the ";"-separated parts equals the tag.
bool contains(const zarn::String& text, const zarn::String& tag);
// Deletes every part equal to the tag with the separator after it (the last
// part leaves the one before it, which reading ignores); true when it did.
bool remove(zarn::String& text, const zarn::String& tag);

// At most 32 UTF-16 units of letters and digits (the C library's wide
// classes), spaces and "+-._", and not empty once trimmed.
bool isValidName(const zarn::String& name);
// 1 (incomplete) for a text that trims to nothing, 2 (acceptable) for a
// valid name, else 0 (invalid): the states of the text validators.
int validateName(const zarn::String& text);

} // namespace tagtext
