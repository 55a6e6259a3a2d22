#include "zarn/gui/wx/support/Canvas.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

namespace zarn::gui::wx {

Canvas::~Canvas()
{
    detach();
}

void Canvas::detach()
{
    if (wxWindow* host = attached_.get()) {
        host->Unbind(wxEVT_PAINT, &Canvas::onPaint, this);
        host->Unbind(wxEVT_SIZE, &Canvas::onSize, this);
        host->Unbind(wxEVT_ERASE_BACKGROUND, &Canvas::onErase, this);
    }
    attached_ = nullptr;
}

void Canvas::attach(wxWindow* host, Painter backgroundPainter, Painter foregroundPainter)
{
    detach();
    host_ = host;
    backgroundPainter_ = std::move(backgroundPainter);
    foregroundPainter_ = std::move(foregroundPainter);
    if (host == nullptr)
        return;
    attached_ = host;
    host->SetBackgroundStyle(wxBG_STYLE_PAINT);
    host->Bind(wxEVT_SIZE, &Canvas::onSize, this);
    host->Bind(wxEVT_PAINT, &Canvas::onPaint, this);
    host->Bind(wxEVT_ERASE_BACKGROUND, &Canvas::onErase, this);
    invalidateAll();
}

void Canvas::invalidate()
{
    overlayDirty_ = true;
    if (host_ == nullptr)
        return;
    invalidRect_ = wxRect(host_->GetClientSize());
    host_->Refresh();
}

void Canvas::invalidateAll()
{
    sceneDirty_ = true;
    invalidate();
}

bool Canvas::fit(wxBitmap& bitmap, const wxSize& size)
{
    if (bitmap.IsOk() && bitmap.GetSize() == size)
        return false;
    bitmap = wxBitmap(size, 24);
    return true;
}

void Canvas::resizeBuffers()
{
    const wxSize size = host_->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    fit(scene_, size);
    fit(overlay_, size);
}

void Canvas::run(const Painter& painter, wxBitmap& bitmap)
{
    wxMemoryDC dc(bitmap);
    painter(dc);
    dc.SelectObject(wxNullBitmap);
}

void Canvas::paint(wxDC& dc, const wxRect& updateBox, bool fromPaintEvent)
{
    if (host_ == nullptr)
        return;
    const wxSize client = host_->GetClientSize();
    if (client.x <= 0 || client.y <= 0) {
        invalidRect_ = wxRect();
        return;
    }
    // A layer whose bitmap had to be made again must be drawn again.
    if (fit(scene_, client) && backgroundPainter_)
        sceneDirty_ = true;
    if (fit(overlay_, client) && foregroundPainter_)
        overlayDirty_ = true;
    if (backgroundPainter_ && !scene_.IsOk()) {
        dc.Clear();
        invalidRect_ = wxRect();
        return;
    }

    bool repainted = false;
    if (backgroundPainter_ && sceneDirty_) {
        run(backgroundPainter_, scene_);
        sceneDirty_ = false;
        repainted = true;
    }
    const wxBitmap* shown = &scene_;
    if (foregroundPainter_) {
        if (overlayDirty_ && overlay_.IsOk()) {
            const wxRect whole(client);
            if (invalidRect_ == whole)
                copyBetweenBuffers(scene_, overlay_, whole);
            else if (!invalidRect_.IsEmpty())
                copyBetweenBuffers(scene_, overlay_, invalidRect_);
            run(foregroundPainter_, overlay_);
            overlayDirty_ = false;
            repainted = true;
        }
        shown = &overlay_;
    }

    if (!repainted && fromPaintEvent && !updateBox.IsEmpty()) {
        copyToWindow(*shown, dc, updateBox.Intersect(wxRect(shown->GetSize())));
    } else {
        copyToWindow(*shown, dc, wxRect(shown->GetSize()));
    }
    // Strips the bitmap does not cover take the host's background.
    const wxSize size = shown->GetSize();
    if (size.x < client.x || size.y < client.y) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(host_->GetBackgroundColour()));
        if (size.x < client.x)
            dc.DrawRectangle(size.x, 0, client.x - size.x, client.y);
        if (size.y < client.y)
            dc.DrawRectangle(0, size.y, size.x, client.y - size.y);
    }
    invalidRect_ = wxRect();
}

void Canvas::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(host_);
    paint(dc, host_->GetUpdateRegion().GetBox(), true);
}

void Canvas::onSize(wxSizeEvent& event)
{
    event.Skip();
    invalidateAll();
}

void Canvas::onErase(wxEraseEvent&)
{
    // The paint fills every pixel.
}

void Canvas::copyToWindow(const wxBitmap& buffer, wxDC& target, const wxRect& rect)
{
    if (rect.IsEmpty() || !buffer.IsOk())
        return;
    wxMemoryDC source;
    source.SelectObjectAsSource(buffer);
    target.Blit(rect.x, rect.y, rect.width, rect.height, &source, rect.x, rect.y, wxCOPY, false);
}

void Canvas::copyBetweenBuffers(const wxBitmap& source, wxBitmap& target, const wxRect& rect)
{
    if (rect.IsEmpty() || !source.IsOk() || !target.IsOk())
        return;
    wxMemoryDC from;
    from.SelectObjectAsSource(source);
    wxMemoryDC to(target);
    to.Blit(rect.x, rect.y, rect.width, rect.height, &from, rect.x, rect.y, wxCOPY, false);
    to.SelectObject(wxNullBitmap);
    from.SelectObject(wxNullBitmap);
}

} // namespace zarn::gui::wx
