#include <screens/zoom/ZoomPaintContext.h>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace screens::zoom {

namespace {

wxGraphicsContext* zoomMakeGraphics(wxDC& dc)
{
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetDefaultRenderer();
    if (renderer == nullptr)
        return nullptr;
    // Only window and memory contexts have a graphics counterpart here; the
    // toolkit's own class records call a memory context a window one.
    if (auto* memoryDc = dynamic_cast<wxMemoryDC*>(&dc))
        return renderer->CreateContext(*memoryDc);
    if (auto* windowDc = dynamic_cast<wxWindowDC*>(&dc))
        return renderer->CreateContext(*windowDc);
    return nullptr;
}

} // namespace

ZoomPaintContext::ZoomPaintContext(wxDC& dc) : dc_(dc), graphics_(zoomMakeGraphics(dc)) {}

ZoomPaintContext::~ZoomPaintContext() = default;

void ZoomPaintContext::setTransform(double scale, double offsetX, double offsetY)
{
    scale_ = scale;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    if (graphics_) {
        graphics_->SetInterpolationQuality(scale == 1.0 || scale >= 2.0 ? wxINTERPOLATION_NONE
                                                                        : wxINTERPOLATION_GOOD);
        graphics_->SetTransform(graphics_->CreateMatrix());
        graphics_->Translate(offsetX, offsetY);
        graphics_->Scale(scale, scale);
    } else {
        dc_.SetUserScale(scale, scale);
        dc_.SetDeviceOrigin(static_cast<int>(offsetX), static_cast<int>(offsetY));
    }
}

void ZoomPaintContext::clear(const wxColour& colour)
{
    dc_.SetBackground(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc_.Clear();
}

void ZoomPaintContext::drawBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    if (graphics_) {
        graphics_->DrawBitmap(bitmap, 0, 0, bitmap.GetWidth(), bitmap.GetHeight());
        // What follows goes through the device context: the picture must be there first.
        graphics_->Flush();
    } else
        dc_.DrawBitmap(bitmap, 0, 0, false);
}

} // namespace screens::zoom
