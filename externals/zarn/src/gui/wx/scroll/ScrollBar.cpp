/*
 * Provides a scroll bar that is the native control in a light theme and draws itself in a dark
 * one. The constructor decides this once, and a non-null skin_ is the mark that the other methods
 * test. A drawn bar keeps its position in the skin and its range and sizes in members, which
 * refreshSkin copies over before painting and mouse handling. Mouse events pass through onMouse to
 * the skin, which is handed the bar to act on, and moves are reported as wxWidgets scroll events.
 * eventDepth_ counts the hand-outs in progress, so that Destroy can wait for them.
 */
#include "zarn/gui/wx/scroll/ScrollBar.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <wx/settings.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BufferedPaintDC.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/EventTypeGroups.h"

namespace zarn::gui::wx {

namespace {

// Counts the bar's own event hand-outs, so that a handler that destroys it
// only hides it until the hand-out is over.
class EventScope {
public:
    explicit EventScope(int& depth) : depth_(depth) { ++depth_; }
    ~EventScope() { --depth_; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    int& depth_;
};

int scrollMetric(int orientation, const wxWindow* window)
{
    // GetMetric returns -1 for a metric the platform does not know, so the result is kept at 1 or
    // more.
    return std::max(1, wxSystemSettings::GetMetric(orientation == wxVERTICAL ? wxSYS_VSCROLL_X : wxSYS_HSCROLL_Y,
                                                   window));
}

} // namespace

ScrollBar::ScrollBar(wxWindow* parent, int orientation, long extraStyle)
{
    // Any value other than wxVERTICAL counts as horizontal.
    const int orient = orientation == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL;
    const long style = (orient == wxVERTICAL ? wxSB_VERTICAL : wxSB_HORIZONTAL) | extraStyle;
    if (!isDarkTheme()) {
        wxScrollBar::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                            wxASCII_STR("scrollBar"));
        return;
    }
    // A plain control: the native bar's calls are all answered from the skin.
    wxControl::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style | wxBORDER_NONE, wxDefaultValidator,
                      wxASCII_STR("control"));
    // Leaves the whole area to onPaint, with no erasing before it that could flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const int thickness = scrollMetric(orient, this);
    SetMinSize(orient == wxVERTICAL ? wxSize(thickness, -1) : wxSize(-1, thickness));
    palette_ = &scrollBarPalette();
    skin_ = std::make_unique<ScrollBarSkin>();
    skin_->orientation = orient;
    refreshSkin();
    Bind(wxEVT_PAINT, &ScrollBar::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    bindAllMouseEvents(*this, &ScrollBar::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ScrollBar::onCaptureLost, this);
}

ScrollBar::~ScrollBar()
{
    if (skin_)
        skin_->stopRepeat();
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

bool ScrollBar::Destroy()
{
    // Outside an event hand-out the bar is destroyed at once. Inside one it is hidden and the
    // deletion is queued, once only, so that the code still running on it can finish.
    if (eventDepth_ == 0)
        return wxScrollBar::Destroy();
    Hide();
    if (!destroyPending_) {
        destroyPending_ = true;
        // Pending calls of a handler die with it, so a bar its parent takes
        // along first is not touched again.
        CallAfter([this] {
            eventDepth_ = 0;
            wxScrollBar::Destroy();
        });
    }
    return true;
}

wxSize ScrollBar::DoGetBestSize() const
{
    if (!skin_)
        return wxScrollBar::DoGetBestSize();
    const int thickness = scrollMetric(skin_->orientation, this);
    // A thickness of 16 gives 16 by 32 for a vertical bar and 32 by 16 for a horizontal one.
    return skin_->vertical() ? wxSize(thickness, 2 * thickness) : wxSize(2 * thickness, thickness);
}

int ScrollBar::GetThumbPosition() const
{
    return skin_ ? skin_->pos : wxScrollBar::GetThumbPosition();
}

int ScrollBar::GetThumbSize() const
{
    return skin_ ? thumbSize_ : wxScrollBar::GetThumbSize();
}

int ScrollBar::GetPageSize() const
{
    return skin_ ? pageSize_ : wxScrollBar::GetPageSize();
}

int ScrollBar::GetRange() const
{
    return skin_ ? range_ : wxScrollBar::GetRange();
}

void ScrollBar::placeNativeSlider()
{
    // GTK places the slider when the bar is allocated, and wxGTK allocates a
    // bar beside its window's client area only when it moves: a value set
    // from code would leave the slider drawn where it stood. The bar is
    // allocated again where it is.
    GtkWidget* widget = GetHandle();
    if (widget == nullptr || !gtk_widget_get_realized(widget))
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    // A GTK widget that was not laid out yet reports a size of 1 by 1, which must not be allocated
    // back to it.
    if (allocation.width <= 1 || allocation.height <= 1)
        return;
    // A bar about to move or take another size is allocated, and its slider
    // placed, by that layout: its old place must not come back.
    if (wxRect(allocation.x, allocation.y, allocation.width, allocation.height) != GetRect())
        return;
    // GTK allocates only after it was asked its size.
    gtk_widget_get_preferred_size(widget, nullptr, nullptr);
    gtk_widget_size_allocate(widget, &allocation);
}

void ScrollBar::SetThumbPosition(int position)
{
    if (!skin_) {
        const int before = wxScrollBar::GetThumbPosition();
        wxScrollBar::SetThumbPosition(position);
        // The native bar limits the position itself, so the values before and after are compared
        // rather than the argument.
        if (wxScrollBar::GetThumbPosition() != before)
            placeNativeSlider();
        return;
    }
    // Setting the position a drawn bar already has, after limiting, sends nothing.
    if (setSkinPosition(position))
        sendChanged();
}

void ScrollBar::SetScrollbar(int position, int thumbSize, int range, int pageSize, bool refresh)
{
    if (!skin_) {
        wxScrollBar::SetScrollbar(position, thumbSize, range, pageSize, refresh);
        placeNativeSlider();
        return;
    }
    // Compared before the fields are overwritten, so that a call with the same values costs no
    // repaint. No scroll event is sent from here.
    const bool changed =
        position != skin_->pos || thumbSize != thumbSize_ || range != range_ || pageSize != pageSize_;
    thumbSize_ = thumbSize;
    range_ = range;
    pageSize_ = pageSize;
    skin_->pos = position;
    refreshSkin();
    if (refresh && changed)
        Refresh();
}

bool ScrollBar::ScrollLines(int lines)
{
    const int before = GetThumbPosition();
    // The sum is taken in 64 bits and cannot overflow. From position 5, -10 lines give -5, which
    // becomes 0, and the result is true; a second call finds the bar at 0 and returns false. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp forbids.
    const int64_t wanted = int64_t{before} + lines;
    SetThumbPosition(static_cast<int>(std::clamp<int64_t>(wanted, 0, std::max(0, maxThumbPosition()))));
    return GetThumbPosition() != before;
}

bool ScrollBar::isVertical() const
{
    return skin_ ? skin_->vertical() : (GetWindowStyleFlag() & wxSB_VERTICAL) != 0;
}

void ScrollBar::sendScrollEvent(wxEventType type)
{
    const EventScope scope(eventDepth_);
    const int position = GetThumbPosition();
    const int orientation = static_cast<int>(orientationStyle());
    wxWindow* parent = GetParent();
    // In this mode the parent gets a window scroll event instead. The changed event has no such
    // counterpart and goes out as an ordinary one.
    if (parentScroll_ && type != wxEVT_SCROLL_CHANGED && parent != nullptr) {
        // Relies on both groups of event types being numbered in the same order: line down is
        // three after top in each.
        const wxEventType windowType = wxEVT_SCROLLWIN_TOP + (type - wxEVT_SCROLL_TOP);
        wxScrollWinEvent event(windowType, position, orientation);
        event.SetEventObject(this);
        parent->GetEventHandler()->ProcessEvent(event);
        return;
    }
    wxScrollEvent event(type, GetId(), position, orientation);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void ScrollBar::scrollPages(int pages)
{
    // This clamp only makes the cast to int valid; SetThumbPosition applies the real limits. At
    // position 20 with a page of 50, one page back asks for -30 and a drawn bar ends at 0. The
    // page event is sent even if the bar did not move.
    SetThumbPosition(static_cast<int>(std::clamp<int64_t>(int64_t{GetThumbPosition()} + int64_t{pages} * GetPageSize(),
                                                          INT32_MIN, INT32_MAX)));
    sendScrollEvent(pages < 0 ? wxEVT_SCROLL_PAGEUP : wxEVT_SCROLL_PAGEDOWN);
}

void ScrollBar::scrollLines(int lines)
{
    SetThumbPosition(static_cast<int>(std::clamp<int64_t>(int64_t{GetThumbPosition()} + lines, INT32_MIN, INT32_MAX)));
    sendScrollEvent(lines < 0 ? wxEVT_SCROLL_LINEUP : wxEVT_SCROLL_LINEDOWN);
}

bool ScrollBar::trackThumb(int position)
{
    // Sends a track event only when the position really changed. The final changed event is left
    // to endPress.
    if (!skin_ || !setSkinPosition(position))
        return false;
    sendScrollEvent(wxEVT_SCROLL_THUMBTRACK);
    return true;
}

bool ScrollBar::setSkinPosition(int position)
{
    if (!skin_)
        return false;
    // With a range smaller than the thumb the highest position could be negative; the inner max
    // then pins the bar to 0.
    position = std::clamp(position, 0, std::max(0, maxThumbPosition()));
    if (position == skin_->pos)
        return false;
    skin_->pos = position;
    repaint();
    return true;
}

void ScrollBar::refreshSkin()
{
    if (!skin_)
        return;
    skin_->min = 0;
    skin_->max = range_;
    skin_->page = pageSize_;
    // Derived from the press state on each refresh, so it should not be set elsewhere.
    skin_->dragging = skin_->pressedOnThumb && skin_->tracking;
    const wxSize client = GetClientSize();
    skin_->rect = wxRect(0, 0, client.x, client.y);
}

void ScrollBar::repaint()
{
    if (destroyPending_ || !IsShown())
        return;
    // Update paints at once rather than when the program is next idle, so the thumb keeps up with
    // a drag while handlers are busy.
    Refresh();
    Update();
}

void ScrollBar::onPaint(wxPaintEvent&)
{
    // One buffer per direction for every bar of the program.
    static wxBitmap* const buffers[2] = {new wxBitmap, new wxBitmap};
    refreshSkin();
    // The paint handlers run one at a time on the GUI thread, so bars can share the buffers. They
    // are never deleted, so no bitmap is destroyed after GTK at program exit.
    BufferedPaintDC dc(*buffers[skin_->vertical() ? 1 : 0], this);
    const ScrollBarPalette& palette = *palette_;
    dc.SetBackground(wxBrush(palette.background));
    dc.Clear();
    skin_->paint(dc, ScreenToClient(wxGetMousePosition()), palette, dpiPercent(this));
}

// Ends a press or drag and needs a skin. The press state is cleared before any event goes out, so
// that a handler finds the bar at rest.
void ScrollBar::endPress(bool sendEvents)
{
    skin_->stopRepeat();
    skin_->dragPixel = -1;
    skin_->tracking = false;
    if (HasCapture())
        ReleaseMouse();
    const bool onThumb = std::exchange(skin_->pressedOnThumb, false);
    refreshSkin();
    if (sendEvents && onThumb) {
        // A handler of the release event may destroy the bar, so it is tested before the changed
        // event is sent.
        const wxWeakRef<ScrollBar> alive(this);
        sendScrollEvent(wxEVT_SCROLL_THUMBRELEASE);
        if (alive)
            sendChanged();
    }
}

void ScrollBar::onMouse(wxMouseEvent& event)
{
    // Holds the count above zero for the whole method: a handler that calls Destroy only queues
    // it, and the lines after the hand-out may still use the members.
    const EventScope scope(eventDepth_);
    const wxEventType type = event.GetEventType();
    const wxPoint point = event.GetPosition();
    refreshSkin();
    // GTK sends a press before the double click: that press already stepped.
    const bool pressed = type == wxEVT_LEFT_DOWN ||
                         (type == wxEVT_LEFT_DCLICK && !skin_->repeatTimer && !skin_->tracking);
    if (pressed) {
        // With the capture, moves and the release still arrive when the pointer has left the bar.
        if (!HasCapture())
            CaptureMouse();
        skin_->setHeldPoint(point);
        if (skin_->isDrawn() && skin_->thumb().Contains(skin_->project(point))) {
            skin_->pressedOnThumb = true;
            skin_->tracking = true;
            // A drag is measured from where it began, not from the last move, so rounding does not
            // add up: pressed at 40 with the pointer now at 55, the skin is told 15.
            skin_->anchor = skin_->along(point);
            skin_->startPos = skin_->pos;
            skin_->dragPixel = skin_->positionToPixel(skin_->pos);
            refreshSkin();
        } else {
            skin_->pressedOnThumb = false;
            skin_->handleClick(*this, point);
        }
    } else if (type == wxEVT_LEFT_UP) {
        endPress(true);
    } else if (type == wxEVT_MOTION) {
        skin_->setHeldPoint(point);
        if (skin_->tracking)
            skin_->handleDrag(*this, skin_->along(point) - skin_->anchor);
    } else {
        // Painting takes the pointer's place into account, so entering and leaving both need a new
        // picture.
        if (type == wxEVT_LEAVE_WINDOW || type == wxEVT_ENTER_WINDOW)
            repaint();
        event.Skip();
        return;
    }
    repaint();
}

void ScrollBar::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // An interrupted drag sends no release event; the bar keeps the position it had reached.
    // wxWidgets expects a window that captures the mouse to handle this event.
    endPress(false);
    repaint();
}

} // namespace zarn::gui::wx
