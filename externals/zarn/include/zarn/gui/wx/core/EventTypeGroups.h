#pragma once
// Event types that windows route to one handler as a group, in the order
// they are bound.

#include <array>

#include <wx/event.h>

namespace zarn::gui::wx {

// Every mouse event: buttons, motion, leaving and entering, wheel, magnify.
inline const std::array<const wxEventTypeTag<wxMouseEvent>*, 20> kAllMouseEvents{
    &wxEVT_LEFT_DOWN,  &wxEVT_LEFT_UP,      &wxEVT_LEFT_DCLICK,  &wxEVT_MIDDLE_DOWN, &wxEVT_MIDDLE_UP,
    &wxEVT_MIDDLE_DCLICK, &wxEVT_RIGHT_DOWN, &wxEVT_RIGHT_UP,    &wxEVT_RIGHT_DCLICK, &wxEVT_AUX1_DOWN,
    &wxEVT_AUX1_UP,    &wxEVT_AUX1_DCLICK,  &wxEVT_AUX2_DOWN,    &wxEVT_AUX2_UP,     &wxEVT_AUX2_DCLICK,
    &wxEVT_MOTION,     &wxEVT_LEAVE_WINDOW, &wxEVT_ENTER_WINDOW, &wxEVT_MOUSEWHEEL,  &wxEVT_MAGNIFY,
};

// Binds every mouse event of window to one member handler.
template <typename Window, typename Class, typename Handler>
void bindAllMouseEvents(Window& window, void (Class::*method)(wxMouseEvent&), Handler* handler)
{
    for (const wxEventTypeTag<wxMouseEvent>* type : kAllMouseEvents)
        window.Bind(*type, method, handler);
}

} // namespace zarn::gui::wx
