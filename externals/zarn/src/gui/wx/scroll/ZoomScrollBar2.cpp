/*
 * Draws and drives a scroll bar whose thumb can be moved and also stretched at either end, so that
 * one control sets both position and zoom. The state is three 64-bit numbers: position, visible
 * and total. Range and view setters and drags change them, emit rangeChanged and ask for a
 * repaint. A mouse press is tested against the same thumb rectangle that painting uses; it starts
 * a drag, or on the bare track a step that a timer repeats. Slots run inside these calls and may
 * destroy the bar, so code that continues after them checks a guarded pointer.
 */
#include "zarn/gui/wx/scroll/ZoomScrollBar2.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/Dpi.h"

#include "zarn/gui/wx/core/EventTypeGroups.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"

namespace zarn::gui::wx {

std::shared_ptr<RangeSignal> makeRangeSignal() { return std::make_shared<RangeSignal>(); }

void emitRange(RangeSignal& signal, int64_t a, int64_t b, int64_t c) { signal.emit(a, b, c); }

ZoomScrollBar2::ZoomScrollBar2(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxBORDER_NONE, wxASCII_STR("zarnpanel")),
      colours_(scrollBarPalette()),
      rangeChanged_(makeRangeSignal()),
      leadingDragged_(makeRangeSignal()),
      thumbDragged_(makeRangeSignal()),
      trailingDragged_(makeRangeSignal()),
      trackClicked_(std::make_shared<PointSignal>()),
      contextClicked_(std::make_shared<PointSignal>()),
      doubleClicked_(std::make_shared<PointSignal>()),
      thumbDoubleClicked_(std::make_shared<PointSignal>())
{
    // Part of the bar's length that thumbRect adds to the thumb and takes off its travel, so that
    // even a tiny visible share leaves a thumb large enough to grab.
    endPadding_ = scaleByDpi(this, 17);
    handleLength_ = scaleByDpi(this, 6);
    // wxAutoBufferedPaintDC needs this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(scaleSizeByDpi(this, wxSize(18, 16)));
    Bind(wxEVT_SIZE, &ZoomScrollBar2::onSize, this);
    Bind(wxEVT_PAINT, &ZoomScrollBar2::onPaint, this);
    bindAllMouseEvents(*this, &ZoomScrollBar2::onMouse, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ZoomScrollBar2::onEraseBackground, this);
}

ZoomScrollBar2::~ZoomScrollBar2()
{
    stopRepeat();
}

wxSize ZoomScrollBar2::DoGetBestClientSize() const
{
    return vertical() ? FromDIP(wxSize(14, 100)) : FromDIP(wxSize(100, 14));
}

void ZoomScrollBar2::setOrientation(int orientation)
{
    orientation_ = orientation == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL;
    SetMinSize(scaleSizeByDpi(this, vertical() ? wxSize(16, 18) : wxSize(18, 16)));
    Refresh(false);
}

void ZoomScrollBar2::setHandlesEnabled(bool on)
{
    handlesEnabled_ = on;
    Refresh(false);
}

void ZoomScrollBar2::setCrossInset(int pixels)
{
    crossInset_ = std::max(0, pixels);
    Refresh(false);
}

// A negative limit means no limit. New limits take effect with the next change of state; the
// current size stays as it is.
void ZoomScrollBar2::setSizeLimits(int64_t minSize, int64_t maxSize)
{
    minSize_ = minSize;
    maxSize_ = maxSize;
}

int64_t ZoomScrollBar2::applyLimits(int64_t size) const noexcept
{
    if (minSize_ >= 0)
        size = std::max(size, minSize_);
    // The maximum is applied last, so it wins where the two limits cross.
    if (maxSize_ >= 0)
        size = std::min(size, maxSize_);
    return size;
}

void ZoomScrollBar2::setRange(int64_t total, int64_t visible, int64_t position)
{
    // The order matters: total bounds visible, and both bound position. With total at least 1 and
    // visible at most total, no clamp gets a lower bound above its upper one. For example, total
    // 100, visible 250 and position 20 become 100, 100 and 0.
    total = std::max<int64_t>(total, 1);
    visible = std::clamp<int64_t>(visible, 1, total);
    position = std::clamp<int64_t>(position, 0, total - visible);
    setState(position, visible, total);
}

// setRange and setView both end here. The comparison comes after the limits, so a request that
// changes nothing neither repaints nor emits, and returns false. The fields are stored before the
// emit, so slots that read the bar see the new values.
bool ZoomScrollBar2::setState(int64_t position, int64_t size, int64_t range)
{
    size = applyLimits(size);
    if (range == total_ && size == visible_ && position == position_)
        return false;
    total_ = range;
    visible_ = size;
    position_ = position;
    Refresh(false);
    emitRange(*rangeChanged_, position_, visible_, total_);
    return true;
}

bool ZoomScrollBar2::setView(double zoomFraction, double positionFraction)
{
    return setView(zoomFraction, positionFraction, total_);
}

// The position fraction is a share of the free room, not of the range, so 1.0 means the far end at
// any zoom. With range 1000, zoom 0.25 and position 0.5, the size is 250, the room 750 and the
// position 375. A zoom of 0 still shows one unit, unless the limits change it.
bool ZoomScrollBar2::setView(double zoomFraction, double positionFraction, int64_t range)
{
    // NaN counts as 0.
    zoomFraction = zoomFraction > 0 ? std::min(zoomFraction, 1.0) : 0.0;
    positionFraction = positionFraction > 0 ? std::min(positionFraction, 1.0) : 0.0;
    int64_t size = static_cast<int64_t>(zoomFraction * static_cast<double>(range));
    if (size <= 0)
        size = 1;
    size = applyLimits(std::min(size, range));
    const int64_t room = std::max<int64_t>(0, range - size);
    const int64_t position =
        std::clamp<int64_t>(static_cast<int64_t>(static_cast<double>(room) * positionFraction), 0, room);
    return setState(position, size, range);
}

double ZoomScrollBar2::zoomFraction() const noexcept
{
    return total_ == 0 ? 1.0 : static_cast<double>(visible_) / static_cast<double>(total_);
}

double ZoomScrollBar2::positionFraction() const noexcept
{
    // When everything is visible there is no room to divide by, so the position reads as 0.
    return visible_ == total_ ? 0.0 : static_cast<double>(position_) / static_cast<double>(total_ - visible_);
}

int ZoomScrollBar2::length() const
{
    const wxSize client = GetClientSize();
    return vertical() ? client.y : client.x;
}

// Converts pixels to units by the free range over the bar's whole length: with total 1000, visible
// 250 and length 300, 12 pixels make 750 * 12 / 300 = 30 units. Division cuts toward zero, so a
// step worth less than one unit moves nothing.
void ZoomScrollBar2::step(int pixels)
{
    const int l = length();
    const int64_t units = l > 0 ? (total_ - visible_) * pixels / l : 0;
    setPosition(std::clamp<int64_t>(position_ + units, 0, std::max<int64_t>(0, total_ - visible_)));
}

wxRect ZoomScrollBar2::thumbRect() const
{
    const wxSize client = GetClientSize();
    const int l = length();
    // A bar shorter than its padding has no room to move the thumb in.
    const int64_t room = std::max(0, l - endPadding_);
    int64_t start = 0;
    // This extent stays when there is no range: the thumb then fills the bar.
    int64_t extent = l;
    if (total_ > 0) {
        // With length 217, padding 17, total 1000, visible 250 and position 500, the room is 200,
        // the start 100 and the extent 50 + 17 = 67. At the last position, 750, the start is 150,
        // and 150 + 67 meets the bar's end exactly.
        start = room * position_ / total_;
        extent = room * visible_ / total_ + endPadding_;
    }
    const auto from = static_cast<int>(start);
    // A minimum size above the total can make the extent larger than the bar, so it is capped
    // before it is narrowed to int.
    const auto span = static_cast<int>(std::min<int64_t>(extent, INT32_MAX / 2));
    if (vertical())
        return {crossInset_ + 1, from, std::max(0, client.x - 2 * crossInset_ - 2), span};
    return {from, crossInset_ + 1, span, std::max(0, client.y - 2 * crossInset_ - 2)};
}

ZoomScrollBar2::Part ZoomScrollBar2::hitTest(const wxPoint& point) const
{
    const wxRect thumb = thumbRect();
    if (!thumb.Contains(point))
        return Part::None;
    if (!handlesEnabled_)
        return Part::Thumb;
    // Measured from the thumb's start: with 6-pixel handles on a 67-pixel thumb, offsets 0 to 5
    // are the leading handle and 61 to 66 the trailing one.
    const int offset = along(point) - along(thumb.GetTopLeft());
    const int extent = vertical() ? thumb.height : thumb.width;
    if (offset < handleLength_)
        return Part::LeadingHandle;
    if (offset >= extent - handleLength_)
        return Part::TrailingHandle;
    return Part::Thumb;
}

bool ZoomScrollBar2::beginDrag(const wxPoint& point)
{
    const Part part = hitTest(point);
    if (part == Part::None)
        return false;
    // A snapshot of the press. dragMoved reckons from it and not from the move before, so rounding
    // does not add up along the way. The start is kept in screen coordinates, so the points given
    // to dragMoved must be too. It is filled before startDrag, because dragMoved does nothing
    // while the part is None.
    drag_ = Drag{part, ClientToScreen(point), position_, position_ + visible_, thumbRect()};
    Refresh(false);
    startDrag(this, wxMOUSE_BTN_LEFT, drag_.start);
    return true;
}

bool ZoomScrollBar2::startsImmediately(const wxPoint&) { return true; }

void ZoomScrollBar2::dragMoved(const wxPoint& point)
{
    if (drag_.part == Part::None)
        return;
    // T is zero or less on a bar shorter than its padding: nothing to move.
    const int64_t t = length() - endPadding_;
    if (t <= 0)
        return;
    const int64_t d = along(point) - along(drag_.start);
    switch (drag_.part) {
    case Part::Thumb:
        // This reverses the scaling in thumbRect: with total 1000 and 200 pixels of travel, 10
        // pixels move the view 50 units. Multiplying before dividing keeps the fraction that d / t
        // would lose.
        applyDrag(std::clamp<int64_t>(total_ * d / t + drag_.position, 0, std::max<int64_t>(0, total_ - visible_)),
                  visible_, *thumbDragged_);
        break;
    case Part::LeadingHandle: {
        // The old end stays put and the start moves, stopping one unit before it. From 500 to 750,
        // with the same scale and 10 pixels, the start becomes 550 and the size 200 before the
        // limits.
        const int64_t start = std::clamp<int64_t>(d * total_ / t + drag_.position, 0, std::max<int64_t>(0, drag_.end - 1));
        applyDrag(start, applyLimits(drag_.end - start), *leadingDragged_);
        break;
    }
    case Part::TrailingHandle: {
        // Here the start stays put and the end moves, at most to the total and at least one unit
        // past the start. From 500 to 750, 10 pixels give an end of 800 and a size of 300.
        const int64_t end = std::min(total_ * d / t + drag_.end, total_);
        applyDrag(position_, applyLimits(std::max(end, drag_.position + 1) - drag_.position), *trailingDragged_);
        break;
    }
    case Part::None:
        break;
    }
}

bool ZoomScrollBar2::drop(bool, const wxPoint&) { return true; }

void ZoomScrollBar2::dragFinished(bool, const wxPoint&)
{
    drag_ = Drag{};
    Refresh(false);
}

void ZoomScrollBar2::applyDrag(int64_t position, int64_t visible, RangeSignal& dragSignal)
{
    // Several mouse moves can round to the same value; those emit nothing.
    if (position == position_ && visible == visible_)
        return;
    position_ = position;
    visible_ = visible;
    // The bar may die in a slot: stop before touching it again.
    GuardedPtr<ZoomScrollBar2> self(this);
    emitRange(*rangeChanged_, position_, visible_, total_);
    if (!self)
        return;
    emitRange(dragSignal, position_, visible_, total_);
    if (self) {
        Refresh(false);
        // Paints the refresh at once, so the thumb keeps up with the pointer during the drag.
        Update();
    }
}

void ZoomScrollBar2::stopRepeat()
{
    repeatTimer_.reset();
}

void ZoomScrollBar2::pressTrack(const wxPoint& point)
{
    // The direction is settled at the press. The repeat goes on that way even after the thumb has
    // passed the pointer, until stopRepeat or the end of the range.
    stepPixels_ = along(point) < along(thumbRect().GetTopLeft()) ? -kStepPixels : kStepPixels;
    const GuardedPtr<ZoomScrollBar2> alive(this);
    step(stepPixels_);
    if (!alive)
        return;
    // The callback holds the guard, not a bare pointer, because a step may destroy the bar.
    // Storing the new timer drops the old one, so at most one repeat runs.
    repeatTimer_ = std::make_unique<ScrollTimer>([alive] {
        if (ZoomScrollBar2* bar = alive.get(); bar != nullptr)
            bar->step(bar->stepPixels_);
    });
    repeatTimer_->Start(kRepeatMs, wxTIMER_CONTINUOUS);
}

void ZoomScrollBar2::onMouse(wxMouseEvent& event)
{
    // A slot may destroy the bar; wxWidgets must then stop looking for
    // further handlers of a window that is gone.
    const GuardedPtr<ZoomScrollBar2> alive(this);
    const wxEventType type = event.GetEventType();
    const wxPoint point = event.GetPosition();
    if (type == wxEVT_MOTION) {
        const Part part = hitTest(point);
        // Motion events come in large numbers, so the bar repaints only when the pointer reaches
        // another part.
        if (part != hotPart_) {
            hotPart_ = part;
            Refresh(false);
        }
        switch (part) {
        case Part::Thumb:
            SetCursor(wxCursor(wxCURSOR_HAND));
            break;
        case Part::LeadingHandle:
        case Part::TrailingHandle:
            SetCursor(wxCursor(vertical() ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE));
            break;
        case Part::None:
            SetCursor(wxNullCursor);
            break;
        }
    } else if (type == wxEVT_LEFT_DOWN) {
        hotPart_ = hitTest(point);
        if (hotPart_ == Part::None) {
            pressTrack(point);
            if (alive)
                trackClicked_->emit(point);
        } else {
            beginDrag(point);
        }
    } else if (type == wxEVT_LEFT_DCLICK) {
        // Tested before the emit, because a slot may move the thumb away from under the point.
        const Part part = hitTest(point);
        doubleClicked_->emit(point);
        if (alive && part != Part::None)
            thumbDoubleClicked_->emit(point);
        // GTK sends a press before the double click: a track press it made runs already.
        if (alive && part == Part::None && !repeatTimer_)
            pressTrack(point);
    } else if (type == wxEVT_LEFT_UP) {
        stopRepeat();
    } else if (type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW) {
        // The track press does not capture the mouse, so a release outside the bar might not
        // arrive and the repeat would run on.
        if (type == wxEVT_LEAVE_WINDOW)
            stopRepeat();
        hovering_ = type == wxEVT_ENTER_WINDOW;
        Refresh(false);
    } else if (type == wxEVT_RIGHT_DOWN) {
        contextClicked_->emit(point);
    }
    // Every event goes on to default handling, whatever the bar did.
    event.Skip(alive.get() != nullptr);
}

void ZoomScrollBar2::onSize(wxSizeEvent& event)
{
    event.Skip();
    Refresh(false);
}

void ZoomScrollBar2::onEraseBackground(wxEraseEvent&)
{
    // The paint handler fills every pixel.
}

void ZoomScrollBar2::paint(wxDC& dc) const
{
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours_.background));
    dc.DrawRectangle(0, 0, size.x, size.y);

    const wxRect thumb = thumbRect();
    const int extent = vertical() ? thumb.height : thumb.width;
    // At most half the thumb, so on a very short one the handles meet without overlapping and the
    // middle shrinks to nothing.
    const int handle = std::min(handleLength_, extent / 2);
    const int across = scaleByDpi(this, 3);
    // A piece of the thumb from offset a, b long, shrunk across the bar.
    const auto piece = [&](int a, int b) {
        return vertical() ? wxRect(thumb.x + across, thumb.y + a, std::max(0, thumb.width - 2 * across), b)
                          : wxRect(thumb.x + a, thumb.y + across, b, std::max(0, thumb.height - 2 * across));
    };
    const bool dragging = DragEventHandler::instance().isDragging(this);
    // Only the part last found under the pointer is highlighted. Dragging is asked before
    // hovering, since the pointer may leave the bar during a drag.
    const auto colourOf = [&](Part part) -> const wxColour& {
        if (part != hotPart_)
            return colours_.thumb;
        if (dragging)
            return colours_.thumbDragging;
        return hovering_ ? colours_.thumbHover : colours_.thumb;
    };
    dc.SetBrush(wxBrush(colourOf(Part::Thumb)));
    dc.DrawRectangle(piece(handle, std::max(0, extent - 2 * handle)));
    dc.SetBrush(wxBrush(colourOf(Part::LeadingHandle)));
    dc.DrawRectangle(piece(0, handle));
    dc.SetBrush(wxBrush(colourOf(Part::TrailingHandle)));
    dc.DrawRectangle(piece(extent - handle, handle));
    if (handleLength_ > 2) {
        dc.SetPen(wxPen(colours_.background));
        // Lines in the background colour set the handles apart from the middle. DrawLine leaves
        // out its end point, hence the + 1 past the inclusive right and bottom edges.
        for (const int at : {handle, extent - handle - 1}) {
            if (vertical())
                dc.DrawLine(thumb.x, thumb.y + at, thumb.GetRight() + 1, thumb.y + at);
            else
                dc.DrawLine(thumb.x + at, thumb.y, thumb.x + at, thumb.GetBottom() + 1);
        }
    }
}

void ZoomScrollBar2::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paint(dc);
}

} // namespace zarn::gui::wx
