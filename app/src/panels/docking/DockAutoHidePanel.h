#pragma once
// The pop-up of a pinned-away docked window: it slides out from its strip's
// edge over the docking area and has a sash on its inner edge. Its size is
// remembered as the docked window's auto-hide extent.

#include <wx/panel.h>

#include "panels/docking/DockComponent.h"
#include "panels/docking/DockPosition.h"
#include "panels/docking/DockTimer.h"
#include "panels/docking/IDockSashHandler.h"

namespace vantic::panels {

class DockSash;
class MainDockPanelDocking;

class DockAutoHidePanel : public wxPanel, public IDockSashHandler {
public:
    static constexpr int kSashThickness = 4;
    static constexpr int kAnimationTickMs = 10;
    // The smallest extent, and the least of the docking area a sash leaves.
    static constexpr int kMinExtent = 100;
    static constexpr int kAreaKept = 107;

    enum class Animation { None = 0, Opening = 1, Closing = 2 };

    DockAutoHidePanel(wxWindow* parent, MainDockPanelDocking* owner, const DockComponentPtr& component,
                      DockPosition side);
    ~DockAutoHidePanel() override;

    void slideIn();
    void slideOut();
    void position();
    void layoutChildren();
    DockComponent* component() const { return component_.get(); }
    DockPosition side() const noexcept { return side_; }
    Animation animation() const noexcept { return animation_; }
    DockTimer& animationTimer() noexcept { return animationTimer_; }
    DockSash* sash() const noexcept { return sash_; }
    wxPanel* innerPanel() const noexcept { return innerPanel_; }
    // The extent the pop-up opens with, for an auto-hide extent and the
    // docking area's extent along the same axis.
    static int openExtent(int autohide, int areaExtent);

    void sashMoved(DockPoint screenPosition) override;
    DockPoint constrainSash(DockPoint screenPosition) override;
    bool Destroy() override;

private:
    bool vertical() const noexcept { return side_ == DockPosition::Top || side_ == DockPosition::Bottom; }
    void onTimer();
    void giveBackPanel();

    MainDockPanelDocking* owner_;
    DockPosition side_;
    zarn::RefCountedGuardedPtr<DockComponent> component_;
    DockSash* sash_ = nullptr;
    wxPanel* innerPanel_ = nullptr;
    Animation animation_ = Animation::None;
    DockTimer animationTimer_{[this] { onTimer(); }};
    int step_ = 0;
    bool givenBack_ = false;
};

} // namespace vantic::panels
