#pragma once
// Small text functions of the parsers: comma lists and the paths of included
// sources. Paths take "\" and "/" alike as separators and are joined with "/".

#include <string>
#include <string_view>
#include <vector>

namespace zarn::parsers {

// Splits at every ",", dropping every white-space byte; an empty item between
// two commas stays, a trailing empty one is dropped; "" gives no item.
std::vector<std::string> splitCommaList(std::string_view text);

// Two leading backslashes.
bool isUncPath(std::string_view path);
// A ":" with no separator before it ("C:\dir", "C:x").
bool hasDriveColon(std::string_view path);
// A UNC path, a drive, or a leading "/".
bool isAbsolutePath(std::string_view path);
// The parts between separator characters; empty parts are dropped except the
// last, which is kept even when empty.
std::vector<std::string> splitPath(std::string_view path, std::string_view separators = "\\/");
std::string joinPath(const std::vector<std::string>& parts);
// An absolute name as it is; otherwise the name's parts appended to the base
// folder's, "." skipped and ".." dropping the last part (never a drive, never
// above a root "/"), joined with "/".
std::string resolvePath(std::string_view name, std::string_view baseDirectory);

} // namespace zarn::parsers
