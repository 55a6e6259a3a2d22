/*
 * Edits signed and unsigned integers in a chosen base, and converts doubles into their ranges. The
 * text is the only store of the number: getValue parses it and setValue formats into it, so
 * formatter, validator and parser must share one base. valueChanged is emitted when editing ends
 * with a valid number, or when a buddy sets one.
 */
#include "zarn/gui/wx/text/IntEdit.h"

#include <cmath>
#include <limits>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

// NaN returns false and leaves the output untouched. Halves round away from zero, so 2.5 gives 3
// and -2.5 gives -3.
bool intEditFromDouble(double value, int64_t minimum, int64_t maximum, int64_t& out) noexcept
{
    if (std::isnan(value))
        return false;
    // Compared as doubles before any conversion: a cast of a double outside
    // the integer's range is undefined.
    const double rounded = std::round(value);
    // The largest int64_t becomes 2^63 as a double, one more than the type holds. Testing with >=
    // catches that value, and only smaller ones reach the cast.
    if (rounded <= static_cast<double>(minimum))
        out = minimum;
    else if (rounded >= static_cast<double>(maximum))
        out = maximum;
    else
        out = static_cast<int64_t>(rounded);
    out = std::min(std::max(out, minimum), maximum);
    return true;
}

bool uintEditFromDouble(double value, uint64_t maximum, uint64_t& out) noexcept
{
    if (std::isnan(value))
        return false;
    const double rounded = std::round(value);
    // Negative input gives 0, including -0.4, which rounds to negative zero.
    if (rounded <= 0.0)
        out = 0;
    else if (rounded >= static_cast<double>(maximum))
        out = maximum;
    else
        out = std::min(static_cast<uint64_t>(rounded), maximum);
    return true;
}

// --- IntEdit ---

IntEdit::IntEdit(wxWindow* parent, int64_t value, int base, long style)
    : TextEdit(parent, intToString(value, base), style), base_(base)
{
    setValidator(RCPtr<Validator>(new IntValidator(base)));
    editingFinished.connect(this, &IntEdit::onEditingFinished);
}

IntEdit::~IntEdit() = default;

int64_t IntEdit::getValue() const
{
    bool ok = false;
    const int64_t value = text().toInt64(&ok, base_);
    // Text that does not parse, such as an empty field, reads as 0; callers cannot tell it from a
    // typed 0.
    return ok ? value : 0;
}

void IntEdit::setValue(int64_t value)
{
    setText(toWx(intToString(value, base_)));
}

void IntEdit::onEditingFinished(const String& text)
{
    bool ok = false;
    const int64_t value = text.toInt64(&ok, base_);
    if (ok)
        valueChanged.emit(value);
}

void IntEdit::setBuddyValue(double value)
{
    int64_t number = 0;
    // Buddies work within 32 bits, the same limits buddyRange reports, though the edit holds 64:
    // 1e12 becomes 2147483647.
    if (!intEditFromDouble(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), number))
        return;
    GuardedPtr<IntEdit> self(this);
    setValue(number);
    if (!self)
        return;
    Update();
    // Emits the number read back from the text, not the one passed in.
    valueChanged.emit(getValue());
}

Buddyable::Range IntEdit::buddyRange() const
{
    return Range{static_cast<double>(std::numeric_limits<int32_t>::min()),
                 static_cast<double>(std::numeric_limits<int32_t>::max()), 1.0};
}

// --- UIntEdit ---

UIntEdit::UIntEdit(wxWindow* parent, uint64_t value, int base, long style)
    : TextEdit(parent, intToString(value, base), style), base_(base)
{
    setValidator(RCPtr<Validator>(new UIntValidator(base)));
    editingFinished.connect(this, &UIntEdit::onEditingFinished);
}

UIntEdit::UIntEdit(wxWindow* parent, uint64_t value, uint64_t maximum, int minimumDigits, int base, long style)
    : TextEdit(parent, intToString(value, base), style), base_(base)
{
    setValidator(RCPtr<Validator>(new UIntValidator(maximum, base, minimumDigits)));
    editingFinished.connect(this, &UIntEdit::onEditingFinished);
}

UIntEdit::~UIntEdit() = default;

uint64_t UIntEdit::getValue() const
{
    bool ok = false;
    const uint64_t value = text().toUInt64(&ok, base_);
    return ok ? value : 0;
}

void UIntEdit::setValue(uint64_t value)
{
    setText(toWx(intToString(value, base_)));
}

uint64_t UIntEdit::maximum() const
{
    // The limit lives only in the validator, so replacing the validator changes it; with another
    // kind the full range applies.
    if (const auto* unsignedValidator = dynamic_cast<const UIntValidator*>(validator().get()))
        return unsignedValidator->maximum();
    return std::numeric_limits<uint64_t>::max();
}

void UIntEdit::onEditingFinished(const String& text)
{
    bool ok = false;
    const uint64_t value = text.toUInt64(&ok, base_);
    if (ok)
        valueChanged.emit(value);
}

void UIntEdit::setBuddyValue(double value)
{
    uint64_t number = 0;
    // With a maximum of 255, a buddy's 300.4 is set as 255 and a negative number as 0.
    if (!uintEditFromDouble(value, maximum(), number))
        return;
    GuardedPtr<UIntEdit> self(this);
    setValue(number);
    if (!self)
        return;
    Update();
    valueChanged.emit(getValue());
}

Buddyable::Range UIntEdit::buddyRange() const
{
    return Range{0.0, static_cast<double>(std::numeric_limits<uint32_t>::max()), 1.0};
}

} // namespace zarn::gui::wx
