#pragma once
// The owner of a dock sash: it bounds where the sash may go while it is
// dragged and takes the place where it was let go. Positions are in screen
// coordinates.

#include "panels/docking/DockLayout.h"

namespace vantic::panels {

class IDockSashHandler {
public:
    IDockSashHandler() = default;
    IDockSashHandler(const IDockSashHandler&) = default;
    IDockSashHandler& operator=(const IDockSashHandler&) = default;
    virtual ~IDockSashHandler() = default;

    virtual void sashMoved(DockPoint screenPosition) = 0;
    virtual DockPoint constrainSash(DockPoint screenPosition) = 0;
};

} // namespace vantic::panels
