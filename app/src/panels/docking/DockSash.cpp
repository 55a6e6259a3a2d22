/*
 * Turns a left press on the bar into a drag and reports the result to the splitter behind
 * handler_. While the drag runs only the hint window moves, each position first bounded by
 * constrainSash. An uncancelled drop passes the hint's last position to sashMoved; a cancelled one
 * tells the handler nothing.
 */
#include "panels/docking/DockSash.h"

#include <wx/dcclient.h>

#include "panels/dragging/DockSashHint.h"
#include "panels/docking/IDockSashHandler.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"

namespace vantic::panels {

namespace gw = zarn::gui::wx;

DockSash::DockSash(wxWindow* parent, IDockSashHandler& handler, int thickness, bool horizontalBar)
    : Panel(parent, "DockSash", wxNO_BORDER), handler_(handler), thickness_(thickness), horizontalBar_(horizontalBar)
{
    const wxSize bound = horizontalBar ? wxSize(-1, thickness) : wxSize(thickness, -1);
    // Equal minimum and maximum fix the thickness, while -1 leaves the length free.
    SetMinSize(bound);
    SetMaxSize(bound);
    setBackgroundColour(gw::SmartColour(zarn::String(u"Preferences/DockSash")));
    SetCursor(wxCursor(horizontalBar ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The base class's handlers come off so that onPaint alone draws the bar; the empty erase
    // handler swallows its event because it does not skip it.
    Unbind(wxEVT_ERASE_BACKGROUND, &Panel::onEraseBackground, static_cast<Panel*>(this));
    Unbind(wxEVT_PAINT, &Panel::onPaint, static_cast<Panel*>(this));
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &DockSash::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &DockSash::onLeftDown, this);
    // A quick second press is a double click to the toolkit, and a press still.
    Bind(wxEVT_LEFT_DCLICK, &DockSash::onLeftDown, this);
}

DockSash::~DockSash()
{
    dropHint();
}

void DockSash::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxColour colour = GetBackgroundColour();
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}

void DockSash::onLeftDown(wxMouseEvent& event)
{
    // The focus goes to the parent itself, not on to a child of it: a text
    // field there would keep the Escape that cancels the drag from the frame.
    if (auto* panel = dynamic_cast<wxPanel*>(GetParent()))
        panel->SetFocusIgnoringChildren();
    else if (wxWindow* parent = GetParent())
        parent->SetFocus();
    gw::startDrag(this, wxMOUSE_BTN_LEFT, ClientToScreen(event.GetPosition()));
}

bool DockSash::startsImmediately(const wxPoint&)
{
    return true;
}

void DockSash::dragStarted(const wxPoint&)
{
    dropHint();
    // Kept for the whole drag: travel is added to this fixed start, so steps do not accumulate. A
    // bar at y 198 pressed at 200 and dragged to 230 is proposed at 228.
    startScreen_ = GetScreenPosition();
    auto* hint = new DockSashHint(this, wxRect(startScreen_, GetSize()));
    hint_ = hint;
    hint->Show();
}

void DockSash::dragMoved(const wxPoint& point)
{
    DockSashHint* hint = hint_.get();
    if (hint == nullptr)
        return;
    const wxPoint travel = point - gw::DragEventHandler::instance().origin();
    DockPoint proposed{startScreen_.x, startScreen_.y};
    if (horizontalBar_)
        proposed.y += travel.y;
    else
        proposed.x += travel.x;
    const DockPoint bounded = handler_.constrainSash(proposed);
    hint->Move(bounded.x, bounded.y);
}

bool DockSash::drop(bool cancelled, const wxPoint&)
{
    DockSashHint* hint = hint_.get();
    if (!cancelled && hint != nullptr) {
        const wxPoint at = hint->GetScreenPosition();
        // The position is read before the hint goes, and the hint goes before the handler lays the
        // splitter out again.
        dropHint();
        handler_.sashMoved(DockPoint{at.x, at.y});
        return true;
    }
    dropHint();
    return true;
}

void DockSash::dropHint()
{
    if (DockSashHint* hint = hint_.get()) {
        // Cleared first, since Destroy may delete the window later and the weak reference would
        // still find it until then.
        hint_ = nullptr;
        hint->Destroy();
    }
}

} // namespace vantic::panels
