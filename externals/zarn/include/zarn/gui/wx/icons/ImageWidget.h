#pragma once
// The simplest window that shows an icon: the picture at the window's scale,
// centred, its size the window's minimum size.

#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

class ImageWidget : public Panel {
public:
    ImageWidget(wxWindow* parent, const Icon& icon);

    void setIcon(const Icon& icon);
    const Icon& icon() const noexcept { return icon_; }
    const wxBitmap& bitmap() const noexcept { return bitmap_; }

    // Renders the icon for the window's scale again (after a DPI change).
    void updateBitmap();

    void onPaint(wxPaintEvent& event) override;
    // Background and picture, as a paint draws them.
    void paintTo(wxDC& dc);

private:
    void onSize(wxSizeEvent& event);

    Icon icon_;
    wxBitmap bitmap_;
};

} // namespace zarn::gui::wx
