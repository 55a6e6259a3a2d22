#pragma once
// A text channel "Gear" on the source AN1, its sensor holding the items given
// (priority, 64-bit number, text) and, when given, a stored match mode.

#include "SetupFileBuilder.h"

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace channeltest {

struct TextItem {
    uint16_t priority;
    uint64_t number;
    const char* text;
};

inline void textChannelGear(setuptest::FileBuilder& f, const std::vector<TextItem>& items,
                            std::optional<uint8_t> matchMode)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.textChannel("Gear", "AN1");
    OP5_ITEM sensor = f.items.at("Gear text");
    if (matchMode)
        f.set(sensor, VID_KEY_ID, *matchMode);
    for (const TextItem& item : items) {
        OP5_ITEM entry = f.append(sensor, TID_GROUP, nullptr);
        f.set(entry, VID_PRIORITY, item.priority);
        f.set(entry, VID_BITMASK_64, item.number);
        EXPECT_EQ(OP5_setUtf8(entry, VID_VARSTR, item.text), 0u);
    }
}

} // namespace channeltest
