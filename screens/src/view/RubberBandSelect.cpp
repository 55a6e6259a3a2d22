/*
 * Draws a selection band over a host window while the mouse is dragged. dragStarted creates a
 * hidden frame over the host, dragMoved shapes and shows it and emits the band in host
 * coordinates, drop emits finished, and dragFinished removes the frame. Without a frame, moves and
 * drops do nothing.
 */
#include "screens/view/RubberBandSelect.h"

#include <wx/dcclient.h>
#include <wx/region.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>

namespace screens::view {

RubberHintFrame::RubberHintFrame(wxWindow* host)
    : wxFrame(host, wxID_ANY, wxEmptyString, host->GetScreenPosition(), host->GetClientSize(),
              wxBORDER_NONE | wxFRAME_SHAPED | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR,
              wxS("RubberHintFrame"))
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    // An alpha of 159 out of 255 leaves the host visible through the band at about 62 percent
    // opacity; where that is unsupported the band stays solid.
    if (CanSetTransparent())
        SetTransparent(159);
    Bind(wxEVT_PAINT, &RubberHintFrame::onPaint, this);
}

void RubberHintFrame::setRect(const wxRect& rect)
{
    // The frame covers the whole host but is cut to the band, so only that part shows. Update
    // paints at once instead of waiting for the queue.
    SetShape(wxRegion(rect));
    rect_ = rect;
    Refresh(true);
    Update();
}

void RubberHintFrame::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(rect_);
}

RubberBandSelect::~RubberBandSelect() { destroyHint(); }

// Takes screen points in any order and counts both end pixels. From (10,10) to (4,12) the band is
// 7 by 3 at (4,10); with the host at (2,2) it becomes (2,8) in host coordinates.
wxRect RubberBandSelect::bandRect(const wxPoint& start, const wxPoint& current, const wxRect& hostOnScreen)
{
    wxRect band(std::min(start.x, current.x), std::min(start.y, current.y), std::abs(current.x - start.x) + 1,
                std::abs(current.y - start.y) + 1);
    band.Intersect(hostOnScreen);
    band.Offset(-hostOnScreen.x, -hostOnScreen.y);
    return band;
}

void RubberBandSelect::dragStarted(const wxPoint& point)
{
    if (host_ == nullptr)
        return;
    // Removes a frame left by a drag that never reached dragFinished.
    destroyHint();
    start_ = point;
    hint_ = new RubberHintFrame(host_);
    hint_->Hide();
    hint_->SetSize(host_->GetScreenPosition().x, host_->GetScreenPosition().y, host_->GetClientSize().x,
                   host_->GetClientSize().y, wxSIZE_AUTO);
}

void RubberBandSelect::dragMoved(const wxPoint& point)
{
    if (hint_ == nullptr)
        return;
    const wxRect band = bandRect(start_, point, wxRect(host_->GetScreenPosition(), host_->GetSize()));
    hint_->setRect(band);
    hint_->Show();
    rectChanged.emit(band);
}

bool RubberBandSelect::drop(bool, const wxPoint&)
{
    if (hint_ == nullptr)
        return false;
    finished.emit();
    return true;
}

void RubberBandSelect::dragFinished(bool, const wxPoint&) { destroyHint(); }

bool RubberBandSelect::startsImmediately(const wxPoint&) { return true; }

void RubberBandSelect::clicked(const wxPoint& point) { clickedAt.emit(point); }

void RubberBandSelect::destroyHint()
{
    if (hint_ == nullptr)
        return;
    RubberHintFrame* frame = hint_.get();
    // Cleared before Destroy so that no later call can reach a frame that is on its way out.
    hint_ = nullptr;
    frame->Destroy();
}

} // namespace screens::view
