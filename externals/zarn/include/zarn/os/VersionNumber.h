#pragma once
// A four-part program version: major, minor, release, build.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {

struct VersionNumber {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t release = 0;
    uint32_t build = 0;

    // "1.0.12.7": decimal parts, never padded.
    String toString() const;

    friend bool operator==(const VersionNumber&, const VersionNumber&) = default;
};

// Up to four decimal parts separated by points ("%d.%d.%d.%d"); a part that
// is missing or does not read stays 0: "2.3" is 2.3.0.0, "x" is 0.0.0.0.
VersionNumber parseVersionNumber(const String& text);

} // namespace zarn
