#pragma once
// Asks a wrapping label's outermost sizer window for a new layout, once the
// current event has been handled.

#include <wx/event.h>

namespace zarn::gui::wx {

class UpdateLayoutEvent : public wxEvent {
public:
    UpdateLayoutEvent();
    wxEvent* Clone() const override { return new UpdateLayoutEvent(*this); }
};

wxDECLARE_EVENT(EVT_UPDATE_LAYOUT, UpdateLayoutEvent);

} // namespace zarn::gui::wx
