#pragma once
// zarn::gui::wx::ToggleButton: the toolkit's push button that stays pushed
// while its value is true. A click flips the value, announces it
// (valueChanged), sends wxEVT_TOGGLEBUTTON and then reports the click
// (toggled); the program's SetValue announces only valueChanged.

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/button/Button.h"

namespace zarn::gui::wx {

class ToggleButton : public Button {
public:
    ToggleButton(wxWindow* parent, wxWindowID id, const String& label);
    ~ToggleButton() override;

    bool GetValue() const noexcept { return value_; }
    void SetValue(bool value);

    // A command event from the program sets the value from its integer first.
    void Command(wxCommandEvent& event) override;
    bool isPushed() const override { return value_ || Button::isPushed(); }

    // A user's click, after the toggle-button event was handled.
    Signal<bool> toggled;
    // Every change of the value.
    Signal<bool> valueChanged;

protected:
    void onButton(wxCommandEvent& event) override;
    void DoUpdateWindowUI(wxUpdateUIEvent& event) override;

private:
    bool value_ = false;
};

} // namespace zarn::gui::wx
