#pragma once
// Linear mappings y = m * x + c between units of one quantity. Identity tests
// compare exactly with 1 and 0 so that exact conversions stay exact.

namespace zarn::units {

struct LinearConversion {
    double m = 1.0;
    double c = 0.0;

    bool isIdentity() const noexcept { return m == 1.0 && c == 0.0; }
    double apply(double x) const noexcept { return m * x + c; }

    friend bool operator==(const LinearConversion&, const LinearConversion&) = default;
};

// acc first, then step.
LinearConversion compose(const LinearConversion& step, const LinearConversion& acc) noexcept;
// The reverse mapping; a factor of exactly 0 counts as 1 (a missing factor).
LinearConversion inverse(const LinearConversion& p) noexcept;
// to and from each map root-unit values to a unit; the result maps values in
// from to values in to.
LinearConversion composeConversion(const LinearConversion& to, const LinearConversion& from) noexcept;

} // namespace zarn::units
