#pragma once
// Paths in the form the system's calls take them (UTF-8, one C string). A NUL
// inside a path would end the name there and the call would reach another
// file, so such a path names no file at all.
//
// File names are bytes: a name that is not UTF-8 still has to open, move and
// be renamed. fromSystemPath keeps each byte that is not part of a UTF-8
// sequence as one unit U+DC80..U+DCFF (a lone surrogate no text holds), and
// systemPath turns those units back into their bytes.

#include <optional>
#include <string>
#include <string_view>

#include "zarn/base/String.h"

namespace zarn {

// The UTF-8 path, or nothing with errno set to EINVAL when it holds a NUL.
std::optional<std::string> systemPath(const String& path);
// A path or name as the system gave it, every byte kept (see above).
String fromSystemPath(std::string_view bytes);
// The UTF-8 path; one holding a NUL throws WinApiException (invalid name)
// "The path '%0' holds a NUL character", the NUL shown as "\0".
std::string checkedSystemPath(const String& path);
// Whether a UTF-8 path can reach the system whole; errno EINVAL when not.
bool isSystemPath(std::string_view utf8Path);

} // namespace zarn
