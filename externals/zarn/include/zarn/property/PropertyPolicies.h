#pragma once
// Value policies of typed properties: how a value looks as text and as a
// Variant, how text and variants turn back into values, which value is the
// default. Every policy begins with the two words of PropertyPolicyBase.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/property/Property.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/FilenamePolicy.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/property/StringPropertyPolicy.h"
#include "zarn/value/Variant.h"

namespace zarn {

// Digits after the decimal point needed to show the value, at most 15; a
// value within 1e-7 of an integer needs none.
int decimalPlaces(double value);

// Integers of up to 32 bits that the integer policies edit.
template <typename T>
concept PolicyInteger = std::integral<T> && !std::same_as<T, bool> && sizeof(T) <= 4;

namespace policydetail {

// A number text in the given base (-1: from its prefix) as 64 bits. A "0x"
// or "0b" prefix is taken in base 16 or 2, so that a policy reads its own
// text. Empty text reads as 0; other text throws BadStringConversion.
int64_t parseInteger(const String& text, int base);
// The integer of a variant as 64 bits: texts parsed in `base`, doubles
// truncated and saturated; false for a NaN, which names no number.
bool variantInteger(const Variant& value, int base, int64_t& out);
// Clamped to [low, high] first, so narrowing keeps the value.
int64_t clampInteger(int64_t value, int64_t low, int64_t high);
// Digits of the value's bit pattern: "0b" and `bits` binary digits, or "0x"
// and bits/4 upper-case hexadecimal ones; any other base plain digits.
String integerText(int64_t value, unsigned bits, int base);

template <PolicyInteger T>
constexpr int64_t typeMinimum()
{
    return static_cast<int64_t>(std::numeric_limits<T>::min());
}
template <PolicyInteger T>
constexpr int64_t typeMaximum()
{
    return static_cast<int64_t>(std::numeric_limits<T>::max());
}

// In base 2 and 16 a signed value is written as its bit pattern, so such a
// text names the pattern: up to the unsigned maximum of the width.
template <PolicyInteger T>
T narrowPattern(int64_t value, int base)
{
    if (std::is_signed_v<T> && (base == 2 || base == 16)) {
        using U = std::make_unsigned_t<T>;
        const int64_t clamped =
            clampInteger(value, typeMinimum<T>(), static_cast<int64_t>(std::numeric_limits<U>::max()));
        return static_cast<T>(static_cast<U>(clamped));
    }
    return static_cast<T>(clampInteger(value, typeMinimum<T>(), typeMaximum<T>()));
}

} // namespace policydetail

// A switch shown as the translated words "Yes" and "No"; text that is no
// boolean word counts as "No".
struct YesNoPolicy : PropertyPolicyBase {
    bool defaultValue = false;
    bool hasDefault = false;

    static String text(bool value);
    bool parse(const String& text, bool& value) const;
    Variant toVariant(bool value) const { return Variant(value); }
    bool fromVariant(const Variant& value, bool& out) const;
    bool isDefaultValue(bool value) const { return hasDefault && value == defaultValue; }
};

// A switch of the document: "1" or "0"; text that is no boolean throws.
struct BoolPropertyPolicy : PropertyPolicyBase {
    static String text(bool value);
    bool parse(const String& text, bool& value) const;
    Variant toVariant(bool value) const { return Variant(value); }
    bool fromVariant(const Variant& value, bool& out) const;
};

// Small integers edited in a spin box between two bounds. Text is read with
// its prefix ("0x", "0b"), then clamped to the bounds and to the value type.
struct BoundedIntPolicy : PropertyPolicyBase {
    int64_t minimum = 0;
    int64_t maximum = 0;

    template <PolicyInteger T>
    String text(T value) const
    {
        return intToString(static_cast<int64_t>(value), 10);
    }
    template <PolicyInteger T>
    bool parse(const String& text, T& value) const
    {
        value = clamp<T>(policydetail::parseInteger(text, -1));
        return true;
    }
    template <PolicyInteger T>
    Variant toVariant(T value) const
    {
        return Variant(static_cast<int>(value));
    }
    template <PolicyInteger T>
    bool fromVariant(const Variant& value, T& out) const
    {
        int64_t number = 0;
        if (!policydetail::variantInteger(value, -1, number))
            return false;
        out = clamp<T>(number);
        return true;
    }

    // Parsed into 64 bits, then clamped to the bounds and the type, then narrowed.
    template <PolicyInteger T>
    T clamp(int64_t value) const
    {
        const int64_t low = std::max(minimum, policydetail::typeMinimum<T>());
        const int64_t high = std::min(maximum, policydetail::typeMaximum<T>());
        if (low > high)  // bounds outside the type: the type's range alone
            return static_cast<T>(
                policydetail::clampInteger(value, policydetail::typeMinimum<T>(), policydetail::typeMaximum<T>()));
        return static_cast<T>(policydetail::clampInteger(value, low, high));
    }
};

// Integers shown in a number base: base 2 and 16 with their prefix and
// padded to the type's width, any other base as plain digits.
struct IntPolicyBase : PropertyPolicyBase {
    int base = 10;
    int32_t defaultValue = 0;
    bool hasDefault = false;

    template <PolicyInteger T>
    String text(T value) const
    {
        return policydetail::integerText(static_cast<int64_t>(value), sizeof(T) * 8, base);
    }
    template <PolicyInteger T>
    bool parse(const String& text, T& value) const
    {
        value = policydetail::narrowPattern<T>(policydetail::parseInteger(text, base), base);
        return true;
    }
    template <PolicyInteger T>
    bool fromVariant(const Variant& value, T& out) const
    {
        int64_t number = 0;
        if (!policydetail::variantInteger(value, base, number))
            return false;
        out = policydetail::narrowPattern<T>(number, base);
        return true;
    }
    template <PolicyInteger T>
    bool isDefaultValue(T value) const
    {
        return hasDefault && value == static_cast<T>(defaultValue);
    }
};

struct UnsignedIntPolicy : IntPolicyBase {
    bool hexOption = false;  // the editor offers a hexadecimal switch

    template <PolicyInteger T>
    Variant toVariant(T value) const
    {
        if constexpr (sizeof(T) == 4)
            return Variant(static_cast<unsigned int>(value));
        else
            return Variant(static_cast<int>(value));
    }
};

struct SignedIntPolicy : IntPolicyBase {
    template <PolicyInteger T>
    Variant toVariant(T value) const
    {
        return Variant(static_cast<int>(value));
    }
};

// Real numbers, optionally rounded to a number of decimals, optionally empty
// (NaN), optionally edited with a knob over [knobMinimum, knobMinimum + knobRange].
struct RealPropertyPolicy : PropertyPolicyBase {
    double defaultValue = 0.0;
    double knobMinimum = 0.0;
    double knobRange = 0.0;    // 0: no knob
    int maxDecimals = -1;      // negative: no rounding, the shortest text that reads back
    int minDecimals = -1;      // negative: none
    bool allowEmpty = false;   // an empty text stands for no value, held as NaN

    String text(double value) const;
    // Text that does not start with a number is ignored (false).
    bool parse(const String& text, double& value) const;
    Variant toVariant(double value) const { return Variant(value); }
    // Numbers and booleans give their value, texts are read as numbers (an
    // empty one is 0, one that is no number throws BadStringConversion),
    // every other kind gives 0; then rounded.
    bool fromVariant(const Variant& value, double& out) const;
    bool isDefaultValue(double value) const { return value == defaultValue; }
    // Rounded half away from zero to maxDecimals; unchanged when negative.
    double round(double value) const;

    // Sets a real-number property from a variant or a text as its editors
    // do: converted and rounded as above, then applied (a read-only property
    // keeps its value; a NaN on either side always applies). A text that is
    // no number changes nothing; a variant text that is none throws.
    template <typename RealProperty>
    void setFromVariant(RealProperty& property, const Variant& value) const
    {
        double converted = 0.0;
        if (fromVariant(value, converted))
            property.assign(converted);
    }
    template <typename RealProperty>
    void setFromText(RealProperty& property, const String& text) const
    {
        double parsed = 0.0;
        if (parse(text, parsed))
            property.assign(parsed);
    }
    // A knob needs a span to turn over: a finite range above zero.
    bool hasKnob() const;
};

} // namespace zarn
