/*
 * Holds one extension file's digest, path and bytes, and takes the file name from the path's last
 * part.
 */
#include "zarncom/definition/ExtensionFileSource.h"

namespace zarncom {

ExtensionFileSource::ExtensionFileSource(std::string shaDigest, const zarn::String& path, std::vector<uint8_t> content)
    : digest(std::move(shaDigest)), contents(std::move(content)), path(path)
{
    const size_t separator = path.find_last_of(u"/\\");
    // Without a separator the whole path is the file name; "a/b.json" gives "b.json".
    fileName = separator == zarn::String::npos ? path : zarn::String(path.substr(separator + 1));
}

} // namespace zarncom
