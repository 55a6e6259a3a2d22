#pragma once
// zarn::gui::wx::SplitterSash: the draggable bar between a Splitter's panes.
// While it is dragged only a translucent hint window (SplitterHint) follows
// the pointer; the splitter lays its panes out when the drag ends.

#include <wx/frame.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {

// The black bar shown where the sash would go. Opaque where the display
// cannot blend windows (no compositor); never takes the focus.
class SplitterHint : public wxFrame {
public:
    static constexpr int kTransparency = 127;

    SplitterHint(wxWindow* parent, const wxRect& screenRect);

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

class SplitterSash : public Panel {
public:
    explicit SplitterSash(wxWindow* parent);
    ~SplitterSash() override;

    // Non-zero: the panes are side by side (the sash runs top to bottom).
    int orientation() const noexcept { return orientation_; }
    // Cursor and minimum size follow: thickness along the split.
    void setOrientation(int orientation, int thickness);

    // The first pane's length as the splitter's layout set it.
    int position() const noexcept { return position_; }
    void setPosition(int position) noexcept { position_ = position; }

    bool isDragging() const noexcept { return HasCapture(); }
    SplitterHint* hint() const noexcept { return hint_; }

    // The proposed position during a drag, by reference: a slot may change it.
    Signal<int&> dragged;
    Signal<> dragEnded;

private:
    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void endDrag();
    void moveHint();
    void destroyHint();
    int along(const wxPoint& point) const noexcept { return orientation_ != 0 ? point.x : point.y; }

    int orientation_ = 0;
    SplitterHint* hint_ = nullptr;
    wxPoint dragStartPointer_;
    int dragStartPosition_ = 0;
    int position_ = 0;
};

} // namespace zarn::gui::wx
