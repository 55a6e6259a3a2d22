/*
 * Keeps two off-screen bitmaps, scene and overlay, at the host window's client size and copies
 * rectangles between bitmaps or to a DC, with the same coordinates on both sides.
 */
#include "zarn/gui/wx/widgets/Canvas.h"

#include <wx/dcmemory.h>
#include <wx/window.h>

namespace zarn::gui::wx {

void Canvas::resizeBuffers()
{
    const wxSize size = host_->GetClientSize();
    // An empty window keeps its old buffers, as a bitmap needs a positive size.
    if (size.x <= 0 || size.y <= 0)
        return;
    // A new bitmap replaces the old drawing, so the buffers must be painted again after a size
    // change.
    if (!scene_.IsOk() || scene_.GetSize() != size)
        scene_ = wxBitmap(size, 24);
    if (!overlay_.IsOk() || overlay_.GetSize() != size)
        overlay_ = wxBitmap(size, 24);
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
