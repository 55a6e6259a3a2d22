#include "zarn/gui/wx/core/BufferedPaintDC.h"

#include <algorithm>

#include <wx/window.h>

namespace zarn::gui::wx {

wxBitmap& BufferedPaintDC::prepare(wxBitmap& buffer, const wxWindow* window)
{
    const wxSize held = buffer.IsOk() ? buffer.GetDIPSize() : wxSize(0, 0);
    const wxSize client = window->GetClientSize();
    const wxSize wanted(std::max({held.x, client.x, kMinimumSide}), std::max({held.y, client.y, kMinimumSide}));
    // GTK draws in logical pixels; the bitmap carries the content scale, so
    // its pixels match the screen's once, without a second scaling.
    const double scale = window->GetContentScaleFactor();
    if (!buffer.IsOk() || held != wanted || buffer.GetScaleFactor() != scale)
        buffer.CreateWithDIPSize(wanted, scale, 32);
    return buffer;
}

BufferedPaintDC::BufferedPaintDC(wxBitmap& buffer, wxWindow* window)
    : wxMemoryDC(prepare(buffer, window)), paintDC_(window)
{
}

BufferedPaintDC::~BufferedPaintDC()
{
    // The buffer holds the window's pixels from its corner, whatever origin
    // a scrolled window's drawing was given (DoPrepareDC).
    SetDeviceOrigin(0, 0);
    SetLogicalOrigin(0, 0);
    SetUserScale(1, 1);
    const wxSize size = paintDC_.GetSize();
    paintDC_.Blit(0, 0, size.x, size.y, this, 0, 0, wxCOPY, false);
}

} // namespace zarn::gui::wx
