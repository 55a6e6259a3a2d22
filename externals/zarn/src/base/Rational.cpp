#include "zarn/base/Rational.h"

#include <stdexcept>
#include <utility>

namespace zarn {

void detail::throwNotPositive() { throw std::runtime_error("gcd: x and y must be positive"); }

int64_t gcd(int64_t x, int64_t y)
{
    if (x <= 0 || y <= 0)
        detail::throwNotPositive();
    if (y < x)
        std::swap(x, y);
    for (;;) {
        const int64_t r = y % x;
        if (r == 0)
            return x;
        y = x;
        x = r;
    }
}

int64_t lcm(int64_t x, int64_t y)
{
    if (x <= 0 || y <= 0)
        detail::throwNotPositive();
    const int64_t a = x < y ? x : y;
    const int64_t b = x < y ? y : x;
    if (b % a == 0)
        return b;
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b / gcd(a, b)));
}

} // namespace zarn
