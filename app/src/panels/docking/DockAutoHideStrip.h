#pragma once
// One edge's strip of the main dock panel: a tab for every tool window of the
// docked windows pinned away to that side. Hovering a tab for a moment or
// clicking it slides its docked window out over the docking area.

#include <vector>

#include <wx/bitmap.h>

#include "panels/docked/DockedWindowInfo.h"
#include "panels/docking/DockPosition.h"
#include "panels/docking/DockTimer.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Panel.h"

namespace vantic::panels {

class DockComponent;
class DockedWindow;
class MainDockPanelDocking;

class DockAutoHideStrip : public zarn::gui::wx::Panel {
public:
    // How long the pointer rests on a tab before it opens.
    static constexpr int kHoverDelayMs = 400;
    // Room between the tabs of two docked windows.
    static constexpr int kGroupGap = 4;

    struct Group {
        zarn::GuardedPtr<DockedWindow> docked;
        // One per tab of the docked window, as last drawn.
        std::vector<wxRect> tabRects;
    };
    struct Hit {
        Group* group = nullptr;
        DockedWindowInfoPtr tab;
    };

    DockAutoHideStrip(MainDockPanelDocking* owner, DockPosition side);

    DockPosition side() const noexcept { return side_; }
    bool horizontal() const noexcept { return side_ == DockPosition::Top || side_ == DockPosition::Bottom; }
    // Once per docked window.
    void add(DockComponent* component);
    void remove(const DockComponent* component);
    void clear();
    bool contains(const DockComponent* component) const;
    // Visible tabs over every docked window of the strip.
    int visibleTabCount() const;
    // Client coordinates; nothing in a group whose tabs changed since drawn.
    Hit tabAt(const wxPoint& point);
    DockedWindow* dockedWindowAt(const wxPoint& screenPoint);
    // The docked window with a tab showing the window, or null.
    DockedWindow* findDockedWindowOf(const wxWindow* window) const;
    void openPopup();

    const std::vector<Group>& groups() const noexcept { return groups_; }
    const DockedWindowInfoPtr& currentTab() const noexcept { return currentTab_; }
    DockTimer& hoverTimer() noexcept { return hoverTimer_; }
    // The strip's picture, drawn afresh when something changed.
    const wxBitmap& render();
    // The thickness of the strip across its edge.
    int thickness() const;
    // A new colour draws the picture afresh.
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;

private:
    void markDirty();
    void onPaint(wxPaintEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);

    MainDockPanelDocking* owner_;
    std::vector<Group> groups_;
    Group* currentGroup_ = nullptr;
    DockedWindowInfoPtr currentTab_;
    DockPosition side_;
    bool dirty_ = true;
    bool animateOpen_ = false;
    wxBitmap backingBitmap_;
    DockTimer hoverTimer_{[this] { openPopup(); }};
};

} // namespace vantic::panels
