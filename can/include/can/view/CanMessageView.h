#pragma once
// The payload of one CAN message as a grid of bytes and bits: one row per
// byte (8, or 64 for CAN FD), bits 7 to 0 across, each signal's bits filled
// in a colour of its own with its name, a dot at its least and an arrow at
// its most significant bit. A click on a signal reports its index, hovering
// names it in the tooltip, and a zoom bar on the right scrolls and zooms the
// rows (Ctrl+wheel zooms, the wheel scrolls).

#include <can/layout/CanMessageLayout.h>
#include <can/records/CanSetupSignal.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/support/Canvas.h"

#include <array>
#include <cstdint>
#include <vector>

#include <wx/font.h>

class wxBitmap;
class wxMouseEvent;
class wxSizeEvent;

namespace sdb {
class frame;
class signal;
} // namespace sdb

namespace zarn::gui::wx {
class ZoomScrollBar2;
}

namespace can {

class CanMessageView : public zarn::gui::wx::Panel {
public:
    explicit CanMessageView(wxWindow* parent);
    ~CanMessageView() override;

    // The setup's signals of one message; no frame.
    void setSignals(std::vector<CanSetupSignal> signals);
    // A database frame's signals (null: none). The frame stays the caller's,
    // who clears the view before letting it go; one destroyed all the same
    // shows as none.
    void setFrame(const sdb::frame* frame);
    // An empty signal, or null, highlights none.
    void setSelected(const CanSetupSignal& signal);
    void setSelectedDbcSignal(const sdb::signal* signal);
    // No source, nothing selected or hovered.
    void clear();

    // The index in the source of the signal the user pressed the left button on.
    zarn::Signal<int> signalClicked;

    const CanMessageLayout& layout() const noexcept { return layout_; }
    zarn::gui::wx::ZoomScrollBar2* zoomBar() const noexcept { return zoomBar_; }
    zarn::gui::wx::Canvas& canvas() noexcept { return canvas_; }
    // The signal's index under the client point, or -1.
    int hitTest(int x, int y) const { return layout_.hitTest(x, y); }
    // The zoom bar's width: the system's vertical scroll bar, at least the bar's own.
    int scrollBarWidth() const;
    // The layout's inner size and margins from the window.
    void refreshGeometry();
    // Zoom limits and zoom for the window's size, then a repaint.
    void relayout();
    // The whole picture on the bitmap (not selected into any DC), as a
    // repaint draws it.
    void paintBitmap(wxBitmap& bitmap);

    void colourChanged(zarn::gui::wx::IColourSource* source) override;

    // The width of a bit number's text in the DC's font, measured once per
    // font: a repaint writes hundreds of them.
    int bitNumberWidth(wxDC& dc, int number);

protected:
    // Wide enough for every bit number in its cell.
    wxSize DoGetBestSize() const override;

private:
    void scheduleLayout();
    void repaint();
    void paintLayer(wxDC& dc);
    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);
    void onZoomRange(int64_t position, int64_t visible, int64_t total);

    zarn::gui::wx::Canvas canvas_;
    zarn::gui::wx::ZoomScrollBar2* zoomBar_ = nullptr;
    CanMessageLayout layout_;
    wxFont measuredFont_;
    std::array<int, CanMessageLayout::kOwnerCount> bitNumberWidths_{};
};

} // namespace can
