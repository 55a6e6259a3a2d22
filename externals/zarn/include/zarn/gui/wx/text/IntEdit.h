#pragma once
// TextEdits for whole numbers: IntEdit signed (32-bit range, decimal or
// hexadecimal), UIntEdit unsigned 64-bit with an optional maximum and
// minimum digit count. A committed number is announced once; a number set
// from code is shown and announced to nobody.

#include <cstdint>

#include "zarn/gui/wx/text/Buddyable.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {

class IntEdit : public TextEdit, public Buddyable {
public:
    // base: 10 or 16 (hexadecimal without prefix).
    explicit IntEdit(wxWindow* parent, int64_t value = 0, int base = 10, long style = 0);
    ~IntEdit() override;

    // The shown number; 0 when the text is none.
    int64_t getValue() const;
    void setValue(int64_t value);
    int base() const noexcept { return base_; }

    double buddyValue() const override { return static_cast<double>(getValue()); }
    // Clamped to the edit's range; NaN is ignored.
    void setBuddyValue(double value) override;
    Range buddyRange() const override;

    Signal<int64_t> valueChanged;

private:
    void onEditingFinished(const String& text);

    int base_;
};

class UIntEdit : public TextEdit, public Buddyable {
public:
    explicit UIntEdit(wxWindow* parent, uint64_t value = 0, int base = 10, long style = 0);
    // With minimum digits a shorter number is padded with zeros (0A, not A).
    UIntEdit(wxWindow* parent, uint64_t value, uint64_t maximum, int minimumDigits, int base, long style = 0);
    ~UIntEdit() override;

    uint64_t getValue() const;
    void setValue(uint64_t value);
    int base() const noexcept { return base_; }
    // The base the text is read in; the caller rebuilds the validator to match.
    void setBase(int base) noexcept { base_ = base; }
    // The largest number the validator lets through.
    uint64_t maximum() const;

    double buddyValue() const override { return static_cast<double>(getValue()); }
    void setBuddyValue(double value) override;
    Range buddyRange() const override;

    Signal<uint64_t> valueChanged;

private:
    void onEditingFinished(const String& text);

    int base_;
};

// The buddy conversions: NaN gives nothing, other values are rounded to the
// nearest whole number and clamped into [minimum, maximum].
bool intEditFromDouble(double value, int64_t minimum, int64_t maximum, int64_t& out) noexcept;
bool uintEditFromDouble(double value, uint64_t maximum, uint64_t& out) noexcept;

} // namespace zarn::gui::wx
