#pragma once
// Paths in the form the system's calls take them (UTF-8, one C string). A NUL
// inside a path would end the name there and the call would reach another
// file, so such a path names no file at all.

#include <optional>
#include <string>
#include <string_view>

#include "zarn/base/String.h"

namespace zarn {

// The UTF-8 path, or nothing with errno set to EINVAL when it holds a NUL.
std::optional<std::string> systemPath(const String& path);
// The UTF-8 path; one holding a NUL throws WinApiException (invalid name)
// "The path '%0' holds a NUL character", the NUL shown as "\0".
std::string checkedSystemPath(const String& path);
// Whether a UTF-8 path can reach the system whole; errno EINVAL when not.
bool isSystemPath(std::string_view utf8Path);

} // namespace zarn
