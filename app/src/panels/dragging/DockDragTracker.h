#pragma once
// Follows a docking drag over the main window: shows the dock sites around
// the component under the pointer and at the main panel's edges, highlights
// the one under the pointer and shows the hint of exactly where the dragged
// component would go. The hint comes from the splitter's own algorithm, so
// what the user sees is what the drop does.

#include <vector>

#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include "panels/docking/DockLayout.h"
#include "panels/docking/DockPosition.h"
#include "zarn/base/GuardedObject.h"

namespace vantic::panels {

class DockComponent;
class DockHintFrame;
class DockPanel;
class DockSite;
class IDragDockSource;
class MainDockPanel;

class DockDragTracker {
public:
    explicit DockDragTracker(MainDockPanel& mainPanel);
    ~DockDragTracker();
    DockDragTracker(const DockDragTracker&) = delete;
    DockDragTracker& operator=(const DockDragTracker&) = delete;

    // The pointer in screen coordinates and what the drag carries.
    void update(const wxPoint& screenPoint, IDragDockSource* source);

    DockComponent* lastTarget() const { return lastTarget_.get(); }
    DockPosition lastPosition() const noexcept { return lastPosition_; }
    DockHintFrame* hint() const { return hint_.get(); }
    // In hit-testing order.
    std::vector<DockSite*> sites() const;
    DockSite* hoveredSite() const { return hovered_.get(); }
    DockComponent* sitesFor() const { return sitesFor_.get(); }

    // The rectangle (component coordinates) the dragged layout takes when
    // docked at the position of the target.
    static DockRect previewRect(IDragDockSource* source, const DockLayout& dragged, DockComponent& target,
                                DockPosition position);

private:
    DockSite* siteAt(const wxPoint& screenPoint) const;
    DockComponent* componentUnder(const wxPoint& screenPoint, const DockComponent* excluded) const;
    void showSites(DockComponent* component, IDragDockSource* source);
    // A hidden site of an earlier component, of the position and under the
    // window a site of the component has, given to the component.
    DockSite* takeSpareSite(DockComponent* component, DockPosition position);
    void releaseSites();
    void hideHint();

    MainDockPanel& mainPanel_;
    std::vector<wxWeakRef<DockSite>> sites_;
    std::vector<wxWeakRef<DockSite>> spareSites_;
    wxWeakRef<DockSite> hovered_;
    zarn::GuardedPtr<DockComponent> sitesFor_;
    bool sitesShown_ = false;
    wxWeakRef<DockHintFrame> hint_;
    zarn::GuardedPtr<DockComponent> lastTarget_;
    DockPosition lastPosition_ = DockPosition::None;
};

} // namespace vantic::panels
