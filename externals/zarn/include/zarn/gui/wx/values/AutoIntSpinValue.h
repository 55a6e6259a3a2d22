#pragma once
// The value of an integer spin box that offers an automatic choice: -1 is
// "Auto" and reads so; other values are whole numbers in any base the text
// names ("0x10" is 16), shown in decimal.

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/values/SpinBox.h"

namespace zarn::gui::wx {

class AutoIntSpinValue : public SpinBoxDelegate {
public:
    static constexpr int kAuto = -1;

    explicit AutoIntSpinValue(int value = kAuto) : value_(value) {}

    static String valueText(int value);
    // The integer part of the value.
    static String valueText(double value);
    // "Auto" (exactly) gives -1; otherwise an integer; false leaves out alone.
    static bool parseValueText(const String& text, int& out);
    static bool isBaseAccepted(int base) noexcept { return base == 10; }
    static int base() noexcept { return 10; }

    String valueText() const { return valueText(value_); }
    int intValue() const noexcept { return value_; }
    void notifyValue() { valueChanged.emit(value_); }

    String text() const override { return valueText(); }
    bool parse(const String& text) override;
    // Never below "Auto".
    bool step(int direction) override;
    Variant value() const override { return Variant(value_); }
    bool setValue(const Variant& value) override;

    Signal<int> valueChanged;

private:
    int value_;
};

} // namespace zarn::gui::wx
