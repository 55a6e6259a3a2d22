#pragma once
// The child window of a grid over which the grid paints its cells. It owns no
// data: paint, mouse and key events go to the grid (its parent, an
// IGridViewportHost). With key capture on, text keys and the captured
// combinations reach the grid directly instead of dialog navigation and the
// frame's accelerators.

#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/support/KeyCaptureSet.h"

namespace zarn::gui::wx {

class IGridViewportHost;

class GridViewport : public Panel {
public:
    // grid: the parent, which serves the events. wxWANTS_CHARS is added.
    GridViewport(wxWindow* grid, long style);
    ~GridViewport() override;

    void setKeyCapture(bool on) noexcept { keyCapture_ = on; }
    bool keyCapture() const noexcept { return keyCapture_; }
    KeyCaptureSet& capturedKeys() noexcept { return capturedKeys_; }
    const KeyCaptureSet& capturedKeys() const noexcept { return capturedKeys_; }

    // The grid that serves this viewport; null when the parent is no grid.
    IGridViewportHost* host() const;

    // Takes the focus itself, also while it has a child. A panel with a
    // focusable child hands the focus on and stops being focusable, and its
    // only children here are cell editors: closing one would leave the
    // window with no focus at all and the keyboard dead.
    void SetFocus() override { wxWindow::SetFocus(); }
    void SetCanFocus(bool) override { Panel::SetCanFocus(true); }

    // wxGTK moves every child with the pixels, hidden ones too, which GTK
    // refuses with a critical. With a hidden child (an empty list's label, an
    // editor on its way out) the shown children are moved here and the view
    // is painted again from the grid's buffer.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

    void onPaint(wxPaintEvent& event) override;
    virtual void onMouse(wxMouseEvent& event);
    virtual void onCaptureLost(wxMouseCaptureLostEvent& event);

private:
    void onCharHook(wxKeyEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);

    bool keyCapture_ = false;
    KeyCaptureSet capturedKeys_{{27, 0}};
};

} // namespace zarn::gui::wx
