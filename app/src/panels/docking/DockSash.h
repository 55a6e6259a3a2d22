#pragma once
// The bar between the two children of a dock splitter. A press starts a
// drag at once; while it runs a hint shows where the bar would go, bounded
// by the splitter; letting go moves it there, Escape or a lost mouse
// capture leave everything as it was.

#include <wx/weakref.h>

#include "panels/docking/DockLayout.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/drag/IDragHandler.h"

namespace vantic::panels {

class DockSashHint;
class IDockSashHandler;

class DockSash : public zarn::gui::wx::Panel, public zarn::gui::wx::IDragHandler {
public:
    // A horizontal bar lies between stacked children and moves up and down.
    DockSash(wxWindow* parent, IDockSashHandler& handler, int thickness, bool horizontalBar);
    ~DockSash() override;

    bool horizontalBar() const noexcept { return horizontalBar_; }
    int thickness() const noexcept { return thickness_; }
    DockSashHint* hint() const { return hint_.get(); }

    void dragStarted(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    bool startsImmediately(const wxPoint& point) override;

private:
    void onLeftDown(wxMouseEvent& event);
    void onPaint(wxPaintEvent& event);
    void dropHint();

    IDockSashHandler& handler_;
    int thickness_;
    bool horizontalBar_;
    wxWeakRef<DockSashHint> hint_;
    wxPoint startScreen_;
};

} // namespace vantic::panels
