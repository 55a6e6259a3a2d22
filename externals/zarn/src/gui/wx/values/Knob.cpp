/*
 * Turns vertical mouse drags into a position between 0 and 1 and announces it as a value mapped
 * through offset and span. Drawing is left to a renderer attached to the canvas; changes here just
 * invalidate it. During a drag the pointer is hidden, captured and returned to its anchor after
 * each step, so the screen edge does not limit the travel. Slots may destroy the knob, hence the
 * guards around signals.
 */
#include "zarn/gui/wx/values/Knob.h"

#include <algorithm>
#include <cmath>

#include "zarn/gui/wx/values/HiddenCursor.h"
#include "zarn/gui/wx/values/SimpleKnobRenderer.h"

namespace zarn::gui::wx {

Knob::Knob(wxWindow* parent, gfx::KnobRendererPtr renderer) : renderer_(std::move(renderer))
{
    wxControl::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator,
                      "control");
    SetCursor(wxCursor(wxCURSOR_HAND));
    if (!renderer_)
        renderer_ = gfx::KnobRendererPtr(new gfx::SimpleKnobRenderer);
    SetMinSize(wxSize(16, 16));
    InheritAttributes();

    for (const wxEventType type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
          wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK,
          wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
          wxEVT_MOUSEWHEEL, wxEVT_MAGNIFY})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &Knob::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &Knob::onCaptureLost, this);

    renderer_->attach(canvas_, *this);
}

Knob::~Knob()
{
    endDrag();
}

void Knob::setPosition(double position)
{
    // NaN is let through unclamped. It compares unequal even to itself, so setting it again
    // repaints and announces again.
    if (!std::isnan(position))
        position = std::clamp(position, 0.0, 1.0);
    if (position == position_)
        return;
    position_ = position;
    canvas_.invalidateAll();
    if (changeBlock_ == 0)
        valueChanged.emit(value());
}

// Zero is ignored as well, because setBuddyValue divides by the span.
void Knob::setSpan(double span) noexcept
{
    // NaN would turn every later position into NaN.
    if (span != 0.0 && !std::isnan(span))
        span_ = span;
}

// Blocks nest: the count is returned, and a surplus unblock leaves it at 0.
int Knob::blockChanges(bool on) noexcept
{
    if (on)
        ++changeBlock_;
    else if (changeBlock_ > 0)
        --changeBlock_;
    return changeBlock_;
}

void Knob::refresh()
{
    canvas_.invalidateAll();
}

void Knob::setBuddyValue(double value)
{
    // One announcement, also when the value stays: the buddy asked for it.
    ++changeBlock_;
    // With offset 10 and span 40, a value of 30 becomes position 0.5.
    setPosition((value - offset_) / span_);
    --changeBlock_;
    GuardedPtr<Knob> self(this);
    Update();
    if (self)
        valueChanged.emit(this->value());
}

void Knob::repaint()
{
    canvas_.invalidateAll();
}

void Knob::onMouse(wxMouseEvent& event)
{
    if (event.RightDown() || event.RightUp()) {
        // Context menus go to whoever handles the right button.
        event.Skip();
        return;
    }
    GuardedPtr<Knob> self(this);
    if (event.ButtonDClick()) {
        doubleClicked.emit(event.GetButton());
        if (!self)
            return;
    }
    fine_ = event.ControlDown();
    const wxEventType type = event.GetEventType();
    if (event.ButtonDown()) {
        if (!dragging_) {
            anchor_ = event.GetPosition();
            dragging_ = true;
            dragStarted.emit();
            if (!self)
                return;
            SetCursor(hiddenCursor());
            if (!HasCapture())
                CaptureMouse();
        }
        repaint();
    } else if (event.ButtonUp()) {
        if (dragging_) {
            endDrag();
            if (!self)
                return;
        }
        repaint();
    } else if (type == wxEVT_MOTION && dragging_) {
        const int dy = event.GetY() - anchor_.y;
        // WarpPointer below can itself cause a motion event; it lands on the anchor and is dropped
        // here.
        if (dy == 0)
            return;
        // Moving up raises the position. At 200 pixels per range, dy = -20 takes 0.5 to 0.6, or to
        // 0.51 with Control held.
        double delta = double(dy) / pixelsPerRange_;
        if (fine_)
            delta /= 10.0;
        WarpPointer(anchor_.x, anchor_.y);
        // A knob left at NaN turns from 0 rather than staying NaN.
        const double from = std::isnan(position_) ? 0.0 : position_;
        const double p = std::clamp(from - delta, 0.0, 1.0);
        if (p != position_) {
            setPosition(p);
            if (!self)
                return;
            Update();
        }
        return;
    } else if (!hover_) {
        hover_ = true;
        repaint();
    }
    if (type == wxEVT_LEAVE_WINDOW) {
        hover_ = false;
        repaint();
    }
}

void Knob::onCaptureLost(wxMouseCaptureLostEvent&)
{
    endDrag();
}

void Knob::endDrag()
{
    if (!dragging_)
        return;
    // Cleared first, so a further call, for instance from a lost capture, returns at once.
    dragging_ = false;
    SetCursor(wxCursor(wxCURSOR_HAND));
    // The pointer is about to come back over the knob.
    hover_ = true;
    repaint();
    WarpPointer(anchor_.x, anchor_.y);
    if (HasCapture())
        ReleaseMouse();
    // Emitted last, when the drag state is settled, because a slot may destroy the knob.
    dragFinished.emit();
}

} // namespace zarn::gui::wx
