#pragma once
// Fresh UUIDs for a copied subtree. One regenerator serves one copy: items
// that shared an old UUID share the new one, and references inside the copy
// are moved to the new UUIDs of their targets.

#include <opalite5/op5.h>

#include <map>
#include <string>

namespace Opalite5 {

class UuidRegenerator {
public:
    // Maps the item's UUID text to a fresh one (the same fresh text for the
    // same old text) and writes it back; an item without a UUID is left alone.
    void regenerate(OP5_ITEM item);
    // Pass 1: every item of the subtree except reference items, depth first.
    void regenerateTree(OP5_ITEM item);
    // Pass 2: reference items whose UUID was renumbered in pass 1 follow it;
    // references to items outside the copy keep theirs.
    void remapReferences(OP5_ITEM item);

    // Old UUID text to new UUID text.
    const std::map<std::string, std::string>& map() const noexcept { return map_; }

private:
    template <typename Visit>
    static void walkChildren(OP5_ITEM item, Visit&& visit);

    std::map<std::string, std::string> map_;
    std::string scratch_;
};

} // namespace Opalite5
