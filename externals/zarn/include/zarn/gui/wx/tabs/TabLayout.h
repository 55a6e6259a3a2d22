#pragma once
// The tab bar's arithmetic without a window: natural widths, the scroll limit,
// the row's layout and its easing, item rectangles and the hit test.

#include <array>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "zarn/gui/wx/tabs/TabItem.h"

namespace zarn::gui::wx::tablayout {

// 200 ms from start to target.
constexpr double kAnimationMs = 200.0;
// A held scroll button repeats at this pace.
constexpr double kAutoScrollMs = 400.0;

enum Button { None = 0, WindowList = 1, Close = 2, Group = 3, ScrollLeft = 4, ScrollRight = 5 };

// Clamped to at least minWidth, and at most maxWidth when minWidth < maxWidth.
int clampWidth(int width, int minWidth, int maxWidth) noexcept;
// The first index whose tail no longer fits the area, plus one; 0 when all fit.
int maxFirstVisible(const std::vector<int>& naturalWidths, int areaWidth) noexcept;
int clampFirstVisible(int firstVisible, int maxFirst) noexcept;
// start at progress 0, exactly target at 1, truncated.
int ease(int start, int target, float progress) noexcept;

// Moves the group's tabs towards their places; natural widths are per tab
// (ignored for hidden ones). True while anything still animates.
bool layoutTabs(const std::vector<TabItem*>& tabs, const std::vector<int>& naturalWidths, int firstVisible,
                int areaLeft, bool animate);
// One animation step of dt milliseconds; true while the item still moves.
bool advanceLayout(TabItem& item, double dtMs) noexcept;
// Hover fade of one item; true while it still fades.
bool advanceHover(TabItem& item, double dtMs) noexcept;
float hoverTarget(const TabItem& item) noexcept;

wxRect itemRect(const TabItem& item, int style, int clientHeight) noexcept;

struct HitArea {
    int left = 0;
    int right = 0;
};
struct Hit {
    int tab = -1;
    int button = None;
    friend bool operator==(const Hit&, const Hit&) = default;
};
// buttons[b] for b = WindowList..ScrollRight, null when not shown.
Hit hitTest(const wxPoint& point, const std::vector<TabItem*>& tabs, const std::array<const TabItem*, 6>& buttons,
            const HitArea& area, int style, int clientHeight) noexcept;

// The drag position of a tab: the start plus the mouse's travel, kept inside
// the area.
int dragX(int startX, int mouseDelta, int width, const HitArea& area) noexcept;
// The index of the first other tab whose target span holds the centre, or -1.
int swapTarget(const std::vector<TabItem*>& tabs, const TabItem& dragged) noexcept;
// The firstVisible that brings tab index into the area (from its targets).
int firstVisibleFor(const std::vector<TabItem*>& tabs, const std::vector<int>& naturalWidths, int index,
                    int firstVisible, const HitArea& area) noexcept;

// Numbers the groups' tabs in order (ungrouped first) and sorts the master list.
void reorder(std::vector<std::unique_ptr<TabItem>>& master, const TabGroup& ungrouped, const std::vector<TabGroup*>& groups);

} // namespace zarn::gui::wx::tablayout
