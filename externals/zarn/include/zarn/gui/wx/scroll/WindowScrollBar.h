#pragma once
// A scroll bar that a scrolled panel places along its own edge in place of
// the window system's bars: the library's ScrollBar (native in the light
// theme, own-drawn in the dark one) that reports to its parent as the
// window's own bars do, with window-scroll events.

#include "zarn/gui/wx/scroll/ScrollBar.h"

namespace zarn::gui::wx {

class WindowScrollBar : public ScrollBar {
public:
    // orientation: wxHORIZONTAL (4) or wxVERTICAL (8).
    WindowScrollBar(wxWindow* parent, int orientation);
    ~WindowScrollBar() override;

    int orientation() const noexcept { return orientation_; }
    // It lies beside its panel's client area, as status bars do.
    bool CanBeOutsideClientArea() const override { return true; }

    // While a scroll moves the panel's children: frozen once, thawed once.
    void freezeForScroll();
    void thawAfterScroll();
    bool frozenByScroll() const noexcept { return frozenByScroll_; }
    // Size and move events are passed on only while set; set freezes the bar.
    void setHoldEvents(bool on);
    bool holdEvents() const noexcept { return holdEvents_; }

    // Thickness across the bar, as the toolkit would make it.
    int thickness() const noexcept { return thickness_; }
    // The shortest length along the bar that the toolkit can lay the native
    // bar out at (its arrows and the least thumb); 0 for the own-drawn bar.
    int minLength() const noexcept { return minLength_; }
    // The colour of the track, also used for the panel's corner square.
    static wxColour trackColour();

private:
    void onSizeOrMove(wxEvent& event);

    int orientation_;
    int thickness_ = 1;
    int minLength_ = 0;
    bool frozenByScroll_ = false;
    bool holdEvents_ = false;
};

} // namespace zarn::gui::wx
