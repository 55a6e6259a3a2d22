#pragma once
// Input as a user gives it, for the window tests: a click on a button, a
// click on a check box, and a cell typed over and committed with Enter.

#include <wx/event.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"

#include <gtest/gtest.h>

namespace channeltest {

inline void click(zarn::gui::wx::Button* button)
{
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The box changes state and tells its handlers, as the user's click does.
inline void toggle(zarn::gui::wx::CheckBox& box)
{
    box.wxCheckBox::SetValue(!box.GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(box.GetValue() ? 1 : 0);
    box.GetEventHandler()->ProcessEvent(event);
}

// Opens the cell's editor, types the text over what it shows and commits
// it; null when the cell has no text editor.
inline zarn::gui::wx::TextEdit* typeInto(zarn::gui::wx::AbstractGrid& grid, int row, int column, const char* text)
{
    auto* edit = dynamic_cast<zarn::gui::wx::TextEdit*>(grid.editCell(row, column, true));
    if (edit == nullptr)
        return nullptr;
    edit->Remove(0, edit->GetLastPosition());
    edit->WriteText(wxString::FromUTF8(text));
    edit->TransferDataFromWindow();
    return edit;
}

} // namespace channeltest
