#pragma once
// zarncom::ValueFormat: the display mask an ECU definition gives a value, such
// as "#.##" (two decimals), "#.#5" (last digit in steps of 5), "9##" (zero
// padded), "-#" (always signed) or "x" / "b" (hexadecimal / binary). The mask
// is parsed once; formatting never throws.

#include <cstdint>
#include <string_view>

#include "zarn/base/Format.h"
#include "zarn/base/String.h"
#include "zarncom/values/ScalarValue.h"

namespace zarncom {

class ValueFormat {
public:
    // 0 decimal, 1 hexadecimal, 2 binary.
    int32_t base = 0;
    // The factor a value is multiplied by before it is rounded to an integer.
    double scale = 1.0;
    bool hasPoint = false;
    bool forceSign = false;
    // The minimum count of integer digits; 0 pads nothing.
    int32_t zeroPadDigits = 0;
    int32_t decimals = 0;
    // 1, or 5 when the decimals end in "5".
    int32_t lastDigitStep = 1;
    int32_t integerDigits = 0;

    ValueFormat() = default;
    // An invalid mask leaves the fields as far as they were parsed.
    explicit ValueFormat(std::u16string_view mask);

    // False at the first character the mask may not hold there.
    bool parse(std::u16string_view mask);

    zarn::String format(const ScalarValue& value) const;
    zarn::String formatted(const ScalarValue& value) const { return format(value); }
};

// Appends an address or value to a message in upper-case hexadecimal,
// zero-filled to 2, 4, 8 or 16 digits by its size.
inline zarn::FormatArg& hexArg(zarn::FormatArg& chain, uint64_t value) { return chain.arg(zarn::hexArg(value)); }

} // namespace zarncom
