#pragma once
// What a grid viewport hands on to the grid that owns it: the grid is the
// viewport's parent window and implements this.

class wxKeyEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;

namespace zarn::gui::wx {

class IGridViewportHost {
public:
    virtual ~IGridViewportHost() = default;

    // Paints the visible cells into the viewport.
    virtual void onViewportPaint(wxPaintEvent& event) = 0;
    // Every mouse event of the viewport; the viewport skips it afterwards.
    virtual void onMouse(wxMouseEvent& event) = 0;
    // Ends any drag.
    virtual void onCaptureLost(wxMouseCaptureLostEvent& event) = 0;
    // Skip to let a key go on (to dialog navigation, say); Escape with an open
    // cell editor closes it and is not skipped.
    virtual void onCharHook(wxKeyEvent& event) = 0;
    virtual void onKeyDown(wxKeyEvent& event) = 0;
    virtual void onKeyUp(wxKeyEvent& event) = 0;
};

} // namespace zarn::gui::wx
