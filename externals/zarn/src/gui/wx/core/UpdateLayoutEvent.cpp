#include "zarn/gui/wx/core/UpdateLayoutEvent.h"

namespace zarn::gui::wx {

wxDEFINE_EVENT(EVT_UPDATE_LAYOUT, UpdateLayoutEvent);

UpdateLayoutEvent::UpdateLayoutEvent() : wxEvent(wxID_ANY, EVT_UPDATE_LAYOUT) {}

} // namespace zarn::gui::wx
