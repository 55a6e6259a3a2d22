#pragma once
// zarn::gui::wx::AbstractKnobEdit: a number entry made of a text edit and a
// knob side by side. Typing a number turns the knob, turning the knob
// rewrites the number; each user change reports the value once. With an
// EditValue target the target maps between text, knob position and value;
// without one the knob's own linear mapping (offset and span) is used.
// KnobEdit is the plain, borderless variant.

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/text/Buddyable.h"
#include "zarn/gui/wx/text/Validator.h"
#include "zarn/gui/wx/values/EditValue.h"

namespace zarn::gui::wx {

class Knob;
class TextEdit;

class AbstractKnobEdit : public Panel, public Buddyable {
public:
    AbstractKnobEdit(wxWindow* parent, int id, long style);
    ~AbstractKnobEdit() override;

    // The target's value, else the knob's (offset + span x position).
    double value() const;
    // Shows x without reporting it.
    void setValue(double x);
    // Shows the text and turns the knob to it, without reporting.
    void setText(const String& text);
    String text() const;

    void setTarget(RCPtr<EditValue> target);
    const RCPtr<EditValue>& target() const noexcept { return target_; }
    void setValidator(RCPtr<Validator> validator);
    // The value at the knob's start.
    void setMinimum(double minimum);
    // The value range the knob turns through; 0 and NaN are refused, so
    // that positions stay computable.
    void setRange(double range);

    TextEdit& edit() const noexcept { return *edit_; }
    Knob& knob() const noexcept { return *knob_; }

    // --- Buddyable ---
    double buddyValue() const override { return value(); }
    void setBuddyValue(double value) override;
    // The target's range, else unbounded in steps of 0.1.
    Range buddyRange() const override;

    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;
    void SetFocus() override;
    bool AcceptsFocus() const override { return true; }

    Signal<double> valueChanged;

protected:
    // Turns the knob to the position without its report.
    void setKnobPositionQuietly(double position);
    String numberText(double value) const;
    void reportIfChanged(double before);
    // Drops the copy of a child's key that the toolkit passes up to the
    // composite after the composite was already offered it.
    bool TryBefore(wxEvent& event) override;

private:
    void onTextCommitted();
    void onKnobTurned(double value);
    void onChildKey(wxKeyEvent& event);
    void onSize(wxSizeEvent& event);

    TextEdit* edit_ = nullptr;
    Knob* knob_ = nullptr;
    RCPtr<EditValue> target_;
    // The last child key offered to the composite.
    wxEventType offeredKeyType_ = wxEVT_NULL;
    long offeredKeyTime_ = 0;
    int offeredKeyCode_ = 0;
};

class KnobEdit : public AbstractKnobEdit {
public:
    KnobEdit(wxWindow* parent, int id = wxID_ANY);
};

} // namespace zarn::gui::wx
