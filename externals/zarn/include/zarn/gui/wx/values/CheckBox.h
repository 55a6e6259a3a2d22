#pragma once
// zarn::gui::wx::CheckBox: the native check box that reports a user's click
// (clicked) apart from a change made by the program (changed). Setting the
// state it already has announces nothing.

#include <wx/checkbox.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/support/DisabledForeground.h"

namespace zarn::gui::wx {

class CheckBox : public wxCheckBox, public GuardedObject {
public:
    CheckBox(wxWindow* parent, const String& label, long style = 0);
    ~CheckBox() override;

    void SetValue(bool value) override;

    // The user changed the state; true when it is now checked.
    Signal<bool> clicked;
    // The program changed the state; true when it is now checked.
    Signal<bool> changed;

protected:
    void DoSet3StateValue(wxCheckBoxState state) override;
    void DoEnable(bool enable) override;

private:
    void applyState(wxCheckBoxState state);
    void onCheckBox(wxCommandEvent& event);

    // While the toolkit's own setters run, which call one another.
    bool settingState_ = false;
    DisabledForeground disabledLabel_;
};

} // namespace zarn::gui::wx
