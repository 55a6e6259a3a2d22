// The process-wide drag engine and its drop events.

#include "zarn/gui/wx/drag/DragEventHandler.h"

#include <chrono>
#include <cstdlib>

#include <wx/app.h>
#include <wx/module.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

// IDragHandler and IDragSource defaults ---------------------------------------

void IDragHandler::dragStarted(const wxPoint&) {}
void IDragHandler::dragMoved(const wxPoint&) {}
// False means that nothing was taken, which endDrag() reports on as a failed drag.
bool IDragHandler::drop(bool, const wxPoint&) { return false; }
void IDragHandler::dragFinished(bool, const wxPoint&) {}
// False makes the drag wait for both the start delay and the minimum distance in checkDragStart().
bool IDragHandler::startsImmediately(const wxPoint&) { return false; }
void IDragHandler::clicked(const wxPoint&) {}

void IDragSource::sourceFinished(bool) {}
wxDataObject* IDragSource::dataObject() { return nullptr; }

// The engine -----------------------------------------------------------------

namespace {

DragEventHandler* theInstance = nullptr;

// Through the window's own handler chain; the answer, wxDragNone when none.
wxDragResult sendDragEvent(wxWindow* window, wxEventType type, const wxPoint& point)
{
    DragDropEvent event(type, point);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    return event.result();
}

double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int dragDistance(wxSystemMetric metric, wxWindow* window)
{
    // The toolkit answers -1 for a metric it does not know. That becomes 1 here and is then raised
    // to the minimum distance.
    return std::max(std::abs(wxSystemSettings::GetMetric(metric, window)), DragEventHandler::kMinDragDistance);
}

// The engine holds a timer and may sit on a window: it goes with the toolkit,
// not with the static objects after it.
class DragEventHandlerModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override { DragEventHandler::destroyInstance(); }

private:
    wxDECLARE_DYNAMIC_CLASS(DragEventHandlerModule);
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(DragEventHandlerModule, wxModule);

// Created on first use. A call after destroyInstance() would make a new engine.
DragEventHandler& DragEventHandler::instance()
{
    if (theInstance == nullptr)
        theInstance = new DragEventHandler;
    return *theInstance;
}

void DragEventHandler::destroyInstance()
{
    if (theInstance == nullptr)
        return;
    // Ends a running drag without calling its handler or source, as their owners may be half torn
    // down when the toolkit exits.
    theInstance->endQuietly(false);
    delete theInstance;
    theInstance = nullptr;
}

DragEventHandler::DragEventHandler() : timer_(this), clock_(steadyMs)
{
    // The engine binds to itself: once pushed onto a window it sees that window's events first,
    // and these bindings answer them.
    Bind(wxEVT_MOTION, &DragEventHandler::onMotion, this);
    for (const auto* type : {&wxEVT_LEFT_UP, &wxEVT_MIDDLE_UP, &wxEVT_RIGHT_UP, &wxEVT_AUX1_UP, &wxEVT_AUX2_UP})
        Bind(*type, &DragEventHandler::onButtonUp, this);
    Bind(wxEVT_KEY_DOWN, &DragEventHandler::onKeyDown, this);
    Bind(wxEVT_CHAR_HOOK, &DragEventHandler::onCharHook, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &DragEventHandler::onCaptureLost, this);
    Bind(wxEVT_TIMER, &DragEventHandler::onTimer, this);
    Bind(wxEVT_DESTROY, &DragEventHandler::onDestroy, this);
}

// A window must not keep a destroyed handler in its chain.
DragEventHandler::~DragEventHandler() { detachFromWindow(); }

void DragEventHandler::setClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(steadyMs); }

// handler_ is a raw pointer and stays set when its owner dies, while the mark empties. So handler_
// tells whether a drag is running and this tells whether it may still be called; source() works
// the same way.
IDragHandler* DragEventHandler::liveHandler() const noexcept { return handlerMark_ ? handler_ : nullptr; }

IDragSource* DragEventHandler::source() const noexcept { return sourceMark_ ? source_ : nullptr; }

// True from startDrag() on, even before the pointer has moved far enough for the drag to begin.
bool DragEventHandler::isDragging(const IDragHandler* handler) const noexcept
{
    return handler != nullptr && liveHandler() == handler;
}

wxWindow* DragEventHandler::mouseWindow()
{
    // A window that is not on screen can neither take the mouse nor send its
    // events: past a hidden top window (one being closed, say) the first shown one.
    const auto usable = [](wxWindow* w) { return w != nullptr && !w->IsBeingDeleted() && w->IsShownOnScreen(); };
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (usable(top))
        return top;
    for (wxWindow* w : wxTopLevelWindows)
        if (usable(w))
            return w;
    return nullptr;
}

wxWindow* DragEventHandler::windowAt(const wxPoint& screenPoint) { return wxFindWindowAtPoint(screenPoint); }

namespace {

// The key goes to the focused window, which the drag does not push itself
// onto: Escape is caught on its way there.
class EscapeWatch : public wxEventFilter {
public:
    explicit EscapeWatch(DragEventHandler& engine) : engine_(engine) { wxEvtHandler::AddFilter(this); }
    ~EscapeWatch() override { wxEvtHandler::RemoveFilter(this); }
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    // Sees events before any window does. Returning Event_Processed keeps the Escape that cancels
    // a drag from also closing a dialog, for example.
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        // The type is tested first, since only these events may be cast to wxKeyEvent.
        if ((type != wxEVT_KEY_DOWN && type != wxEVT_CHAR_HOOK) || !engine_.isActive() ||
            static_cast<wxKeyEvent&>(event).GetKeyCode() != WXK_ESCAPE)
            return Event_Skip;
        engine_.endDrag(true);
        return Event_Processed;
    }

private:
    DragEventHandler& engine_;
};

} // namespace

// Arms a drag but does not begin it: the engine captures the mouse on a top-level window, and
// checkDragStart() decides later. The call does nothing while a drag is running or ending, without
// a handler or without a usable window.
void DragEventHandler::startDrag(IDragHandler* handler, int button, const wxPoint& screenPoint, IDragSource* source)
{
    if (handler_ != nullptr || handler == nullptr || ending_)
        return;
    wxWindow* window = mouseWindow();
    if (window == nullptr)
        return;
    // Pushing the same handler twice would tangle the window's chain. The check comes before any
    // state changes, so the exception leaves the engine idle.
    for (wxEvtHandler* h = window->GetEventHandler(); h != nullptr && h != window; h = h->GetNextHandler())
        if (h == this)
            throw Exception(String(u"Drag event handler already registered with window"));

    // The serial changes whenever a drag starts or ends. Code that calls out to handlers or
    // targets compares it afterwards to learn whether its drag is still the current one.
    ++serial_;
    clearDrag();
    handler_ = handler;
    handlerMark_ = &handler->dragLifeMark();
    source_ = source;
    if (source != nullptr)
        sourceMark_ = &source->dragLifeMark();
    button_ = button;
    captureWindow_ = window;
    origin_ = screenPoint;
    point_ = screenPoint;
    window->PushEventHandler(this);
    if (!window->HasCapture())
        window->CaptureMouse();
    // Kept from the first drag on: it answers only while one runs.
    if (!escapeWatch_)
        escapeWatch_ = std::make_unique<EscapeWatch>(*this);
    startMs_ = clock_();
    // A drag that may start at once needs no timer, as its first motion event begins it.
    if (!handler->startsImmediately(screenPoint))
        timer_.Start(kTimerPeriodMs);
}

// Turns an armed drag into a running one, at most once. Unless the handler wants an immediate
// start, the delay must have passed and the pointer must have moved far enough on at least one
// axis: with a distance of 4, a move of (5, 0) starts it and (3, 3) does not.
void DragEventHandler::checkDragStart(const wxPoint& point)
{
    IDragHandler* handler = liveHandler();
    if (handler == nullptr || started_)
        return;
    const unsigned serial = serial_;
    if (!handler->startsImmediately(point)) {
        if (serial != serial_ || clock_() - startMs_ < kStartDelayMs)
            return;
        wxWindow* window = captureWindow_.get();
        if (std::abs(point.x - origin_.x) < dragDistance(wxSYS_DRAG_X, window) &&
            std::abs(point.y - origin_.y) < dragDistance(wxSYS_DRAG_Y, window))
            return;
    }
    // startsImmediately() is foreign code and may have ended the drag or destroyed its owner.
    if (serial != serial_ || liveHandler() != handler)
        return;
    // Set before the calls below, so that a nested check returns at once.
    started_ = true;
    // The window under the pointer gets its enter event before the handler hears of the start.
    setDropTarget(windowAt(point));
    if (serial == serial_ && liveHandler() == handler)
        handler->dragStarted(point);
}

void DragEventHandler::setDropTarget(wxWindow* window)
{
    if (window == target_.get())
        return;
    wxWindow* old = target_.get();
    // Stored before the events go out, so that a nested call compares with the new target.
    target_ = window;
    // A target that dies meanwhile is simply forgotten: the weak reference empties.
    if (old != nullptr)
        sendTo(old, EVT_DRAG_LEAVE);
    // The leave handler may have destroyed the new window or changed the target again; the enter
    // event is sent only if neither happened.
    if (window != nullptr && window == target_.get())
        sendTo(window, EVT_DRAG_ENTER);
}

void DragEventHandler::sendTo(wxWindow* window, wxEventType type) { sendDragEvent(window, type, point_); }

// Releases the mouse and takes the engine off the window. The reference is then emptied, which
// makes a second call harmless.
void DragEventHandler::detachFromWindow()
{
    timer_.Stop();
    if (wxWindow* window = captureWindow_.get()) {
        if (window->HasCapture())
            window->ReleaseMouse();
        window->RemoveEventHandler(this);
    }
    captureWindow_ = nullptr;
}

// Forgets the handler, the source and the progress of the drag. The capture window and the target
// are left alone, so callers deal with those themselves.
void DragEventHandler::clearDrag()
{
    handler_ = nullptr;
    handlerMark_ = nullptr;
    source_ = nullptr;
    sourceMark_ = nullptr;
    started_ = false;
    moved_ = false;
    button_ = 0;
    mouseEvent_ = nullptr;
}

// Ends a drag whose handler is not to be called, mostly because it has died. The target still gets
// its leave event, and the source, if asked for, is told of a failure.
void DragEventHandler::endQuietly(bool tellSource)
{
    if (handler_ == nullptr)
        return;
    detachFromWindow();
    // Fetched before clearDrag() empties the mark that source() tests.
    IDragSource* source = tellSource ? this->source() : nullptr;
    clearDrag();
    ++serial_;
    setDropTarget(nullptr);
    if (source != nullptr)
        source->sourceFinished(true);
}

// The regular end, by release, Escape or lost capture. A running drag gets drop(), an armed one
// that was not cancelled gets clicked(); then the target is left, the source is told and the
// handler comes last. A call from within those first steps is turned away by ending_.
void DragEventHandler::endDrag(bool cancelled)
{
    timer_.Stop();
    if (handler_ == nullptr || ending_)
        return;
    if (captureWindow_.get() == nullptr) {
        // The top window died under the drag: nobody is called any more.
        clearDrag();
        ++serial_;
        target_ = nullptr;
        return;
    }
    if (liveHandler() == nullptr) {
        endQuietly(true);
        return;
    }
    // Mouse and event chain are given back before any foreign code runs.
    detachFromWindow();
    IDragHandler* const handler = handler_;
    // Copies of the marks outlive clearDrag() and show whether either owner died during the calls.
    const GuardedPtr<const GuardedObject> handlerMark = handlerMark_;
    IDragSource* const source = source_;
    const GuardedPtr<const GuardedObject> sourceMark = sourceMark_;
    const wxPoint point = point_;
    // Stays true for a click or a drag cancelled before it began; only a successful drop() clears
    // it.
    bool failed = true;
    ending_ = true;
    try {
        if (started_) {
            started_ = false;
            failed = !handler->drop(cancelled, point);
        } else if (!cancelled) {
            handler->clicked(point);
        }
        setDropTarget(nullptr);
    } catch (...) {
        // A throwing owner must not leave the engine stuck in its end.
        clearDrag();
        ++serial_;
        target_ = nullptr;
        ending_ = false;
        throw;
    }
    // Forgotten before the last calls, so that they may start the next drag.
    clearDrag();
    ++serial_;
    ending_ = false;
    if (sourceMark)
        source->sourceFinished(failed);
    // Tested only now, because sourceFinished() may have destroyed the handler.
    if (handlerMark)
        handler->dragFinished(failed, point);
}

// Event handlers ---------------------------------------------------------------

void DragEventHandler::onMotion(wxMouseEvent& event)
{
    event.Skip();
    if (handler_ == nullptr)
        return;
    if (liveHandler() == nullptr) {
        endQuietly(true);
        return;
    }
    wxWindow* window = captureWindow_.get();
    if (window == nullptr || wxWindow::GetCapture() != window) {
        endDrag(false);
        return;
    }
    const unsigned serial = serial_;
    mouseEvent_ = &event;
    // Kept in screen coordinates, since the window under the pointer is usually not the one that
    // holds the capture.
    point_ = window->ClientToScreen(event.GetPosition());
    if (started_)
        moveTo(point_);
    else
        checkDragStart(point_);
    // The pointer is valid only during this call. If the serial has changed, the field may belong
    // to another drag and is left alone.
    if (serial == serial_)
        mouseEvent_ = nullptr;
}

// Needs a live handler, which both callers check beforehand.
void DragEventHandler::moveTo(const wxPoint& point)
{
    const unsigned serial = serial_;
    point_ = point;
    moved_ = true;
    liveHandler()->dragMoved(point_);
    // dragMoved() may have ended the drag or destroyed its owner, in which case no target is set.
    if (serial == serial_ && liveHandler() != nullptr)
        setDropTarget(windowAt(point_));
}

void DragEventHandler::onButtonUp(wxMouseEvent& event)
{
    event.Skip();
    // A drag started with button 0 ends on the release of any button; otherwise other buttons are
    // ignored.
    if (handler_ == nullptr || (button_ != 0 && event.GetButton() != button_))
        return;
    const unsigned serial = serial_;
    mouseEvent_ = &event;
    // The toolkit may fold the last motion into the release: the drop goes
    // where the button went up, not where the pointer was last reported.
    if (wxWindow* window = captureWindow_.get(); started_ && liveHandler() != nullptr && window != nullptr) {
        const wxPoint released = window->ClientToScreen(event.GetPosition());
        if (released != point_)
            moveTo(released);
    }
    // If moveTo() led to the end of this drag and the start of another, the release must not end
    // the new one.
    if (serial == serial_)
        endDrag(false);
    mouseEvent_ = nullptr;
}

void DragEventHandler::onKeyDown(wxKeyEvent& event)
{
    // Other keys, and Escape without a drag, go on to the window. An Escape that cancels is not
    // skipped and stops here.
    if (handler_ == nullptr || event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    endDrag(true);
}

void DragEventHandler::onCharHook(wxKeyEvent& event) { onKeyDown(event); }

void DragEventHandler::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is gone already: nothing to release.
    endDrag(true);
}

void DragEventHandler::onTimer(wxTimerEvent&) { timerTick(); }

void DragEventHandler::timerTick()
{
    if (handler_ == nullptr) {
        timer_.Stop();
        return;
    }
    if (liveHandler() == nullptr) {
        endQuietly(true);
        return;
    }
    // Checks until the delay is over, then stops the timer after a single attempt. If the pointer
    // has not moved far enough by then, later motion events start the drag.
    if (clock_() - startMs_ <= kStartDelayMs)
        return;
    timer_.Stop();
    if (!started_) {
        // No motion event need have come yet, so the pointer is asked for directly.
        point_ = wxGetMousePosition();
        checkDragStart(point_);
    }
}

void DragEventHandler::onDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    wxWindow* window = captureWindow_.get();
    // Destroy events also climb up from child windows, so only the capture window's own counts.
    if (window == nullptr || event.GetEventObject() != window)
        return;
    // The window must not die with the engine pushed on it or holding the mouse.
    detachFromWindow();
    // Neither handler nor source is called here; the drag is simply forgotten.
    clearDrag();
    ++serial_;
    target_ = nullptr;
}

// Free functions -------------------------------------------------------------

void startDrag(IDragHandler* handler, int button, const wxPoint& screenPoint, IDragSource* source)
{
    DragEventHandler::instance().startDrag(handler, button, screenPoint, source);
}

void endDrag(bool cancelled) { DragEventHandler::instance().endDrag(cancelled); }

// Only asks: the window under the screen point answers with the effect it would allow, and nothing
// is dropped.
wxDragResult queryDropAt(const wxPoint& point, const wxPoint& screenPoint)
{
    wxWindow* window = DragEventHandler::windowAt(screenPoint);
    return window != nullptr ? sendDragEvent(window, EVT_DRAG_QUERY, point) : wxDragNone;
}

wxDragResult dropAt(const wxPoint& point, wxWindow* window)
{
    return window != nullptr ? sendDragEvent(window, EVT_DRAG_DROP, point) : wxDragNone;
}

} // namespace zarn::gui::wx
