/*
 * A button with an on/off state. SetValue() emits valueChanged when the state differs, while a
 * click flips the state, emits valueChanged, sends wxEVT_TOGGLEBUTTON and last emits toggled.
 */
#include "zarn/gui/wx/values/ToggleButton.h"

#include <wx/tglbtn.h>

#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

ToggleButton::ToggleButton(wxWindow* parent, wxWindowID id, const String& label) : Button(parent, id, label, Icon()) {}

ToggleButton::~ToggleButton() = default;

void ToggleButton::SetValue(bool value)
{
    GuardedPtr<ToggleButton> self(this);
    if (value != value_) {
        value_ = value;
        valueChanged.emit(value);
        if (!self)
            return;
    }
    Refresh();
}

void ToggleButton::onButton(wxCommandEvent&)
{
    // A slot or event handler may destroy the button, so the guard is asked again before members
    // are used after each of them.
    GuardedPtr<ToggleButton> self(this);
    value_ = !value_;
    valueChanged.emit(value_);
    if (!self)
        return;
    Refresh();
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, GetId());
    toggle.SetEventObject(this);
    toggle.SetInt(value_ ? 1 : 0);
    HandleWindowEvent(toggle);
    if (self)
        toggled.emit(GetValue());
}

void ToggleButton::Command(wxCommandEvent& event)
{
    // The state is set before the event goes on, so its handlers already see the new value.
    SetValue(event.GetInt() != 0);
    HandleWindowEvent(event);
}

void ToggleButton::DoUpdateWindowUI(wxUpdateUIEvent& event)
{
    Button::DoUpdateWindowUI(event);
    if (event.GetSetChecked())
        SetValue(event.GetChecked());
}

} // namespace zarn::gui::wx
