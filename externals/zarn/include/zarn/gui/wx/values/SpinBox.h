#pragma once
// The spin boxes: a borderless text edit with a SpinButton beside it inside a
// panel that draws the border. SpinBox holds an int, SpinBoxDouble a double
// (stepped linearly or by powers of ten), SpinBoxGeneric any value through a
// SpinBoxDelegate it owns. Up and Down step; text that does not parse puts
// the current value back; Enter ends in committed.

#include <memory>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/text/Buddyable.h"
#include "zarn/value/Variant.h"

namespace zarn::gui::wx {

class DoubleEdit;
class IntEdit;
class Validator;
class SpinButton;
class TextEdit;

// What a SpinBoxGeneric holds, shows and steps.
class SpinBoxDelegate {
public:
    virtual ~SpinBoxDelegate() = default;
    // The value as the edit shows it.
    virtual String text() const = 0;
    // Takes typed text as the value; false leaves the value as it was.
    virtual bool parse(const String& text) = 0;
    // One step up (+1) or down (-1); false when nothing changed.
    virtual bool step(int direction) = 0;
    virtual Variant value() const = 0;
    // False when the value is not acceptable.
    virtual bool setValue(const Variant& value) = 0;
};

class SpinBox : public Panel, public Buddyable {
public:
    // style: border bits for the panel, alignment and enter bits for the edit.
    SpinBox(wxWindow* parent, int minimum, int maximum, int value, long style = 0);
    ~SpinBox() override;

    // Clamped into [minimum, maximum]; a new value is shown and reported.
    void setValue(int value);
    int value() const noexcept { return value_; }
    int minimum() const noexcept { return minimum_; }
    int maximum() const noexcept { return maximum_; }
    // Writes the text into the edit and takes it as if typed.
    void setText(const String& text);
    // Typed text that is no whole number of the range is refused instead of
    // clamped or quietly put back: the value stays, the edit shows it again
    // and refused carries the text. Off by default.
    void setRefusesOutOfRange(bool refuses);
    void selectAll();
    // One step up (+1) or down (-1), as the arrows and keys do.
    void step(int direction);

    IntEdit* edit() const noexcept { return edit_; }
    SpinButton* spinButton() const noexcept { return spinButton_; }

    double buddyValue() const override { return value_; }
    // Clamped and cut toward zero; NaN is ignored. Always reports the value.
    void setBuddyValue(double value) override;
    Range buddyRange() const override;

    Signal<int> valueChanged;
    Signal<int> committed;
    Signal<int> stepped;
    Signal<const String&> refused;

protected:
    void DoSetToolTip(wxToolTip* tip) override;

private:
    bool applyText();
    void onEditingFinished();
    void onEnterPressed();

    IntEdit* edit_ = nullptr;
    SpinButton* spinButton_ = nullptr;
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 0;
    bool refusesOutOfRange_ = false;
    // The edit's validator while refusing: it would put any text that is no
    // number back before the box could say why.
    RCPtr<Validator> keptValidator_;
};

class SpinBoxDouble : public Panel, public Buddyable {
public:
    SpinBoxDouble(wxWindow* parent, double minimum, double maximum, double value, double increment);
    ~SpinBoxDouble() override;

    // Clamped into [minimum, maximum]; NaN is ignored. A new value is shown
    // with six significant digits and reported.
    void setValue(double value);
    double value() const noexcept { return value_; }
    double minimum() const noexcept { return minimum_; }
    double maximum() const noexcept { return maximum_; }
    double increment() const noexcept { return increment_; }
    // Steps by powers of ten instead of the increment (off by default).
    void setLogarithmic(bool on) noexcept { logarithmic_ = on; }
    bool logarithmic() const noexcept { return logarithmic_; }
    void step(int direction);

    DoubleEdit* edit() const noexcept { return edit_; }
    SpinButton* spinButton() const noexcept { return spinButton_; }

    double buddyValue() const override { return value_; }
    // NaN is ignored; otherwise clamped. Always reports the value.
    void setBuddyValue(double value) override;
    // A drag moves 0.1 per pixel whatever the increment.
    Range buddyRange() const override;

    Signal<double> valueChanged;
    Signal<double> committed;
    Signal<int> stepped;

protected:
    void DoSetToolTip(wxToolTip* tip) override;

private:
    bool applyText();
    void onEditingFinished();
    void onEnterPressed();

    DoubleEdit* edit_ = nullptr;
    SpinButton* spinButton_ = nullptr;
    double value_ = 0.0;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    double increment_ = 1.0;
    bool logarithmic_ = false;
};

// The value one logarithmic step away: the decade of the magnitude moves by
// direction, the sign stays and Up always raises the value; 0 goes to 1.
double spinBoxLogStep(double value, int direction) noexcept;

class SpinBoxGeneric : public Panel {
public:
    SpinBoxGeneric(wxWindow* parent, std::unique_ptr<SpinBoxDelegate> delegate, long style = 0);
    ~SpinBoxGeneric() override;

    // Shown and reported when the delegate accepts it.
    void setValue(const Variant& value);
    Variant value() const { return delegate_->value(); }
    // Writes the text into the edit and takes it; false when the delegate refuses it.
    bool setText(const String& text);
    void step(int direction);

    TextEdit* edit() const noexcept { return edit_; }
    SpinButton* spinButton() const noexcept { return spinButton_; }
    SpinBoxDelegate& delegate() const noexcept { return *delegate_; }
    // Drawn inside its own frame (a border was asked for) rather than GTK's.
    bool framed() const noexcept { return framed_; }

    Signal<const Variant&> valueChanged;
    Signal<const Variant&> committed;

protected:
    void DoSetToolTip(wxToolTip* tip) override;
    // A button of the box's own after its arrows: a square of the row's
    // height, inside the frame.
    void addSquareButton(wxWindow* button);

private:
    bool applyText();
    void refreshText();
    void onEditingFinished();
    void onEnterPressed();

    TextEdit* edit_ = nullptr;
    SpinButton* spinButton_ = nullptr;
    std::unique_ptr<SpinBoxDelegate> delegate_;
    bool framed_ = false;
    bool enterTaken_ = false;
};

} // namespace zarn::gui::wx
