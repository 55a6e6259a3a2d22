#pragma once
// A TextEdit for a floating-point value: typed text becomes the value when
// it is committed, rounded and clamped, and the edit then shows exactly the
// stored value. A value set from code is shown and announced to nobody.

#include <limits>

#include "zarn/gui/wx/text/Buddyable.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {

class DoubleEdit : public TextEdit, public Buddyable {
public:
    explicit DoubleEdit(wxWindow* parent, double value = 0.0, long style = 0);
    ~DoubleEdit() override;

    // Shows the value (rounded and clamped) without announcing it.
    void setValue(double value);
    double getValue() const noexcept { return value_; }

    void setMinimum(double minimum);
    void setMaximum(double maximum);
    double minimum() const noexcept { return minimum_; }
    double maximum() const noexcept { return maximum_; }
    // Brings the value into the range when it lies outside.
    void applyRange();
    // Fixed notation with n decimals, trailing zeros dropped; -1 the plain form.
    void setDisplayDecimals(int decimals);
    // Fixed notation with exactly n decimals; -1 not set.
    void setFixedDecimals(int decimals);
    // Values are rounded to n decimals (halves away from zero); -1 not rounded.
    void setRoundingDecimals(int decimals);
    // An empty text then stands for no value (NaN) and commits as nothing.
    void setAllowEmpty(bool allow);
    bool allowEmpty() const noexcept { return allowEmpty_; }
    // Shows the stored value again where the text differs.
    void refreshText();

    // The value's text form, and a text read back as a value (false: no number).
    String textOf(double value) const;
    bool parse(const String& text, double& value) const;
    // The candidate rounded and clamped; NaN stays NaN.
    double roundAndClamp(double value) const;

    void setText(const wxString& text) override;

    double buddyValue() const override { return value_; }
    void setBuddyValue(double value) override;
    Range buddyRange() const override;

    // A committed value (Enter, Tab, focus loss, closing); never a value set from code.
    Signal<double> valueChanged;

private:
    void onEditingFinished(const String& text);
    // The value as the edit will show it: rounded, clamped and read back from its text.
    double settle(double value) const;

    double value_ = 0.0;
    int fixedDecimals_ = -1;
    int roundingDecimals_ = -1;
    int displayDecimals_ = -1;
    bool allowEmpty_ = false;
    double minimum_ = std::numeric_limits<double>::lowest();
    double maximum_ = std::numeric_limits<double>::max();
};

} // namespace zarn::gui::wx
