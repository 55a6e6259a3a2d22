/*
 * Draws and drives both scroll bars of a window from its raw messages. handleMessage turns a press
 * on a bar into a thumb drag or a repeated step, and both reach setPosition, which stores the
 * position in the window and sends it a scroll message. refreshSkin reads range, position and
 * geometry back from the window before a repaint, so the window stays the source of truth. The two
 * bars share one pressed_ orientation and one repeat timer, so only one can be in use at a time.
 */
#include "zarn/gui/wx/scroll/ScrollBarOverride.h"

#include <algorithm>
#include <array>
#include <utility>

#include <wx/dc.h>

namespace zarn::gui::wx {

namespace {

// The point of a mouse message: signed 16-bit x and y.
wxPoint pointOf(intptr_t lParam) noexcept
{
    // The casts to 16 bits keep the sign, since screens left of or above the main one have
    // negative coordinates: a low word of 0xFFF6 becomes -10.
    const auto bits = static_cast<uint32_t>(lParam);
    return {static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}

int orientationOfHit(uintptr_t hit) noexcept
{
    if (hit == ScrollBarOverride::kHitVScroll)
        return wxVERTICAL;
    if (hit == ScrollBarOverride::kHitHScroll)
        return wxHORIZONTAL;
    // Zero means no bar; pressed_ uses it in the same sense.
    return 0;
}

unsigned scrollMessage(int orientation) noexcept
{
    return orientation == wxVERTICAL ? ScrollBarOverride::kVScroll : ScrollBarOverride::kHScroll;
}

} // namespace

ScrollBarOverride::ScrollBarOverride(Window& window, bool hasBorder) : window_(window), hasBorder_(hasBorder)
{
    vertical_.orientation = wxVERTICAL;
    horizontal_.orientation = wxHORIZONTAL;
}

ScrollBarOverride::~ScrollBarOverride()
{
    repeatTimer_.reset();
}

bool ScrollBarOverride::repaintsAfter(unsigned message) noexcept
{
    // The binary search needs this list in ascending order. A new number must go in at its sorted
    // place, and the array size must grow with it.
    static constexpr std::array<unsigned, 38> kMessages{
        3,   5,   6,   10,  12,  15,  20,  24,  31,  32,  34,  43,  48,  70,  71,  78,  85,  124, 125,
        133, 134, 160, 161, 162, 163, 181, 182, 183, 274, 276, 277, 514, 522, 528, 533, 674, 794, 1101};
    return std::binary_search(kMessages.begin(), kMessages.end(), message);
}

void ScrollBarOverride::refreshSkin(ScrollBarSkin& skin)
{
    const ScrollInfo info = window_.scrollInfo(skin.orientation);
    skin.pos = info.pos;
    skin.min = info.min;
    skin.max = info.max;
    skin.page = info.page;
    if (skin.page == 0)
        return; // keeps the last geometry
    const wxRect outer = window_.windowRect();
    const wxRect client = window_.clientRectInWindow();
    const int dx = client.x;
    const int dy = client.y;
    // The client offset is taken as the border on both sides and so is subtracted twice. A window
    // 200 wide with a client area at 2 and 180 wide leaves 200 - 4 - 180 = 16 pixels for the
    // vertical bar, starting at 182.
    skin.rect = skin.vertical()
                    ? wxRect(dx + client.width, dy, outer.width - 2 * dx - client.width, client.height)
                    : wxRect(dx, dy + client.height, client.width, outer.height - 2 * dy - client.height);
}

void ScrollBarOverride::update()
{
    refreshSkin(vertical_);
    refreshSkin(horizontal_);
    window_.paintBars(*this);
}

wxRect ScrollBarOverride::cornerBox() const noexcept
{
    // The corner exists only when both bars are drawn. It lies beyond the end of each, so neither
    // skin paints it.
    if (!vertical_.isDrawn() || !horizontal_.isDrawn())
        return {};
    return {vertical_.rect.x, horizontal_.rect.y, vertical_.rect.width, horizontal_.rect.height};
}

void ScrollBarOverride::paint(wxDC& dc, const wxPoint& pointer) const
{
    const ScrollBarPalette& palette = scrollBarPalette();
    vertical_.paint(dc, pointer, palette);
    horizontal_.paint(dc, pointer, palette);
    if (const wxRect corner = cornerBox(); !corner.IsEmpty()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(palette.background));
        dc.DrawRectangle(corner);
    }
}

wxPoint ScrollBarOverride::toWindow(const wxPoint& screen) const
{
    // The skins' rectangles are in window coordinates: test the point there,
    // so that a border does not shift the boxes.
    return screen - window_.windowRect().GetTopLeft();
}

void ScrollBarOverride::setPosition(int orientation, int position)
{
    // The skin and the window get the new position before the message goes out, so a handler that
    // asks for it finds the new value. Arrow and page steps are sent as thumb tracking too, with
    // the absolute position.
    skin(orientation).pos = position;
    window_.setScrollPos(orientation, position);
    window_.sendScroll(scrollMessage(orientation), kThumbTrack, position);
}

ScrollBarSkin::Part ScrollBarOverride::stepAt(int orientation, ScrollBarSkin::Part part)
{
    using Part = ScrollBarSkin::Part;
    ScrollBarSkin& bar = skin(orientation);
    // The maximum is itself part of the range. With 0 to 99 and a page of 10 the last position is
    // 90, and a page forward from 85 stops there. 64 bits keep the sums from overflowing.
    const int64_t last = int64_t{bar.max} - bar.page + 1;
    int64_t position = bar.pos;
    switch (part) {
    case Part::FirstArrow:
        if (position > bar.min)
            --position;
        break;
    case Part::LastArrow:
        if (position < last)
            ++position;
        break;
    case Part::PageBack:
        position = std::max<int64_t>(position - bar.page, bar.min);
        break;
    case Part::PageForward:
        position = std::min<int64_t>(position + bar.page, last);
        break;
    case Part::Thumb:
    case Part::None:
        // Tells click that there is nothing to repeat.
        return Part::None;
    }
    if (position != bar.pos)
        setPosition(orientation, static_cast<int>(position));
    // The part is returned even if the position was already at its end, so the caller can still
    // start repeating.
    return part;
}

void ScrollBarOverride::click(int orientation, const wxPoint& screen)
{
    const ScrollBarSkin::Part part = skin(orientation).hitTest(toWindow(screen));
    // The first step is made at once. A timer that is already running is kept, so a double click
    // adds a step but no second timer.
    if (stepAt(orientation, part) == ScrollBarSkin::Part::None || repeatTimer_)
        return;
    repeatTimer_ = std::make_unique<ScrollTimer>([alive = GuardedPtr<ScrollBarOverride>(this), orientation, part] {
        ScrollBarOverride* self = alive.get();
        if (self == nullptr)
            return;
        // The window may have changed its range or position since the last tick.
        self->refreshSkin(self->skin(orientation));
        // Steps only while the pointer is over the part first pressed. Paging thus pauses once the
        // thumb has come under the pointer.
        if (self->skin(orientation).hitTest(self->toWindow(self->window_.pointer())) == part) {
            self->stepAt(orientation, part);
            self->update();
        }
    });
    repeatTimer_->Start(ScrollBarSkin::kRepeatMs, wxTIMER_CONTINUOUS);
}

void ScrollBarOverride::moveThumb(const wxPoint& screen)
{
    // Needs pressed_ to name a bar. The thumb's pixel is counted from the start of the drag:
    // starting at pixel 30 with the anchor at 50, a pointer at 65 gives 45. It is then limited to
    // the track and turned into a position.
    ScrollBarSkin& bar = skin(pressed_);
    const int delta = bar.along(toWindow(screen)) - bar.anchor;
    const int64_t wanted = int64_t{bar.positionToPixel(bar.startPos)} + delta;
    const int limit = bar.positionToPixel(int64_t{bar.max} - bar.page + 1);
    bar.dragPixel = static_cast<int>(std::clamp<int64_t>(wanted, 0, std::max(0, limit)));
    const int position = bar.pixelToPosition(bar.dragPixel);
    // Several pixels can map to one position; the window is told only when the position changes.
    if (position != bar.pos)
        setPosition(pressed_, position);
    update();
}

void ScrollBarOverride::endDrag()
{
    repeatTimer_.reset();
    // Cleared before the mouse is released, because releasing it brings a capture-changed message,
    // which would otherwise end the drag a second time.
    const int pressed = std::exchange(pressed_, 0);
    pressedOnThumb_ = false;
    for (ScrollBarSkin* bar : {&vertical_, &horizontal_}) {
        bar->dragPixel = -1;
        bar->dragging = false;
    }
    window_.releaseMouse();
    // A press that ends on an arrow or the track also sends this closing message with the position
    // reached.
    if (pressed != 0)
        window_.sendScroll(scrollMessage(pressed), kThumbPosition, skin(pressed).pos);
}

// Returns true when the message is used up here. The result is written for kNcPaint only and is
// otherwise left as the caller set it.
bool ScrollBarOverride::handleMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t& result)
{
    switch (message) {
    case kSize:
        window_.focusBorderSized(hasBorder_);
        return false;
    case kNcPaint:
        result = window_.paintFocusBorder(hasBorder_);
        update();
        return true;
    case kNcMouseMove:
    case kNcMouseLeave:
        if (orientationOfHit(wParam) == 0)
            return false;
        update();
        return true;
    case kNcLButtonDown: {
        const int orientation = orientationOfHit(wParam);
        if (orientation == 0)
            return false;
        pressed_ = orientation;
        window_.captureMouse();
        ScrollBarSkin& bar = skin(orientation);
        refreshSkin(bar);
        const wxPoint screen = pointOf(lParam);
        // Decides the whole press: a hit on the thumb starts a drag, and any other part is passed
        // to click.
        pressedOnThumb_ = bar.hitTest(toWindow(screen)) == ScrollBarSkin::Part::Thumb;
        if (pressedOnThumb_) {
            bar.anchor = bar.along(toWindow(screen));
            bar.startPos = bar.pos;
            bar.dragPixel = bar.positionToPixel(bar.pos);
            bar.dragging = true;
        } else {
            click(orientation, screen);
        }
        update();
        return true;
    }
    case kNcLButtonDblClk: {
        const int orientation = orientationOfHit(wParam);
        if (orientation == 0)
            return false;
        refreshSkin(skin(orientation));
        click(orientation, pointOf(lParam));
        update();
        return true;
    }
    case kMouseMove:
        if (pressed_ == 0)
            return false;
        // Captured moves arrive in client coordinates, while moveThumb expects a screen point.
        // Moves during a press on another part are used up without effect.
        if (pressedOnThumb_)
            moveThumb(window_.clientToScreen(pointOf(lParam)));
        return true;
    case kNcLButtonUp:
    case kLButtonUp:
        // Stopped before the test of pressed_, because a double click can start the timer without
        // setting pressed_.
        repeatTimer_.reset();
        if (pressed_ == 0)
            return false;
        endDrag();
        update();
        return true;
    case kCaptureChanged:
        // Reached with a press still open when the capture is lost in mid-drag. The message is not
        // used up, so the window can handle it too.
        if (pressed_ != 0) {
            endDrag();
            update();
        }
        return false;
    default:
        return false;
    }
}

void ScrollBarOverride::afterMessage(unsigned message)
{
    // To be called once the window has handled the message, so that update reads the position and
    // size that resulted.
    if (repaintsAfter(message))
        update();
}

} // namespace zarn::gui::wx
