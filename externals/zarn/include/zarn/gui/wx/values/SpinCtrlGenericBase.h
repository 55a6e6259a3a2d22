#pragma once
// zarn::gui::wx::SpinCtrlGenericBase: a spin control over a double whose text
// part hands its keys, Enter and focus loss to the control. The text part
// holds a pointer to its control and forwards only while that is set: the
// control clears it when it goes, before its children are destroyed.

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {

class SpinButton;
class SpinCtrlGenericBase;

class SpinCtrlText : public wxTextCtrl {
public:
    SpinCtrlText(SpinCtrlGenericBase* spin, const wxString& text);

    SpinCtrlGenericBase* spinControl() const noexcept { return spin_; }
    void detach() noexcept { spin_ = nullptr; }

private:
    void onKeyDown(wxKeyEvent& event);
    void onEnter(wxCommandEvent& event);
    void onKillFocus(wxFocusEvent& event);

    SpinCtrlGenericBase* spin_;
};

class SpinCtrlGenericBase : public Panel {
public:
    // style: wxSP_ARROW_KEYS lets the arrow and page keys step.
    SpinCtrlGenericBase(wxWindow* parent, double minimum, double maximum, double value, double increment,
                        long style = wxSP_ARROW_KEYS);
    ~SpinCtrlGenericBase() override;

    // Clamped into [minimum, maximum]; NaN is ignored. Shown; not reported.
    void setValue(double value);
    double value() const noexcept { return value_; }
    double increment() const noexcept { return increment_; }
    SpinCtrlText* textPart() const noexcept { return text_; }
    SpinButton* spinButton() const noexcept { return spinButton_; }

    // From the text part: steps on the arrow and page keys; true when used.
    bool handleKey(int keyCode);
    // From the text part on Enter and focus loss: the text becomes the value
    // (text that does not parse shows the value again) and a change is reported.
    void takeText();
    // Steps by count increments, clamped, and reports a change.
    void stepBy(double count);

    Signal<double> valueChanged;

private:
    void show();
    void update(double value);

    SpinCtrlText* text_ = nullptr;
    SpinButton* spinButton_ = nullptr;
    double value_ = 0.0;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    double increment_ = 1.0;
    bool arrowKeys_ = true;
};

} // namespace zarn::gui::wx
