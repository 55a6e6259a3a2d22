#pragma once
// zarn::gui::wx::RadioButton: the native radio button with a user's click
// (clicked, then toggled) kept apart from a change made by the program
// (changed). It takes the button colours of the theme.

#include <wx/radiobut.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {

class RadioButton : public wxRadioButton, public GuardedObject {
public:
    RadioButton(wxWindow* parent, const String& label, long style = 0);
    ~RadioButton() override;

    // An unchanged value announces nothing.
    void SetValue(bool value) override;
    // Repaints when the state changed.
    bool Enable(bool enable = true) override;

    Signal<> clicked;
    // After a user's click, with the button's value.
    Signal<bool> toggled;
    // The program changed the value.
    Signal<bool> changed;

private:
    void onRadio(wxCommandEvent& event);
};

} // namespace zarn::gui::wx
