#pragma once
// Which screen library entries the tag filter lets through: the stored state
// (enabled, "Untagged", "Favourites", the mode and the chosen tags), its
// one-line description and the decision for one entry.

#include "zarn/base/String.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/domain/ScreenLibraryFilter.h"

#include <cstddef>
#include <set>

using zarn::TagFilterMode;

// Kept by the library under "enabled", "untagged", "favourites", "mode" and
// "tags". Starts disabled with both special rows ticked.
struct TagFilterState : zarn::ScreenLibraryFilter {
    TagFilterState()
    {
        untagged = true;
        favourites = true;
    }
    bool operator==(const TagFilterState& other) const
    {
        return enabled == other.enabled && untagged == other.untagged && favourites == other.favourites &&
               mode == other.mode && tags == other.tags;
    }

    // "(None)" when disabled; else "Any Of: " or "All Of: " and the ticked
    // rows ("Untagged", "Favourites", the tags in set order) joined by ", ";
    // empty when nothing is ticked.
    zarn::String describe() const;
};

// The library's working copy, asked for each entry while the filter is enabled.
class TagFilter : public TagFilterState {
public:
    TagFilter() = default;
    explicit TagFilter(const TagFilterState& state) : TagFilterState(state) {}

    // The entry's ";"-separated tags and favourite flag. In mode All every
    // chosen tag must be there; in Any one is enough. A ticked "Untagged"
    // or "Favourites" decides first as the mode says.
    bool matches(const zarn::String& tagText, bool favourite) const;

private:
    // A part looked up without a fresh string each time.
    mutable zarn::String scratch_;
    // The chosen tags met in the entry so far.
    mutable std::set<zarn::String> found_;
};
