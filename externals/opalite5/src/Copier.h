#pragma once
// Deep copies between items, also across sessions. Bytes are shared, not
// copied: a copy of a value still on disk reads the same file, so the copy
// outlives its source session cheaply.

#include <cstdint>

namespace op5 {

class Item;

class Copier {
public:
    // A copy appended as the last child of its TID under parent. A session
    // root as source copies its values and children into parent instead, which
    // is then returned.
    static Item* copyItem(const Item& source, Item& parent);
    // Every value (replacing those of the same VID) and every child (appended).
    static void copyContents(const Item& source, Item& target);
    static void copyValues(const Item& source, Item& target);
    // One value; an absent source value removes the target's.
    static void copyValue(uint16_t vid, const Item& source, Item& target);

private:
    // Copies of the source's children appended under target; the source tree
    // is planned before anything is made, so target may lie inside it.
    static void copyChildren(const Item& source, Item& target, bool includeSource, Item** made);
};

} // namespace op5
