#pragma once
// Reads of the whole-number values the checks compare.

#include <setup/document/SetupNode.h>

#include <cstdint>
#include <optional>

namespace setupcheck {

// Whole-number values are stored in one, two or four bytes; a zeroed wide
// buffer reads each of them (little-endian).
inline std::optional<uint64_t> numberValue(const SetupItem& item, uint16_t vid)
{
    uint64_t value = 0;
    if (!item.getValue(vid, &value, sizeof value))
        return std::nullopt;
    return value;
}

inline bool flagSet(const SetupItem& item, uint16_t vid)
{
    return numberValue(item, vid).value_or(0) != 0;
}

} // namespace setupcheck
