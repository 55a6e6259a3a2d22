#include "zarn/gui/wx/values/DragValueController.h"

#include <cmath>

#include "zarn/gui/wx/values/HiddenCursor.h"

namespace zarn::gui::wx {

namespace {

Signal0& dragValueStartedSignal()
{
    static Signal0 signal;
    return signal;
}

Signal0& dragValueFinishedSignal()
{
    static Signal0 signal;
    return signal;
}

} // namespace

const Signal0& DragValueController::dragStarted()
{
    return dragValueStartedSignal();
}

const Signal0& DragValueController::dragFinished()
{
    return dragValueFinishedSignal();
}

DragValueController* DragValueController::attach(wxWindow* handle, wxWindow* editor)
{
    auto* buddy = dynamic_cast<Buddyable*>(editor);
    if (handle == nullptr || buddy == nullptr)
        return nullptr;
    auto* controller = new DragValueController(handle);
    controller->setTarget(editor, buddy);
    return controller;
}

DragValueController::DragValueController(wxWindow* handle) : handle_(handle)
{
    // The controller rides as user data on this binding, so the handle deletes it.
    handle_->Bind(wxEVT_MOUSE_CAPTURE_LOST, &DragValueController::onCaptureLost, this, wxID_ANY, wxID_ANY,
                  this);
    handle_->Bind(wxEVT_LEFT_DOWN, &DragValueController::onMouse, this);
    // A press soon after a release comes as a double click alone.
    handle_->Bind(wxEVT_LEFT_DCLICK, &DragValueController::onMouse, this);
    handle_->Bind(wxEVT_LEFT_UP, &DragValueController::onMouse, this);
    handle_->Bind(wxEVT_MOTION, &DragValueController::onMouse, this);
    handle_->Bind(wxEVT_DESTROY, &DragValueController::onHandleDestroyed, this);
    handle_->SetCursor(wxCursor(wxCURSOR_SIZENS));
}

DragValueController::~DragValueController()
{
    endDrag();
    target_.Release();
}

bool DragValueController::setTarget(wxWindow* window, Buddyable* buddy)
{
    buddy_ = buddy;
    if (buddy == nullptr) {
        target_.Release();
        return false;
    }
    target_ = window;
    return true;
}

double DragValueController::scaledDelta(int dy, double step, bool shift, bool control) noexcept
{
    double delta = dy * step;
    if (shift && control)
        delta *= 100.0;
    else if (shift)
        delta *= 10.0;
    else if (control)
        delta *= 0.1;
    return delta;
}

void DragValueController::onMouse(wxMouseEvent& event)
{
    if (handle_ == nullptr)
        return;
    const bool alive = target_.get() != nullptr && target_->IsEnabled();
    if ((event.LeftDown() || event.LeftDClick()) && !dragging_) {
        anchor_ = event.GetPosition();
        if (!alive)
            return;
        dragging_ = true;
        dragValueStartedSignal().emit();
        handle_->SetCursor(hiddenCursor());
        if (!handle_->HasCapture())
            handle_->CaptureMouse();
        return;
    }
    if (!dragging_)
        return;
    // The release ends a drag even when the editor went meanwhile: the
    // hidden pointer and the capture must not outlive it.
    if (event.LeftUp()) {
        endDrag();
        return;
    }
    if (!alive || event.GetEventType() != wxEVT_MOTION)
        return;
    const int dy = event.GetY() - anchor_.y;
    if (dy == 0)
        return;
    const Buddyable::Range range = buddy_->rangeProvider ? buddy_->rangeProvider() : buddy_->buddyRange();
    const double delta = scaledDelta(dy, range.step, event.ShiftDown(), event.ControlDown());
    double current = buddy_->buddyValue();
    if (std::isnan(current))
        current = 0.0;
    handle_->WarpPointer(anchor_.x, anchor_.y);
    // Up raises the value.
    const double candidate = current - delta;
    const double result = candidate > range.maximum ? range.maximum : std::fmax(range.minimum, candidate);
    if ((result != current || std::isnan(result)) && target_.get() != nullptr)
        buddy_->setBuddyValue(result);
}

void DragValueController::onCaptureLost(wxMouseCaptureLostEvent&)
{
    endDrag();
}

void DragValueController::onHandleDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != handle_)
        return;
    // Ended while the handle is still a whole window; the controller itself
    // goes later with the handle's bindings.
    endDrag();
    handle_ = nullptr;
}

void DragValueController::endDrag()
{
    if (!dragging_ || handle_ == nullptr)
        return;
    dragging_ = false;
    handle_->SetCursor(wxCursor(wxCURSOR_SIZENS));
    handle_->WarpPointer(anchor_.x, anchor_.y);
    if (handle_->HasCapture())
        handle_->ReleaseMouse();
    dragValueFinishedSignal().emit();
}

} // namespace zarn::gui::wx
