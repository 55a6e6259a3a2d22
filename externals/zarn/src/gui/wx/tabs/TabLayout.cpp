#include "zarn/gui/wx/tabs/TabLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarn::gui::wx::tablayout {

int clampWidth(int width, int minWidth, int maxWidth) noexcept
{
    width = std::max(width, minWidth);
    if (minWidth < maxWidth)
        width = std::min(width, maxWidth);
    return width;
}

int maxFirstVisible(const std::vector<int>& naturalWidths, int areaWidth) noexcept
{
    long long sum = 0;
    for (int i = int(naturalWidths.size()) - 1; i >= 0; --i) {
        sum += naturalWidths[size_t(i)];
        if (sum > areaWidth)
            return i + 1;
    }
    return 0;
}

int clampFirstVisible(int firstVisible, int maxFirst) noexcept
{
    if (firstVisible < 0)
        return 0;
    return std::min(firstVisible, maxFirst);
}

int ease(int start, int target, float progress) noexcept
{
    if (progress >= 1.0f)
        return target;
    const double f = 1.0 + std::cos((double(progress) + 1.0) * std::numbers::pi / 2.0);
    return int(double(target) + double(start - target) * f);
}

namespace {

void moveTo(int& value, int& start, int& target, float& progress, int goal, bool animate)
{
    if (animate) {
        start = value;
        target = goal;
        progress = value == goal ? 1.0f : 0.0f;
    } else {
        value = start = target = goal;
        progress = 1.0f;
    }
}

} // namespace

bool layoutTabs(const std::vector<TabItem*>& tabs, const std::vector<int>& naturalWidths, int firstVisible,
                int areaLeft, bool animate)
{
    long long x = areaLeft;
    long long before = 0;
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i]->hidden)
            continue;
        if (int(i) == firstVisible) {
            x -= before;
            break;
        }
        before += i < naturalWidths.size() ? naturalWidths[i] : 0;
    }
    bool animating = false;
    long long pos = x;
    for (size_t i = 0; i < tabs.size(); ++i) {
        TabItem& tab = *tabs[i];
        if (tab.hidden && tab.targetWidth != 0)
            moveTo(tab.width, tab.startWidth, tab.targetWidth, tab.progressWidth, 0, animate);
        const int w = tab.hidden ? 0 : (i < naturalWidths.size() ? naturalWidths[i] : 0);
        const int left = int(pos);
        if (!tab.dragging && (tab.x != left || tab.targetX != left))
            moveTo(tab.x, tab.startX, tab.targetX, tab.progressX, left, animate);
        if (tab.hidden) {
            pos += tab.width;
        } else {
            pos += w;
            if (tab.targetWidth != w)
                moveTo(tab.width, tab.startWidth, tab.targetWidth, tab.progressWidth, w, animate);
        }
        animating = animating || tab.animating();
    }
    return animating;
}

bool advanceLayout(TabItem& item, double dtMs) noexcept
{
    if (item.dragging)
        return false;
    const float step = float(dtMs / kAnimationMs);
    if (item.progressX < 1.0f) {
        item.progressX = std::min(1.0f, item.progressX + step);
        item.x = ease(item.startX, item.targetX, item.progressX);
    }
    if (item.progressWidth < 1.0f) {
        item.progressWidth = std::min(1.0f, item.progressWidth + step);
        item.width = ease(item.startWidth, item.targetWidth, item.progressWidth);
    }
    return item.animating();
}

float hoverTarget(const TabItem& item) noexcept { return item.hovered ? 1.0f : 0.0f; }

bool advanceHover(TabItem& item, double dtMs) noexcept
{
    const float step = float(dtMs / kAnimationMs);
    if (item.hovered)
        item.hoverProgress = std::min(1.0f, item.hoverProgress + step);
    else
        item.hoverProgress = std::max(0.0f, item.hoverProgress - step);
    return item.hoverProgress != hoverTarget(item);
}

wxRect itemRect(const TabItem& item, int style, int clientHeight) noexcept
{
    if (style == 0)
        return wxRect(item.x, 3, item.width - 1, clientHeight - 4);
    return wxRect(item.x, -1, item.width, clientHeight);
}

Hit hitTest(const wxPoint& point, const std::vector<TabItem*>& tabs, const std::array<const TabItem*, 6>& buttons,
            const HitArea& area, int style, int clientHeight) noexcept
{
    Hit hit;
    for (int b = WindowList; b <= ScrollRight; ++b)
        if (buttons[size_t(b)] != nullptr && itemRect(*buttons[size_t(b)], style, clientHeight).Contains(point))
            hit.button = b;
    if (hit.button != None || point.x < area.left || point.x > area.right)
        return hit;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (itemRect(*tabs[i], style, clientHeight).Contains(point)) {
            hit.tab = int(i);
            break;
        }
    return hit;
}

int dragX(int startX, int mouseDelta, int width, const HitArea& area) noexcept
{
    long long x = (long long)startX + mouseDelta;
    if (x >= area.left)
        x = std::max<long long>(area.left, std::min<long long>(x, (long long)area.right - width));
    else
        x = area.left;
    return int(x);
}

int swapTarget(const std::vector<TabItem*>& tabs, const TabItem& dragged) noexcept
{
    const int centre = dragged.x + dragged.width / 2;
    for (size_t i = 0; i < tabs.size(); ++i) {
        const TabItem* other = tabs[i];
        if (other == &dragged)
            continue;
        if (centre >= other->targetX && centre < other->targetX + other->targetWidth)
            return int(i);
    }
    return -1;
}

int firstVisibleFor(const std::vector<TabItem*>& tabs, const std::vector<int>& naturalWidths, int index,
                    int firstVisible, const HitArea& area) noexcept
{
    if (index < 0 || size_t(index) >= tabs.size())
        return firstVisible;
    const TabItem& tab = *tabs[size_t(index)];
    if (tab.targetX < area.left)
        return index;
    if (tab.targetX + tab.targetWidth > area.right) {
        long long sum = tab.targetWidth;
        const int areaWidth = area.right - area.left;
        for (int i = index; i >= 0; --i) {
            if (i != index)
                sum += size_t(i) < naturalWidths.size() ? naturalWidths[size_t(i)] : 0;
            if (sum > areaWidth)
                return i + 1;
        }
    }
    return firstVisible;
}

void reorder(std::vector<std::unique_ptr<TabItem>>& master, const TabGroup& ungrouped,
             const std::vector<TabGroup*>& groups)
{
    for (auto& item : master)
        item->order = 0;
    int n = 0;
    for (TabItem* item : ungrouped.tabs)
        item->order = n++;
    for (const TabGroup* group : groups)
        for (TabItem* item : group->tabs)
            item->order = n++;
    std::stable_sort(master.begin(), master.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
}

} // namespace zarn::gui::wx::tablayout
