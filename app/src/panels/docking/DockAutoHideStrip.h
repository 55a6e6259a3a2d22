#pragma once
// One edge's strip of the main dock panel: the docked windows pinned away to
// that side, in the order they came. It holds its entries for the main dock
// panel; it draws no tabs yet and opens no pop-up, so it takes no room.

#include <vector>

#include <wx/panel.h>

#include "panels/docking/DockPosition.h"
#include "zarn/base/GuardedObject.h"

namespace vantic::panels {

class DockComponent;
class DockedWindow;
class MainDockPanelDocking;

class DockAutoHideStrip : public wxPanel {
public:
    DockAutoHideStrip(MainDockPanelDocking* owner, DockPosition side);

    DockPosition side() const noexcept { return side_; }
    // Once per docked window.
    void add(DockComponent* component);
    void remove(const DockComponent* component);
    void clear();
    bool contains(const DockComponent* component) const;
    // Visible tabs over every docked window of the strip.
    int visibleTabCount() const;
    // The docked window with a tab showing the window, or null.
    DockedWindow* findDockedWindowOf(const wxWindow* window) const;

private:
    DockPosition side_;
    std::vector<zarn::GuardedPtr<DockedWindow>> groups_;
};

} // namespace vantic::panels
