#pragma once
// zarn::gui::wx::RadioButton: the native radio button with a user's click
// (clicked, then toggled) kept apart from a change made by the program
// (changed). It takes the button colours of the theme, and greys its label
// while it is disabled, itself or under a disabled parent.

#include <wx/radiobut.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/support/DisabledForeground.h"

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
    // GTK's state change: greys the label while the button is insensitive,
    // also when a parent is disabled or enabled, which wx does not report.
    static void onStateFlagsChanged(void* widget, int previous, void* self);

    // The theme's button text holds in every state under GTK.
    DisabledForeground disabledLabel_;
};

} // namespace zarn::gui::wx
