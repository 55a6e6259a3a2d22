/*
 * Shows an icon's bitmap centred on the panel's background. A new icon is turned into a bitmap for
 * this window at once, and a change of icon also updates the minimum size; painting only copies
 * the stored bitmap.
 */
#include "zarn/gui/wx/icons/ImageWidget.h"

#include <wx/dcclient.h>

namespace zarn::gui::wx {

ImageWidget::ImageWidget(wxWindow* parent, const Icon& icon) : Panel(parent, 0, "zarnpanel"), icon_(icon)
{
    Bind(wxEVT_SIZE, &ImageWidget::onSize, this);
    updateBitmap();
}

void ImageWidget::setIcon(const Icon& icon)
{
    icon_ = icon;
    updateBitmap();
}

void ImageWidget::updateBitmap()
{
    if (icon_.source()) {
        bitmap_ = IconSource::bitmapForWindow(*icon_.source(), this);
        SetMinSize(bitmap_.IsOk() ? bitmap_.GetSize() : wxSize(0, 0));
    } else {
        bitmap_ = wxBitmap();
    }
    Refresh();
}

void ImageWidget::onSize(wxSizeEvent& event)
{
    // Repainted whole, so the picture stays centred.
    Refresh();
    event.Skip();
}

void ImageWidget::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    paintTo(dc);
}

void ImageWidget::paintTo(wxDC& dc)
{
    dc.SetBackground(wxBrush(backgroundColour()));
    dc.Clear();
    if (bitmap_.IsOk()) {
        const wxSize client = GetClientSize();
        // In a window smaller than the picture the offset goes negative, which crops both sides
        // alike: (20 - 32) / 2 = -6.
        dc.DrawBitmap(bitmap_, (client.x - bitmap_.GetWidth()) / 2, (client.y - bitmap_.GetHeight()) / 2, true);
    }
}

} // namespace zarn::gui::wx
