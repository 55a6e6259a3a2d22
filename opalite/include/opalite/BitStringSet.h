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
    void sortItems() { rebuildPriorityOrder(); }

    void addItem(const Item& item) { items.push_back(item); }
    // An index outside the items removes nothing.
    void removeItem(size_t index);
    // Sorts, then whether no item's mask is greater than the one before it
    // by priority.
    bool isMaskOrderConsistent();
    // The whole value equals the mask when matching on value, else every bit
    // of the mask is set in the value.
    bool matches(uint64_t value, const Item& item) const noexcept;
    // The text of the first item by priority that matches the value (under
    // the set's mask when it has one); null when none does.
    const zarn::String* find(uint64_t value) const noexcept;
    // Compares the settings, not the derived order.
    bool sameSettings(const BitStringSet& other) const
    {
        return matchOnValue == other.matchOnValue && mask == other.mask && items == other.items;
    }
};
