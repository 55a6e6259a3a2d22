/*
 * Keeps a shared list of recently used colours, newest first and without duplicates, holding at
 * most kLimit entries.
 */
#include "zarn/gui/wx/colours/RecentColours.h"

#include <algorithm>

namespace zarn::gui::wx {

RecentColours& RecentColours::instance()
{
    static RecentColours recent;
    return recent;
}

void RecentColours::add(const SmartColour& colour)
{
    // A colour already listed moves to the front instead of being added again: adding C to A, B, C
    // gives C, A, B.
    const auto found = std::find(colours_.begin(), colours_.end(), colour);
    if (found != colours_.end()) {
        // Rotating keeps the entries followed by the same objects.
        std::rotate(colours_.begin(), found, found + 1);
        return;
    }
    while (colours_.size() >= kLimit)
        colours_.pop_back();
    colours_.emplace_front(colour);
}

void RecentColours::clear()
{
    colours_.clear();
}

SmartColour RecentColours::at(std::size_t index) const
{
    // An index past the end gives an unset colour.
    return index < colours_.size() ? colours_[index] : SmartColour();
}

void addRecentColour(const SmartColour& colour)
{
    RecentColours::instance().add(colour);
}

} // namespace zarn::gui::wx
