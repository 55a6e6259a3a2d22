#pragma once
// The one drag engine of the program. An owner calls startDrag on a button
// press; the engine takes the mouse on the application's top window, decides
// when the gesture becomes a drag (a short delay and the system drag
// distance, unless the owner starts at once), reports every move, tells the
// windows under the pointer that it came and went, and ends with the drop.
// Owner and source are watched: one that dies during the drag ends it
// without another call.

#include <functional>
#include <memory>

#include <wx/dnd.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/drag/DragDropEvent.h"
#include "zarn/gui/wx/drag/IDragHandler.h"

namespace zarn::gui::wx {

class DragEventHandler : public wxEvtHandler {
public:
    // Milliseconds of a steady clock; tests inject their own.
    using Clock = std::function<double()>;

    static constexpr int kStartDelayMs = 200;
    static constexpr int kTimerPeriodMs = 50;
    static constexpr int kMinDragDistance = 4;

    static DragEventHandler& instance();
    // At toolkit shutdown: ends a running drag without calls and frees the engine.
    static void destroyInstance();

    DragEventHandler(const DragEventHandler&) = delete;
    DragEventHandler& operator=(const DragEventHandler&) = delete;

    // button: wxMOUSE_BTN_LEFT, _MIDDLE, _RIGHT, or 0 for any. Ignored while
    // a drag runs, and when no window is shown to take the mouse.
    // Throws Exception when the engine is found still pushed on the window.
    void startDrag(IDragHandler* handler, int button, const wxPoint& screenPoint, IDragSource* source = nullptr);
    void endDrag(bool cancelled);

    bool isActive() const noexcept { return handler_ != nullptr; }
    bool isStarted() const noexcept { return started_; }
    bool isDragging(const IDragHandler* handler) const noexcept;
    // The running drag's source while it lives, else null.
    IDragSource* source() const noexcept;
    int button() const noexcept { return button_; }
    const wxPoint& origin() const noexcept { return origin_; }
    const wxPoint& point() const noexcept { return point_; }
    bool hasMoved() const noexcept { return moved_; }
    wxWindow* captureWindow() const noexcept { return captureWindow_.get(); }
    wxWindow* dropTarget() const noexcept { return target_.get(); }
    // The mouse event being handled; null outside the engine's mouse handlers.
    const wxMouseEvent* mouseEvent() const noexcept { return mouseEvent_; }
    bool isTimerRunning() const { return timer_.IsRunning(); }

    void setClock(Clock clock);
    // What one tick of the start timer does.
    void timerTick();

    // The window at the screen point, or null; the drag's hint windows count.
    static wxWindow* windowAt(const wxPoint& screenPoint);
    // The window a drag takes the mouse on: the application's top window, or
    // the first shown one when that is hidden; null when none is shown.
    static wxWindow* mouseWindow();

private:
    DragEventHandler();
    ~DragEventHandler() override;

    IDragHandler* liveHandler() const noexcept;
    void checkDragStart(const wxPoint& point);
    // A move of a started drag: tells the owner, then the windows under it.
    void moveTo(const wxPoint& point);
    void setDropTarget(wxWindow* window);
    void sendTo(wxWindow* window, wxEventType type);
    // The owner or the top window died: back to idle without calling the owner.
    void endQuietly(bool tellSource);
    void detachFromWindow();
    void clearDrag();

    void onMotion(wxMouseEvent& event);
    void onButtonUp(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onTimer(wxTimerEvent& event);
    void onDestroy(wxWindowDestroyEvent& event);

    IDragHandler* handler_ = nullptr;
    GuardedPtr<const GuardedObject> handlerMark_;
    IDragSource* source_ = nullptr;
    GuardedPtr<const GuardedObject> sourceMark_;
    int button_ = 0;
    wxWeakRef<wxWindow> captureWindow_;
    wxPoint origin_;
    wxPoint point_;
    bool started_ = false;
    bool moved_ = false;
    bool ending_ = false;
    // Tells a drag from the one a callback may start in its place.
    unsigned serial_ = 0;
    const wxMouseEvent* mouseEvent_ = nullptr;
    wxTimer timer_;
    // Escape cancels whichever window of the program has the keyboard.
    std::unique_ptr<wxEventFilter> escapeWatch_;
    Clock clock_;
    double startMs_ = 0;
    wxWeakRef<wxWindow> target_;
};

// The engine's startDrag and endDrag.
void startDrag(IDragHandler* handler, int button, const wxPoint& screenPoint, IDragSource* source = nullptr);
void endDrag(bool cancelled);
// Asks the window at screenPoint whether it would take a drop; wxDragNone
// when no window is there or it does not answer. point is the event's.
wxDragResult queryDropAt(const wxPoint& point, const wxPoint& screenPoint);
// Sends the drop to window and returns its answer (wxDragNone without one).
wxDragResult dropAt(const wxPoint& point, wxWindow* window);

} // namespace zarn::gui::wx
