#pragma once
// zarn::gui::wx::DragValueController turns a window (as a rule the label in
// front of a value editor) into a drag handle: pressing the left button on it
// and moving up or down changes the editor's number through its Buddyable
// interface. The pointer is hidden and held where the drag began. Every drag
// is framed by the process-wide dragStarted and dragFinished signals, so that
// its changes make one undoable step.

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/text/Buddyable.h"

namespace zarn::gui::wx {

class DragValueController : public wxEvtHandler {
public:
    // A controller for handle when editor is Buddyable; nothing otherwise. The
    // controller lives as long as handle. Gives the controller or null.
    static DragValueController* attach(wxWindow* handle, wxWindow* editor);

    explicit DragValueController(wxWindow* handle);
    // Ends a running drag.
    ~DragValueController() override;

    // False (and no target) when buddy is null.
    bool setTarget(wxWindow* window, Buddyable* buddy);
    wxWindow* target() const { return target_.get(); }
    bool isDragging() const noexcept { return dragging_; }
    wxPoint anchor() const noexcept { return anchor_; }

    static const Signal0& dragStarted();
    static const Signal0& dragFinished();

    // The change of a motion of dy pixels with the event's modifiers.
    static double scaledDelta(int dy, double step, bool shift, bool control) noexcept;

private:
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onHandleDestroyed(wxWindowDestroyEvent& event);
    void endDrag();

    wxWindow* handle_;
    wxPoint anchor_{0, 0};
    bool dragging_ = false;
    wxWeakRef<wxWindow> target_;
    Buddyable* buddy_ = nullptr;
};

} // namespace zarn::gui::wx
