#include "zarn/gui/wx/values/CheckBox.h"

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

CheckBox::CheckBox(wxWindow* parent, const String& label, long style)
    : wxCheckBox(parent, wxID_ANY, toWx(label), wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, "check")
{
    Bind(wxEVT_CHECKBOX, &CheckBox::onCheckBox, this);
}

CheckBox::~CheckBox() = default;

void CheckBox::SetValue(bool value)
{
    if (settingState_) {
        wxCheckBox::SetValue(value);
        return;
    }
    applyState(value ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void CheckBox::DoSet3StateValue(wxCheckBoxState state)
{
    if (settingState_) {
        wxCheckBox::DoSet3StateValue(state);
        return;
    }
    applyState(state);
}

void CheckBox::DoEnable(bool enable)
{
    wxCheckBox::DoEnable(enable);
    disabledLabel_.apply(*this, enable);
}

void CheckBox::applyState(wxCheckBoxState state)
{
    if (state == Get3StateValue())
        return;
    settingState_ = true;
    if (Is3State())
        wxCheckBox::DoSet3StateValue(state);
    else
        wxCheckBox::SetValue(state == wxCHK_CHECKED);
    settingState_ = false;
    changed.emit(state == wxCHK_CHECKED);
}

void CheckBox::onCheckBox(wxCommandEvent& event)
{
    GuardedPtr<CheckBox> self(this);
    clicked.emit(Get3StateValue() == wxCHK_CHECKED);
    if (self)
        event.Skip();
}

} // namespace zarn::gui::wx
