#pragma once
// Finds content that a scroll bar is drawn over: a shown control of a
// scrolled window that reaches into the room of one of its shown bars, or a
// scrolled area wider (taller) than the room beside the bar where the window
// does not scroll that way. The own bars of the library's scrolled windows
// stand over their panel's children; the toolkit's bars either take room
// beside the contents or, as overlay bars, lie over them. Either way what
// reaches the bar's room is hidden or covered, and where the window does
// not scroll across the bar no scrolling brings it out.

#include <string>
#include <vector>

#include <wx/scrolwin.h>
#include <wx/window.h>

#include "zarn/gui/wx/scroll/ScrolledWindowPanel.h"
#include "zarn/gui/wx/scroll/WindowScrollBar.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/ToolkitPlacement.h"

#if defined(ZARN_TOOLKIT_PLACEMENT_GTK)
#define ZARN_SCROLL_BAR_CHECK_GTK 1
#endif

namespace zarn::test {

// The shown scroll bars of a window, on the screen.
struct ShownScrollBars {
    wxRect vertical;
    wxRect horizontal;
    bool overlay = false;
};

#if defined(ZARN_SCROLL_BAR_CHECK_GTK)
// The toolkit's bar on the screen, when it shows; empty otherwise.
inline wxRect nativeBarOnScreen(GtkWidget* bar)
{
    if (bar == nullptr || !gtk_widget_is_visible(bar) || !gtk_widget_get_child_visible(bar))
        return {};
    // A bar not laid out yet has a pixel's room.
    const wxRect rect = widgetOnScreen(bar);
    if (rect.width <= 1 || rect.height <= 1)
        return {};
    return rect;
}
#endif

inline ShownScrollBars shownScrollBars(const wxWindow& window)
{
    ShownScrollBars bars;
    if (const auto* panel = dynamic_cast<const gui::wx::ScrolledWindowPanel*>(&window)) {
        if (const wxWindow* bar = panel->verticalBar(); bar != nullptr && bar->IsShown())
            bars.vertical = bar->GetScreenRect();
        if (const wxWindow* bar = panel->horizontalBar(); bar != nullptr && bar->IsShown())
            bars.horizontal = bar->GetScreenRect();
        return bars;
    }
#if defined(ZARN_SCROLL_BAR_CHECK_GTK)
    // A window with the window system's bars sits in a scrolled window of the toolkit.
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) {
        GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(widget);
        bars.vertical = nativeBarOnScreen(gtk_scrolled_window_get_vscrollbar(scrolled));
        bars.horizontal = nativeBarOnScreen(gtk_scrolled_window_get_hscrollbar(scrolled));
        bars.overlay = gtk_scrolled_window_get_overlay_scrolling(scrolled);
    }
#endif
    return bars;
}

inline std::string screenRectText(const wxRect& rect)
{
    return "(" + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height) + ")";
}

// Each fault under window (window included): "<control> in <window>: <rect>
// under the vertical scroll bar <rect>", or the scrolled area that reaches
// under a bar. skip leaves a window and everything under it out.
template <class Skip>
void collectControlsUnderScrollBars(const wxWindow& window, std::vector<std::string>& faults, const Skip& skip)
{
    if (!window.IsShownOnScreen() || skip(window))
        return;
    const ShownScrollBars bars = shownScrollBars(window);
    const bool vertical = !bars.vertical.IsEmpty();
    const bool horizontal = !bars.horizontal.IsEmpty();
    if (vertical || horizontal) {
        // Across a vertical bar only a horizontal one scrolls, and the other
        // way round; an overlay bar lies over what it scrolls to as well.
        const bool checkVertical = vertical && (!horizontal || bars.overlay);
        const bool checkHorizontal = horizontal && (!vertical || bars.overlay);
        // A window that scrolls another (a list its rows' window, a grid its
        // viewport) gives it the room beside its bars; under an overlay bar
        // that is all of it. What the other draws is the scrolled area,
        // measured below.
        const auto* scrolled = dynamic_cast<const wxScrollHelperBase*>(&window);
        const wxWindow* target = scrolled != nullptr ? scrolled->GetTargetWindow() : nullptr;
        for (const wxWindow* child : window.GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown() || isWindowChrome(window, *child) ||
                (child == target && bars.overlay) || skip(*child))
                continue;
            const wxRect rect = child->GetScreenRect();
            if (rect.width <= 0 || rect.height <= 0)
                continue;
            // Scrolled along the bar, every child passes it: only the extent across counts.
            const bool underVertical = checkVertical && rect.x < bars.vertical.GetRight() + 1 &&
                                       rect.GetRight() + 1 > bars.vertical.x;
            const bool underHorizontal = checkHorizontal && rect.y < bars.horizontal.GetBottom() + 1 &&
                                         rect.GetBottom() + 1 > bars.horizontal.y;
            if (underVertical)
                faults.push_back(describeWindow(*child) + " in " + describeWindow(window) + ": " +
                                 screenRectText(rect) + " under the vertical scroll bar " +
                                 screenRectText(bars.vertical) + (bars.overlay ? " (overlay)" : ""));
            if (underHorizontal)
                faults.push_back(describeWindow(*child) + " in " + describeWindow(window) + ": " +
                                 screenRectText(rect) + " under the horizontal scroll bar " +
                                 screenRectText(bars.horizontal) + (bars.overlay ? " (overlay)" : ""));
        }
        // What a window draws itself (a grid's cells) is its scrolled area:
        // wider than the room beside the vertical bar, its side lies under it.
        if (target != nullptr) {
            const wxSize room = target->GetClientSize();
            const wxSize area = target->GetVirtualSize();
            if (vertical && !horizontal && area.x > room.x)
                faults.push_back(describeWindow(window) + ": its scrolled area is " + std::to_string(area.x) +
                                 " wide, " + std::to_string(area.x - room.x) +
                                 " of it under the vertical scroll bar " + screenRectText(bars.vertical));
            if (horizontal && !vertical && area.y > room.y)
                faults.push_back(describeWindow(window) + ": its scrolled area is " + std::to_string(area.y) +
                                 " high, " + std::to_string(area.y - room.y) +
                                 " of it under the horizontal scroll bar " + screenRectText(bars.horizontal));
        }
    }
    for (const wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            collectControlsUnderScrollBars(*child, faults, skip);
}

template <class Skip>
std::vector<std::string> controlsUnderScrollBars(const wxWindow& window, const Skip& skip)
{
    std::vector<std::string> faults;
    collectControlsUnderScrollBars(window, faults, skip);
    return faults;
}
inline std::vector<std::string> controlsUnderScrollBars(const wxWindow& window)
{
    return controlsUnderScrollBars(window, [](const wxWindow&) { return false; });
}

} // namespace zarn::test
