#pragma once
// What a docking drag carries: the components it drops, the frame that
// follows the pointer, and the layout the dropped component brings. The
// caption of a docked window starts such a drag (IDraggable).

#include <vector>

#include <wx/gdicmn.h>

#include "panels/docking/DockComponent.h"
#include "zarn/gui/wx/drag/IDragHandler.h"

class wxWindow;

namespace vantic::panels {

class MainDockPanel;

class IDragDockSource : public zarn::gui::wx::IDragSource {
public:
    // The components dropped on a target of that panel, first the one that
    // moves. Without a panel the caller only peeks: nothing is made or moved.
    virtual void collectDragged(std::vector<DockComponentPtr>& out, DockPanel* panel) = 0;
    // The window that follows the pointer, or null: then nothing is tracked
    // and the drag docks nothing.
    virtual wxWindow* startDrag(MainDockPanel& panel) = 0;
    virtual void dragLayout(DockLayout& out) = 0;
};

class IDraggable {
public:
    IDraggable() = default;
    IDraggable(const IDraggable&) = default;
    IDraggable& operator=(const IDraggable&) = default;
    virtual ~IDraggable() = default;

    // button: wxMOUSE_BTN_LEFT and the others; screenPosition where it went down.
    virtual void beginDrag(int button, const wxPoint& screenPosition) = 0;
};

} // namespace vantic::panels
