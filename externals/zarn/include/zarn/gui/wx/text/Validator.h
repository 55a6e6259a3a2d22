#pragma once
// Text validators of the edits: for each text a TextEdit shows they tell
// whether it is a complete value, may still become one while the user types
// on, or is plainly wrong. They need no window, so they are tested headless.

#include <cstdint>
#include <limits>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {

class Validator : public thread::RCObjectBase {
public:
    enum State : int { Invalid = 0, Intermediate = 1, Acceptable = 2 };

    ~Validator() override;
    // The position is the insertion point; no validator here looks at it.
    virtual State validate(const String& text, int position) const = 0;
    // May change the text in place so that it becomes acceptable.
    virtual void fixup(String& text) const;
};

// Floating-point numbers: an optional sign, digits with an optional fraction
// and an optional exponent. No range: the edit clamps the value itself.
class DoubleValidator : public Validator {
public:
    DoubleValidator();
    ~DoubleValidator() override;

    State validate(const String& text, int position) const override;

    // An empty text is then a complete value (no value at all).
    void setAllowEmpty(bool allow) noexcept { allowEmpty_ = allow; }
    bool allowEmpty() const noexcept { return allowEmpty_; }

private:
    bool allowEmpty_ = false;
};

// 32-bit signed integers in decimal, or hexadecimal with an optional 0x.
class IntValidator : public Validator {
public:
    explicit IntValidator(int base = 10);
    ~IntValidator() override;

    State validate(const String& text, int position) const override;
    int base() const noexcept { return base_; }

private:
    int base_;
};

// 64-bit unsigned integers up to a maximum, in decimal or hexadecimal; with
// minimum digits, fixup pads with leading zeros (A becomes 0A).
class UIntValidator : public Validator {
public:
    explicit UIntValidator(int base = 10);
    UIntValidator(uint64_t maximum, int base, int minimumDigits);
    ~UIntValidator() override;

    State validate(const String& text, int position) const override;
    void fixup(String& text) const override;

    void setBase(int base) noexcept { base_ = base; }
    int base() const noexcept { return base_; }
    void setMinimumDigits(int digits) noexcept { minimumDigits_ = digits; }
    int minimumDigits() const noexcept { return minimumDigits_; }
    uint64_t maximum() const noexcept { return maximum_; }

private:
    uint64_t maximum_ = std::numeric_limits<uint64_t>::max();
    int base_;
    int minimumDigits_ = 0;
};

} // namespace zarn::gui::wx
