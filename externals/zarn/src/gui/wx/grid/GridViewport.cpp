#include "zarn/gui/wx/grid/GridViewport.h"

#include <wx/dcclient.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/EventTypeGroups.h"
#include "zarn/gui/wx/grid/IGridViewportHost.h"
#include "zarn/gui/wx/scroll/ScrollPastHidden.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

GridViewport::GridViewport(wxWindow* grid, long style) : Panel(grid, style | wxWANTS_CHARS)
{
    SetMinSize(wxSize(128, 16));
    bindAllMouseEvents(*this, &GridViewport::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GridViewport::onCaptureLost, this);
    Bind(wxEVT_CHAR_HOOK, &GridViewport::onCharHook, this);
    Bind(wxEVT_KEY_DOWN, &GridViewport::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &GridViewport::onKeyUp, this);
    // The grid paints every pixel; set once the window is fully made. A
    // viewport gone by then is left alone.
    MessageDelegateServer::instance().postCall([self = wxWeakRef<GridViewport>(this)] {
        if (self)
            self->SetBackgroundStyle(wxBG_STYLE_PAINT);
    });
}

void GridViewport::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    if (!moveShownChildrenPastHidden(*this, dx, dy))
        Panel::ScrollWindow(dx, dy, rect);
}

GridViewport::~GridViewport() = default;

IGridViewportHost* GridViewport::host() const
{
    return dynamic_cast<IGridViewportHost*>(GetParent());
}

void GridViewport::onPaint(wxPaintEvent& event)
{
    if (IGridViewportHost* grid = host()) {
        grid->onViewportPaint(event);
        return;
    }
    Panel::onPaint(event);
}

void GridViewport::onMouse(wxMouseEvent& event)
{
    if (IGridViewportHost* grid = host())
        grid->onMouse(event);
    // The wheel scrolls the grid, whose scrolling part sits on the grid
    // window; wxGTK does not pass a skipped wheel on to the parent.
    if (event.GetEventType() == wxEVT_MOUSEWHEEL && GetParent() != nullptr) {
        wxMouseEvent wheel(event);
        wheel.SetEventObject(GetParent());
        GetParent()->GetEventHandler()->ProcessEvent(wheel);
        return;
    }
    // A press that opened a cell editor gave it the focus: wxGTK's default
    // handling of the press would take it back to this window.
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        wxWindow* focus = FindFocus();
        if (focus != nullptr && focus != this && IsDescendant(focus))
            return;
    }
    // Default handling still follows, such as focus on a click.
    event.Skip();
}

void GridViewport::onCaptureLost(wxMouseCaptureLostEvent& event)
{
    if (IGridViewportHost* grid = host())
        grid->onCaptureLost(event);
}

void GridViewport::onCharHook(wxKeyEvent& event)
{
    IGridViewportHost* grid = host();
    // Keys pressed in a child (a cell editor) take the usual way, so that
    // typing there goes on.
    const bool captured = keyCapture_ && event.GetEventObject() == this && capturedKeys_.wantsKey(event);
    if (!captured) {
        if (grid != nullptr)
            grid->onCharHook(event);
        else
            event.Skip();
        return;
    }
    // A captured key: the grid's char hook first. What it lets pass is this
    // window's own key press at once, and never reaches the dialog or the
    // accelerators. (wxGTK drops the key-down after a handled char hook even
    // when it was allowed, so it is dispatched here.)
    event.Skip(false);
    if (grid != nullptr)
        grid->onCharHook(event);
    if (grid != nullptr && !event.GetSkipped())
        return;
    event.Skip(false);
    // Made from the hook, the copies would climb to the parents as it does.
    wxKeyEvent down(wxEVT_KEY_DOWN, event);
    down.StopPropagation();
    down.SetEventObject(this);
    if (HandleWindowEvent(down))
        return;
    const wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE)
        return;
    wxKeyEvent typed(wxEVT_CHAR, event);
    typed.StopPropagation();
    typed.m_keyCode = character;
    typed.SetEventObject(this);
    HandleWindowEvent(typed);
}

void GridViewport::onKeyDown(wxKeyEvent& event)
{
    IGridViewportHost* grid = host();
    if (grid == nullptr) {
        event.Skip();
        return;
    }
    grid->onKeyDown(event);
    // A key the grid left goes on to what else listens on the grid window
    // (type-to-find): the toolkit gives keys to the focused window alone.
    if (event.GetSkipped() && GetParent() != nullptr) {
        event.Skip(false);
        if (!GetParent()->GetEventHandler()->ProcessEvent(event))
            event.Skip();
    }
}

void GridViewport::onKeyUp(wxKeyEvent& event)
{
    if (IGridViewportHost* grid = host())
        grid->onKeyUp(event);
    else
        event.Skip();
}

} // namespace zarn::gui::wx
