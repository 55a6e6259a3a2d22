// The splitter's sash: the drag with its hint window.

#include "zarn/gui/wx/splitter/SplitterSash.h"

#include <algorithm>

#include <wx/cursor.h>

namespace zarn::gui::wx {

SplitterHint::SplitterHint(wxWindow* parent, const wxRect& screenRect)
    : wxFrame(parent, wxID_ANY, wxString(), screenRect.GetPosition(), screenRect.GetSize(),
              wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE,
              wxS("SplitterHint"))
{
    SetBackgroundColour(*wxBLACK);
    // Without a compositor the hint stays opaque.
    if (CanSetTransparent())
        SetTransparent(kTransparency);
}

SplitterSash::SplitterSash(wxWindow* parent) : Panel(parent, wxS("zarnpanel"), wxBORDER_NONE)
{
    // Dragged with the mouse only: the focus, by Tab or by the splitter
    // passing it on, goes to the panes, never to the bar between them.
    setFocusPolicy(1);
    SetCanFocus(false);
    Bind(wxEVT_LEFT_DOWN, &SplitterSash::onLeftDown, this);
    Bind(wxEVT_MOTION, &SplitterSash::onMotion, this);
    Bind(wxEVT_LEFT_UP, &SplitterSash::onLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SplitterSash::onCaptureLost, this);
}

SplitterSash::~SplitterSash()
{
    // wxWidgets must not be left holding the capture of a window that is gone.
    if (HasCapture())
        ReleaseMouse();
}

void SplitterSash::setOrientation(int orientation, int thickness)
{
    orientation_ = orientation;
    if (orientation != 0) {
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
        SetMinSize(wxSize(thickness, -1));
    } else {
        SetCursor(wxCursor(wxCURSOR_SIZENS));
        SetMinSize(wxSize(-1, thickness));
    }
}

void SplitterSash::onLeftDown(wxMouseEvent& event)
{
    if (HasCapture())
        return;
    CaptureMouse();
    dragStartPointer_ = ClientToScreen(event.GetPosition());
    dragStartPosition_ = position_;
    moveHint();
}

void SplitterSash::onMotion(wxMouseEvent& event)
{
    if (!HasCapture())
        return;
    const wxPoint pointer = ClientToScreen(event.GetPosition());
    int position = std::max(0, dragStartPosition_ + along(pointer) - along(dragStartPointer_));
    dragged.emit(position);
    position_ = position;
    moveHint();
}

void SplitterSash::onLeftUp(wxMouseEvent&)
{
    if (!HasCapture())
        return;
    ReleaseMouse();
    endDrag();
}

void SplitterSash::onCaptureLost(wxMouseCaptureLostEvent&) { endDrag(); }

void SplitterSash::endDrag()
{
    destroyHint();
    dragEnded.emit();
}

void SplitterSash::moveHint()
{
    wxRect rect = GetScreenRect();
    const int leading = along(dragStartPointer_) + position_ - dragStartPosition_;
    if (orientation_ != 0)
        rect.x = leading;
    else
        rect.y = leading;
    if (hint_ == nullptr) {
        hint_ = new SplitterHint(this, rect);
        hint_->ShowWithoutActivating();
    } else {
        hint_->SetSize(rect);
    }
}

void SplitterSash::destroyHint()
{
    if (hint_ == nullptr)
        return;
    hint_->Hide();
    hint_->Destroy();
    hint_ = nullptr;
}

} // namespace zarn::gui::wx
