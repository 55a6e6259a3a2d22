#pragma once
// A control used as its own event says, without the pointer: for tests whose
// subject is what the page does with the event, not the toolkit's input.

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/event.h>

#include <gtest/gtest.h>

#include "zarn/testing/UiWait.h"

namespace zarn::test {

// A button press.
inline void press(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
    drainEvents();
}

// A check box clicked: the box turns and tells its handlers.
inline void clickBox(wxCheckBox& box)
{
    box.SetValue(!box.GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(box.GetValue() ? 1 : 0);
    box.ProcessWindowEvent(event);
    drainEvents();
}

// The entry of the text chosen from the list.
inline void pick(wxComboBox& box, const char* text)
{
    ASSERT_TRUE(box.SetStringSelection(wxString::FromUTF8(text))) << text;
    wxCommandEvent event(wxEVT_COMBOBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(box.GetSelection());
    event.SetString(box.GetValue());
    box.ProcessWindowEvent(event);
    drainEvents();
}

} // namespace zarn::test
