#pragma once
// A user's click on a dialog's button while the dialog runs modally: the
// click is queued, then the modal loop starts and delivers it.

#include <wx/app.h>
#include <wx/dialog.h>

#include <gtest/gtest.h>

namespace channeltest {

// As the user's click on the window's button of the id.
inline void pressButton(wxWindow& window, int id)
{
    wxWindow* button = window.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Shows the dialog modally and presses the button of the id in it; the code it ended with.
inline int runAndPress(wxDialog& dialog, int id)
{
    wxTheApp->CallAfter([&dialog, id] { pressButton(dialog, id); });
    return dialog.ShowModal();
}

} // namespace channeltest
