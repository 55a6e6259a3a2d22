#pragma once
// How the trigger code reads a user event's or a gauge's numbers: a value
// that is absent or stored in another width reads as none, so a damaged
// document shows less instead of failing the whole text.

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace channels::triggeritems {

template <class T>
std::optional<T> readValue(const SetupItem& item, uint16_t vid)
{
    T value{};
    if (item.vidSize(vid, 0) != sizeof(T) || item.valueSize(vid) != sizeof(T) || !item.getValue(vid, &value, sizeof(T)))
        return std::nullopt;
    return value;
}

// A trigger's pages: ids 0 to the display's screen count, inclusive.
inline std::vector<uint16_t> triggerPages(const SetupModel& setup)
{
    std::vector<uint16_t> pages;
    for (uint32_t id = 0; id <= setup.screenCount() && id <= UINT16_MAX; ++id)
        pages.push_back(static_cast<uint16_t>(id));
    return pages;
}

} // namespace channels::triggeritems
