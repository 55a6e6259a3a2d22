#pragma once
// What the components of a dock tree ask of the dock panel whose window
// holds their windows, so that the tree's arithmetic and archive need no
// window of their own (tests and the layout fuzz target run them without
// any).

#include <memory>

#include "panels/docking/DockLayout.h"
#include "panels/docking/DockPosition.h"

namespace vantic::panels {

class DockComponent;
class IDockSashHandler;
class IDragDockSource;

// A splitter's sash window as the splitter handles it; the panel makes it.
// Dropping the handle destroys the window unless its parent did already.
class DockSplitterSash {
public:
    DockSplitterSash() = default;
    DockSplitterSash(const DockSplitterSash&) = delete;
    DockSplitterSash& operator=(const DockSplitterSash&) = delete;
    virtual ~DockSplitterSash() = default;

    // A horizontal bar lies between stacked children.
    virtual bool horizontalBar() const = 0;
    // The minimum size: the thickness across the bar, 0 along it.
    virtual int minWidth() const = 0;
    virtual int minHeight() const = 0;
    virtual void place(const DockRect& rect) = 0;
    virtual void show(bool visible) = 0;
    virtual bool isShown() const = 0;
    virtual void enable(bool on) = 0;
    // Into the window of another panel.
    virtual void moveTo(DockComponent& panel) = 0;
};

class DockPanelHost {
public:
    DockPanelHost() = default;
    DockPanelHost(const DockPanelHost&) = default;
    DockPanelHost& operator=(const DockPanelHost&) = default;
    virtual ~DockPanelHost() = default;

    // The layout of the tree changed (the main dock panel announces it).
    virtual void hostLayoutChanged() = 0;
    // Lays the panel out, repaints and updates its window.
    virtual void hostLayout() = 0;
    // The main dock panel's docking of source at target; false without one.
    virtual bool hostDockSource(IDragDockSource* source, DockComponent* target, DockPosition position) = 0;
    // A sash in the panel's window for handler, 4 pixels thick.
    virtual std::unique_ptr<DockSplitterSash> hostMakeSash(IDockSashHandler& handler, bool horizontalBar) = 0;
    virtual bool hostAllowsResize() const = 0;
    // Between screen coordinates and the client coordinates of the window
    // that holds the tree's windows.
    virtual DockPoint hostScreenToClient(DockPoint point) const = 0;
    virtual DockPoint hostClientToScreen(DockPoint point) const = 0;
};

} // namespace vantic::panels
