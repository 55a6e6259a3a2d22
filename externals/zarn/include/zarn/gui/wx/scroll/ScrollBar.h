#pragma once
// A scroll bar that keeps the program's look: the native bar in the light
// theme, an own-drawn control (a ScrollBarSkin) in the dark theme, where the
// toolkit's bars stay light. The choice is made once, at construction.

#include <memory>

#include <wx/scrolbar.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/scroll/ScrollBarSkin.h"

namespace zarn::gui::wx {

class ScrollBar : public wxScrollBar, public GuardedObject {
public:
    // orientation: wxVERTICAL (8); anything else is horizontal. extraStyle
    // is added to the window style (wxCLIP_SIBLINGS for bars on a panel).
    ScrollBar(wxWindow* parent, int orientation, long extraStyle = 0);
    ~ScrollBar() override;

    int GetThumbPosition() const override;
    int GetThumbSize() const override;
    int GetPageSize() const override;
    int GetRange() const override;
    // Limited to 0 .. range - page size; a move repaints and sends
    // wxEVT_SCROLL_CHANGED (own-drawn bar only).
    void SetThumbPosition(int position) override;
    void SetScrollbar(int position, int thumbSize, int range, int pageSize, bool refresh = true) override;
    // Moves by n lines within the range; answers whether the thumb moved.
    bool ScrollLines(int lines) override;

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
    // A bar asked to go while it hands out one of its own events goes on a
    // later turn of the event loop; until then it is hidden.
    bool Destroy() override;

    const ScrollBarPalette& palette() const noexcept { return palette_ != nullptr ? *palette_ : scrollBarPalette(); }
    ScrollBarSkin* skin() noexcept { return skin_.get(); }
    const ScrollBarSkin* skin() const noexcept { return skin_.get(); }

    int maxThumbPosition() const { return GetRange() - GetPageSize(); }
    bool isVertical() const;
    long orientationStyle() const { return GetWindowStyleFlag() & 0xC; }
    bool sendsToParent() const noexcept { return parentScroll_; }

    // The scroll event of the type, to the bar or (line, page and thumb
    // events of a window's bar) to the parent as a window-scroll event.
    void sendScrollEvent(wxEventType type);
    void sendChanged() { sendScrollEvent(wxEVT_SCROLL_CHANGED); }
    void scrollPages(int pages);
    void scrollLines(int lines);
    // Own-drawn only: the thumb to the position; true (and a thumb-track
    // event) when it moved.
    bool trackThumb(int position);
    bool setSkinPosition(int position);
    // The skin takes the control's state and client rectangle.
    void refreshSkin();
    // Repaints now.
    void repaint();

protected:
    void setParentScroll(bool on) noexcept { parentScroll_ = on; }
    wxSize DoGetBestSize() const override;

private:
    // The native bar draws its slider at the value it holds.
    void placeNativeSlider();
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onPaint(wxPaintEvent& event);
    void endPress(bool sendEvents);

    std::unique_ptr<ScrollBarSkin> skin_;
    // The theme's colours when the bar was made.
    const ScrollBarPalette* palette_ = nullptr;
    int thumbSize_ = 1;
    int pageSize_ = 1;
    int range_ = 2;
    bool parentScroll_ = false;
    int eventDepth_ = 0;
    bool destroyPending_ = false;
};

} // namespace zarn::gui::wx
