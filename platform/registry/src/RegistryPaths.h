#pragma once
// Checks of key paths and value names before they reach a store, shared by the
// key operations and the file reader.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn::registrypaths {

inline constexpr uint32_t kErrorBadNetPath = 53;
inline constexpr uint32_t kErrorBadPathName = 161;
// The system's limits: a key name part and a value name.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;

// The path as a hive keeps it (one backslash at the end dropped) in out. 0, or
// ERROR_BAD_PATHNAME for an empty part, ERROR_INVALID_PARAMETER for a part too
// long or with a character the registry file cannot hold.
uint32_t hivePath(const String& path, String& out);
// 0, or ERROR_INVALID_PARAMETER for a name too long or with a character the
// registry file cannot hold.
uint32_t checkValueName(const String& name);

} // namespace zarn::registrypaths
