#pragma once
// Integer arithmetic on ScalarValues that keeps the numbers their codes say.
// A conversion's constants are often unsigned integers while the value is
// signed, and ScalarValue's integer arithmetic keeps the left operand's code:
// -1 x 3 would wrap to 2^64 - 3 and -6 / 3 would divide unsigned.

#include <bit>
#include <cstdint>
#include <limits>

#include "zarncom/values/ScalarValue.h"

namespace zarncom::detail {

inline ScalarValue doubleValue(double value) noexcept
{
    return ScalarValue(std::bit_cast<uint64_t>(value), ScalarValue::kDouble);
}

enum class Arith { Add, Sub, Mul, Div };

// a op b. Two integers are combined exactly as the numbers their codes say,
// and the result takes the code of the value being converted (own; a's, else
// b's, when own is no value), a signed one when it is negative; a result no
// 64-bit integer of that kind holds becomes a double. Anything floating
// follows ScalarValue's rules; an integer division by zero gives no value.
inline ScalarValue exact(const ScalarValue& a, Arith op, const ScalarValue& b, uint32_t own) noexcept
{
    if (((a.code() | b.code()) & ScalarValue::kFloatingBit) != 0) {
        switch (op) {
        case Arith::Add:
            return a + b;
        case Arith::Sub:
            return a - b;
        case Arith::Mul:
            return a * b;
        case Arith::Div:
            return a / b;
        }
    }
    const auto number = [](const ScalarValue& v) -> __int128 {
        return ScalarValue::isSignedInteger(v.code()) ? __int128(static_cast<int64_t>(v.payload()))
                                                      : __int128(v.payload());
    };
    const __int128 x = number(a);
    const __int128 y = number(b);
    __int128 r = 0;
    switch (op) {
    case Arith::Add:
        r = x + y;
        break;
    case Arith::Sub:
        r = x - y;
        break;
    case Arith::Mul:
        if (__builtin_mul_overflow(x, y, &r))
            return doubleValue(static_cast<double>(x) * static_cast<double>(y));
        break;
    case Arith::Div:
        if (y == 0)
            return {};
        r = x / y;
        break;
    }
    if (own == ScalarValue::kEmpty)
        own = a.code() != ScalarValue::kEmpty ? a.code() : b.code();
    if ((own & ScalarValue::kComCodeBit) != 0)
        own &= ScalarValue::kSizeBits;
    const bool plainUnsigned = (own & 0xF0) == 0 && own != ScalarValue::kEmpty;
    if (r >= 0 && !ScalarValue::isSignedInteger(own) && r <= __int128(~uint64_t(0)))
        return ScalarValue(static_cast<uint64_t>(r), own);
    if (r >= __int128(std::numeric_limits<int64_t>::min()) && r <= __int128(std::numeric_limits<int64_t>::max())) {
        const uint32_t code = ScalarValue::isSignedInteger(own) ? own
                              : plainUnsigned                   ? ScalarValue::makeSigned(own)
                                                                : ScalarValue::kS64;
        return ScalarValue(static_cast<uint64_t>(static_cast<int64_t>(r)), code);
    }
    return doubleValue(static_cast<double>(r));
}

} // namespace zarncom::detail
