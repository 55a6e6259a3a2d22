#pragma once
// The settings of a bit-string channel: texts chosen by bits of the input,
// each with a priority and a mask.

#include "zarn/base/String.h"

#include <cstdint>
#include <vector>

struct BitStringSet {
    struct Item {
        uint16_t priority = 0;
        uint64_t mask = 0;
        zarn::String text;

        bool operator==(const Item&) const = default;
    };

    bool matchOnValue = false;
    uint64_t mask = 0;
    // In document order.
    std::vector<Item> items;
    // The same items by ascending priority (stable); rebuilt after each load.
    std::vector<Item> byPriority;

    void rebuildPriorityOrder();
    // Compares the settings, not the derived order.
    bool sameSettings(const BitStringSet& other) const
    {
        return matchOnValue == other.matchOnValue && mask == other.mask && items == other.items;
    }
};
