#include "zarn/gui/wx/values/RadioButton.h"

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

RadioButton::RadioButton(wxWindow* parent, const String& label, long style)
    : wxRadioButton(parent, wxID_ANY, toWx(label), wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                    "radioButton")
{
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    if (isDarkTheme())
        SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    Bind(wxEVT_RADIOBUTTON, &RadioButton::onRadio, this);
}

RadioButton::~RadioButton() = default;

void RadioButton::SetValue(bool value)
{
    if (value == GetValue())
        return;
    wxRadioButton::SetValue(value);
    changed.emit(value);
}

bool RadioButton::Enable(bool enable)
{
    if (!wxRadioButton::Enable(enable))
        return false;
    Refresh();
    return true;
}

void RadioButton::onRadio(wxCommandEvent& event)
{
    GuardedPtr<RadioButton> self(this);
    clicked.emit();
    if (!self)
        return;
    toggled.emit(GetValue());
    if (self)
        event.Skip();
}

} // namespace zarn::gui::wx
