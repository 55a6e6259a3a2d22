#pragma once
// The dark translucent bar that shows where a dragged sash will go.

#include <wx/frame.h>

namespace vantic::panels {

class DockSashHint : public wxFrame {
public:
    // At the screen rectangle, floating on parent's top-level window.
    DockSashHint(wxWindow* parent, const wxRect& screenRect);
};

} // namespace vantic::panels
