#pragma once
// The strip of tabs under a docked window that holds several tool windows:
// tabs in the dock palette's colours, a press makes a tab active, and a tab
// dragged away leaves as a docked window of its own.

#include <vector>

#include <wx/window.h>

#include "panels/docked/DockedWindowInfo.h"
#include "panels/docked/IDragDockSource.h"
#include "zarn/base/GuardedObject.h"

class wxDC;

namespace vantic::panels {

class DockedWindow;
class DockedWindowTabs;

class DockTabStrip : public wxWindow, public IDragDockSource, public IDraggable, public zarn::GuardedObject {
public:
    // Margin under the tabs, in pixels.
    static constexpr int kMargin = 5;

    DockTabStrip(wxWindow* parent, DockedWindowTabs& tabs, DockedWindow* owner);
    ~DockTabStrip() override;

    // The tab whose rectangle of the last paint holds the point, or null.
    DockedWindowInfo* tabAt(const wxPoint& point) const;
    // One per tab in tab order, as the last paint placed them; empty for a
    // tab that got none (hidden, or being dragged).
    const std::vector<wxRect>& tabRects() const noexcept { return rects_; }
    const DockedWindowInfoPtr& draggedTab() const noexcept { return dragged_; }
    // The owner took other tabs in: the one held for the mouse is let go.
    void forgetDragged();
    void paint(wxDC& dc);

    // The six corners of a tab's outline.
    static std::vector<wxPoint> tabPolygon(const wxRect& tab);

    // IDragDockSource: a tab dragged out of the strip.
    void sourceFinished(bool notDone) override;
    void collectDragged(std::vector<DockComponentPtr>& out, DockPanel* panel) override;
    wxWindow* startDrag(MainDockPanel& panel) override;
    void dragLayout(DockLayout& out) override;
    // IDraggable.
    void beginDrag(int button, const wxPoint& screenPosition) override;

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onActiveChanged(DockedWindowInfo* old, DockedWindowInfo* now);
    // The tab's list entry, for a raw pointer the list holds.
    DockedWindowInfoPtr held(const DockedWindowInfo* info) const;

    DockedWindowTabs& tabs_;
    DockedWindow* owner_;
    std::vector<wxRect> rects_;
    DockedWindowInfoPtr dragged_;
};

} // namespace vantic::panels
