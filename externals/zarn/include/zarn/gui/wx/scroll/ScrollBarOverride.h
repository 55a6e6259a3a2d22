#pragma once
// Takes over the built-in scroll bars of a native window in the dark theme:
// the bars are drawn from two ScrollBarSkins over the window's frame, and
// presses, drags and held clicks there become the window's own scroll
// messages. GTK gives no way to paint a native window's frame, so there the
// served window is reached through the small Window interface below and the
// painting goes to whatever DC its owner offers; the skins and their
// arithmetic are the same on every platform.

#include <cstdint>
#include <memory>

#include <wx/gdicmn.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/scroll/ScrollBarSkin.h"

class wxDC;
class wxWindow;

namespace zarn::gui::wx {

class ScrollBarOverride : public GuardedObject {
public:
    // The window messages the override answers or follows.
    enum Message : unsigned {
        kSize = 5,
        kNcPaint = 133,
        kNcMouseMove = 160,
        kNcLButtonDown = 161,
        kNcLButtonUp = 162,
        kNcLButtonDblClk = 163,
        kHScroll = 0x114,
        kVScroll = 0x115,
        kMouseMove = 512,
        kLButtonUp = 514,
        kCaptureChanged = 533,
        kNcMouseLeave = 674,
    };
    // Hit-test codes that name a bar, and the scroll codes sent.
    static constexpr int kHitHScroll = 6;
    static constexpr int kHitVScroll = 7;
    static constexpr int kThumbPosition = 4;
    static constexpr int kThumbTrack = 5;

    struct ScrollInfo {
        int min = 0;
        int max = 0;
        int page = 0;
        int pos = 0;
        int trackPos = 0;
    };

    // The served window as the override sees it. Rectangles and points are
    // in screen coordinates unless named otherwise.
    class Window {
    public:
        virtual ~Window() = default;
        virtual ScrollInfo scrollInfo(int orientation) const = 0;
        virtual wxRect windowRect() const = 0;
        // The client area: its offset inside the window and its size.
        virtual wxRect clientRectInWindow() const = 0;
        virtual wxPoint clientToScreen(const wxPoint& point) const = 0;
        virtual wxPoint pointer() const = 0;
        virtual void setScrollPos(int orientation, int position) = 0;
        // WM_HSCROLL or WM_VSCROLL with the code and the position.
        virtual void sendScroll(unsigned message, int code, int position) = 0;
        virtual void captureMouse() = 0;
        virtual void releaseMouse() = 0;
        // The bars drawn anew (a refresh where the frame cannot be painted).
        virtual void paintBars(const ScrollBarOverride& override) = 0;
        // The focus border of the frame; its answer is the message's result.
        virtual intptr_t paintFocusBorder(bool hasBorder) = 0;
        virtual void focusBorderSized(bool hasBorder) = 0;
    };

    // The window is not owned; the override must go before it.
    ScrollBarOverride(Window& window, bool hasBorder);
    ~ScrollBarOverride();
    ScrollBarOverride(const ScrollBarOverride&) = delete;
    ScrollBarOverride& operator=(const ScrollBarOverride&) = delete;

    // Called before the window handles the message; true when handled.
    bool handleMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t& result);
    // Called after the window handled the message: repaints after the
    // messages that move, size or scroll it.
    void afterMessage(unsigned message);
    static bool repaintsAfter(unsigned message) noexcept;
    // Both skins from the window, then the bars painted.
    void update();
    // Ends a press or drag (the owner calls it when the capture is lost).
    void endDrag();

    // Draws the bars on a DC of the whole window; pointer in window coordinates.
    void paint(wxDC& dc, const wxPoint& pointer) const;
    // The box between both bars, or an empty one unless both are drawn.
    wxRect cornerBox() const noexcept;

    const ScrollBarSkin& verticalSkin() const noexcept { return vertical_; }
    const ScrollBarSkin& horizontalSkin() const noexcept { return horizontal_; }
    int pressedOrientation() const noexcept { return pressed_; }
    bool hasBorder() const noexcept { return hasBorder_; }
    ScrollTimer* repeatTimer() const noexcept { return repeatTimer_.get(); }

private:
    ScrollBarSkin& skin(int orientation) noexcept { return orientation == wxVERTICAL ? vertical_ : horizontal_; }
    void refreshSkin(ScrollBarSkin& skin);
    // The screen point in the coordinates the skins use.
    wxPoint toWindow(const wxPoint& screen) const;
    // A line or page step on the bar at the screen point; starts the repeat.
    void click(int orientation, const wxPoint& screen);
    ScrollBarSkin::Part stepAt(int orientation, ScrollBarSkin::Part part);
    void moveThumb(const wxPoint& screen);
    void setPosition(int orientation, int position);

    Window& window_;
    ScrollBarSkin vertical_;
    ScrollBarSkin horizontal_;
    int pressed_ = 0;
    bool pressedOnThumb_ = false;
    bool hasBorder_;
    std::unique_ptr<ScrollTimer> repeatTimer_;
};

} // namespace zarn::gui::wx
