#pragma once
// The colours picked most recently, newest first, shared by every picker and
// dialog of the process.

#include <cstddef>
#include <deque>

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

class RecentColours {
public:
    static constexpr std::size_t kLimit = 10;

    static RecentColours& instance();

    // An equal colour already listed moves to the front; a new one goes in
    // front after the oldest are dropped down to kLimit - 1.
    void add(const SmartColour& colour);
    void clear();
    std::size_t size() const noexcept { return colours_.size(); }
    // A copy; the unset colour past the end.
    SmartColour at(std::size_t index) const;

private:
    RecentColours() = default;
    std::deque<SmartColour> colours_;
};

void addRecentColour(const SmartColour& colour);

} // namespace zarn::gui::wx
