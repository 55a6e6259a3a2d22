#pragma once
// zarn::Rational: an exact fraction of two signed integers, as sample rates
// and rational times are kept; and the greatest common divisor and least
// common multiple its arithmetic uses.

#include <cstdint>
#include <limits>
#include <type_traits>

namespace zarn {

// Both throw std::runtime_error "gcd: x and y must be positive" when x or y
// is not above 0.
int64_t gcd(int64_t x, int64_t y);
// The smaller divided into the larger first, so no intermediate exceeds the
// result; a result beyond 64 bits wraps.
int64_t lcm(int64_t x, int64_t y);

namespace detail {
[[noreturn]] void throwNotPositive();
// The product of an/ad and bn/bd into n/d, reduced only as far as it must be
// to fit 64 bits.
void multiplyRational64(int64_t an, int64_t ad, int64_t bn, int64_t bd, int64_t& n, int64_t& d);
} // namespace detail

template <typename T>
struct Rational {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) <= sizeof(int64_t),
                  "Rational: a signed integer of at most 64 bits");

    T numerator = 0;
    T denominator = 1;

    // In place: a zero numerator is left as it is (whatever the denominator);
    // otherwise the sign moves to the numerator and both are divided by their
    // greatest common divisor. A zero denominator, or a numerator whose
    // magnitude does not fit, throws as gcd does.
    void normalize()
    {
        if (numerator == 0)
            return;
        constexpr T lowest = std::numeric_limits<T>::min();
        if (numerator == lowest || denominator == lowest)
            detail::throwNotPositive();
        if (denominator < 0) {
            numerator = static_cast<T>(-numerator);
            denominator = static_cast<T>(-denominator);
        }
        const T magnitude = numerator < 0 ? static_cast<T>(-numerator) : numerator;
        const auto divisor = static_cast<T>(gcd(magnitude, denominator));
        numerator = static_cast<T>(numerator / divisor);
        denominator = static_cast<T>(denominator / divisor);
    }

    // The product, not reduced when it fits: 4/6 x 1/5 is 4/30. A factor of 0
    // gives 0/1, a factor of 1 the other one, and a numerator equal to the
    // other's denominator cancels them. A product beyond 64 bits is first
    // reduced and then rounded by halving; when that would leave a zero
    // denominator it throws std::domain_error "Rational: Can't reduce terms".
    // A reduction that meets the smallest value throws as gcd does.
    static Rational multiply(const Rational& a, const Rational& b)
        requires(sizeof(T) == sizeof(int64_t))
    {
        int64_t n = 0;
        int64_t d = 1;
        detail::multiplyRational64(a.numerator, a.denominator, b.numerator, b.denominator, n, d);
        return Rational{static_cast<T>(n), static_cast<T>(d)};
    }

    friend bool operator==(const Rational&, const Rational&) = default;
};

} // namespace zarn
