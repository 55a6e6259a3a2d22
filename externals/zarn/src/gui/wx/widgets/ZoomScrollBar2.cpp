/*
 * Draws a horizontal scroll bar whose thumb scrolls when dragged and zooms when pulled by either
 * end. Its state is a position and a visible length within a total, from which pixels are worked
 * out for painting and hit testing. A left press goes through onMouse to beginDrag, which records
 * the state at that moment; dragMoved turns pointer travel into a new range, and applyDrag stores
 * and announces it. setRange changes the range from outside and emits the general signal only.
 */
#include "zarn/gui/wx/widgets/ZoomScrollBar2.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/EventTypeGroups.h"
#include "zarn/gui/wx/widgets/DragEventHandler.h"

namespace zarn::gui::wx {

std::shared_ptr<RangeSignal> makeRangeSignal() { return std::make_shared<RangeSignal>(); }

void emitRange(RangeSignal& signal, int64_t a, int64_t b, int64_t c) { signal.emit(a, b, c); }

ZoomScrollBar2::ZoomScrollBar2(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE),
      colours_{wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE),
               wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT),
               wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW),
               wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT),
               wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW),
               wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)},
      rangeChanged_(makeRangeSignal()),
      leadingDragged_(makeRangeSignal()),
      thumbDragged_(makeRangeSignal()),
      trailingDragged_(makeRangeSignal()),
      trackClicked_(std::make_shared<PointSignal>()),
      contextClicked_(std::make_shared<PointSignal>())
{
    // wxAutoBufferedPaintDC in onPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &ZoomScrollBar2::onSize, this);
    Bind(wxEVT_PAINT, &ZoomScrollBar2::onPaint, this);
    bindAllMouseEvents(*this, &ZoomScrollBar2::onMouse, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ZoomScrollBar2::onEraseBackground, this);
}

ZoomScrollBar2::~ZoomScrollBar2() = default;

wxSize ZoomScrollBar2::DoGetBestClientSize() const { return FromDIP(wxSize(100, 14)); }

void ZoomScrollBar2::setRange(int64_t total, int64_t visible, int64_t position)
{
    // The order matters: each limit depends on the value fixed before it, so no clamp gets an
    // upper bound below its lower one. For example, setRange(0, 50, 10) becomes total 1, visible
    // 1, position 0.
    total = std::max<int64_t>(total, 1);
    visible = std::clamp<int64_t>(visible, 1, total);
    position = std::clamp<int64_t>(position, 0, total - visible);
    if (total == total_ && visible == visible_ && position == position_)
        return;
    total_ = total;
    visible_ = visible;
    position_ = position;
    emitRange(*rangeChanged_, position_, visible_, total_);
    Refresh(false);
}

int ZoomScrollBar2::handleWidth() const { return FromDIP(6); }

int ZoomScrollBar2::pixelFor(int64_t value) const
{
    const int width = GetClientSize().x;
    // Floating point keeps value times width from overflowing int64_t. Position 250 of 1000 on a
    // 200 pixel bar gives 50.
    return static_cast<int>(static_cast<long double>(value) * width / total_);
}

int64_t ZoomScrollBar2::valueForPixels(int pixels) const
{
    const int width = std::max(1, GetClientSize().x);
    const long double value = static_cast<long double>(pixels) * total_ / width;
    // Halves round away from zero, so equal travel left and right gives equal steps: with total
    // 1000 and width 400, 3 pixels are 7.5 and become 8, and -3 becomes -8.
    return static_cast<int64_t>(value < 0 ? value - 0.5L : value + 0.5L);
}

wxRect ZoomScrollBar2::thumbRect() const
{
    const int height = GetClientSize().y;
    int left = pixelFor(position_);
    int right = pixelFor(position_ + visible_);
    // Both handles and a little of the thumb stay grabbable at any zoom.
    const int least = 2 * handleWidth() + FromDIP(4);
    // A short thumb is widened around its centre. With least at 16, a thumb from 100 to 104
    // becomes 94 to 110. This affects painting and hit testing only, as drags work on the stored
    // range.
    if (right - left < least) {
        const int centre = (left + right) / 2;
        left = centre - least / 2;
        right = left + least;
    }
    return wxRect(left, 0, right - left, height);
}

ZoomScrollBar2::Part ZoomScrollBar2::hitTest(const wxPoint& point) const
{
    const wxRect thumb = thumbRect();
    if (!thumb.Contains(point))
        return Part::None;
    if (point.x < thumb.GetLeft() + handleWidth())
        return Part::LeadingHandle;
    // GetRight is the last pixel inside the rectangle. For a thumb at 0 of width 100 and handles
    // of 6, the trailing handle is 94 to 99, the same pixels that onPaint fills.
    if (point.x > thumb.GetRight() - handleWidth())
        return Part::TrailingHandle;
    return Part::Thumb;
}

bool ZoomScrollBar2::beginDrag(const wxPoint& point)
{
    const Part part = hitTest(point);
    if (part == Part::None)
        return false;
    // The start is in screen coordinates, so dragMoved must get its points in them too. Each move
    // is measured from this snapshot and not from the previous move, so rounding errors do not add
    // up.
    drag_ = Drag{part, ClientToScreen(point), position_, visible_};
    Refresh(false);
    startDrag(this, wxMOUSE_BTN_LEFT, drag_.start);
    return true;
}

bool ZoomScrollBar2::startsImmediately(const wxPoint&) { return true; }

void ZoomScrollBar2::dragMoved(const wxPoint& point)
{
    if (drag_.part == Part::None)
        return;
    const int64_t delta = valueForPixels(point.x - drag_.start.x);
    switch (drag_.part) {
    case Part::Thumb:
        applyDrag(std::clamp<int64_t>(drag_.position + delta, 0, total_ - visible_), visible_, *thumbDragged_);
        break;
    case Part::LeadingHandle: {
        const int64_t end = drag_.position + drag_.visible;
        // The end stays fixed while the start moves, and at least one unit stays visible. From
        // position 100 and visible 50, a delta of 70 gives position 149 and visible 1.
        const int64_t position = std::clamp<int64_t>(drag_.position + delta, 0, end - 1);
        applyDrag(position, end - position, *leadingDragged_);
        break;
    }
    case Part::TrailingHandle:
        applyDrag(position_, std::clamp<int64_t>(drag_.visible + delta, 1, total_ - position_), *trailingDragged_);
        break;
    case Part::None:
        break;
    }
}

bool ZoomScrollBar2::drop(bool, const wxPoint&) { return true; }

void ZoomScrollBar2::dragFinished(bool, const wxPoint&)
{
    // Clearing the part makes any later dragMoved return at once, and the repaint drops the active
    // colour.
    drag_ = Drag{};
    Refresh(false);
}

void ZoomScrollBar2::applyDrag(int64_t position, int64_t visible, RangeSignal& dragSignal)
{
    // A pointer moving on past a limit yields the same clamped range, so no signal is repeated.
    if (position == position_ && visible == visible_)
        return;
    position_ = position;
    visible_ = visible;
    // The bar may die in a slot: stop before touching it again.
    GuardedPtr<ZoomScrollBar2> self(this);
    emitRange(*rangeChanged_, position_, visible_, total_);
    if (!self)
        return;
    // The members are read again here, so if a slot of the first signal called setRange, this one
    // carries the newer values.
    emitRange(dragSignal, position_, visible_, total_);
    if (self)
        Refresh(false);
}

void ZoomScrollBar2::onMouse(wxMouseEvent& event)
{
    // A slot may destroy the bar; wxWidgets must then stop looking for
    // further handlers of a window that is gone.
    const GuardedPtr<ZoomScrollBar2> alive(this);
    const wxEventType type = event.GetEventType();
    const wxPoint point = event.GetPosition();
    if (type == wxEVT_LEFT_DOWN) {
        if (!beginDrag(point))
            trackClicked_->emit(point);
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

void ZoomScrollBar2::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours_.track));
    dc.DrawRectangle(0, 0, size.x, size.y);

    const wxRect thumb = thumbRect();
    dc.SetPen(wxPen(colours_.border));
    dc.SetBrush(wxBrush(drag_.part == Part::Thumb ? colours_.thumbActive : colours_.thumb));
    dc.DrawRectangle(thumb);
    const int handle = handleWidth();
    dc.SetBrush(wxBrush(drag_.part == Part::LeadingHandle ? colours_.thumbActive : colours_.handle));
    dc.DrawRectangle(thumb.GetLeft(), 0, handle, size.y);
    dc.SetBrush(wxBrush(drag_.part == Part::TrailingHandle ? colours_.thumbActive : colours_.handle));
    dc.DrawRectangle(thumb.GetRight() - handle + 1, 0, handle, size.y);
}

} // namespace zarn::gui::wx
