#pragma once
// A single character as the next argument of a numbered-placeholder format:
// translate(u"Unknown escape sequence \\%0.") with the character met.

#include "zarn/base/Format.h"

namespace zarn {

// A byte from 0x80 up is read as a Windows-1252 character, as the program's
// 8-bit texts are.
FormatArg& charArg(FormatArg& chain, char c);

} // namespace zarn
