#pragma once
// zarncom::ExtensionFileSource: one ECU definition extension document, as a
// definition's package list or a calibration file carries it: its file name,
// the digest text, the JSON bytes and the path it came from.

#include <cstdint>
#include <string>
#include <vector>

#include "zarn/base/String.h"

namespace zarncom {

struct ExtensionFileSource {
    ExtensionFileSource() = default;
    // The path is kept whole and as its file-name part.
    ExtensionFileSource(std::string shaDigest, const zarn::String& path, std::vector<uint8_t> content);

    zarn::String fileName;
    std::string digest;
    std::vector<uint8_t> contents;
    zarn::String path;

    // The path, or the file name without one.
    const zarn::String& displayName() const noexcept { return path.empty() ? fileName : path; }
    friend bool operator==(const ExtensionFileSource&, const ExtensionFileSource&) = default;
};

} // namespace zarncom
