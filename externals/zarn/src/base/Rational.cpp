/*
 * Integer gcd and lcm, and a 64-bit fraction product that gives up precision rather than overflow.
 * multiplyRational64 first tries shortcuts, then the plain products, and only when one overflows
 * cancels common factors and halves both sides until the result fits. The helpers work on
 * magnitudes, so signs survive, and they change their arguments in place.
 */
#include "zarn/base/Rational.h"

#include <stdexcept>
#include <limits>
#include <utility>

namespace zarn {

void detail::throwNotPositive() { throw std::runtime_error("gcd: x and y must be positive"); }

// Euclid's algorithm with x kept as the smaller value: for 12 and 18 the remainder is 6, then 12 %
// 6 is 0 and 6 is returned.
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
    // Dividing before multiplying keeps the intermediate small: for 4 and 6 this is 4 * (6 / 2) =
    // 12. The unsigned product wraps if the result does not fit, where a signed one would be
    // undefined.
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b / gcd(a, b)));
}

namespace {

bool productOverflows(int64_t x, int64_t y)
{
    int64_t product = 0;
    return __builtin_mul_overflow(x, y, &product);
}

// The magnitude of the smallest value does not fit: gcd's error, as for 0.
int64_t magnitude(int64_t x)
{
    if (x == std::numeric_limits<int64_t>::min())
        detail::throwNotPositive();
    return x < 0 ? -x : x;
}

void divideBoth(int64_t& x, int64_t& y)
{
    const int64_t g = gcd(magnitude(x), magnitude(y));
    x /= g;
    y /= g;
}

[[noreturn]] void throwCannotReduce() { throw std::domain_error("Rational: Can't reduce terms"); }

// Returns a reference, so the caller's halving changes the chosen factor itself; a tie picks x.
int64_t& largerOf(int64_t& x, int64_t& y) { return magnitude(x) >= magnitude(y) ? x : y; }

// Halving the other side must not take a factor to 0.
void halveOther(int64_t& other)
{
    if (magnitude(other) < 2)
        throwCannotReduce();
    other /= 2;
}

void halveOneOf(int64_t& first, int64_t& second)
{
    if (magnitude(first) >= 2)
        first /= 2;
    else if (magnitude(second) >= 2)
        second /= 2;
    else
        throwCannotReduce();
}

// One side's product overflows, the other's (other) fits: cancel other against
// both factors, then halve the factors until their product fits.
int64_t fitProduct(int64_t x, int64_t y, int64_t& other)
{
    // For x = y = 2^40 and other = 2^20, the first cancellation leaves x = 2^20 and other = 1, and
    // the product 2^60 fits without any halving.
    divideBoth(x, other);
    divideBoth(other, y);
    while (productOverflows(x, y)) {
        int64_t& larger = largerOf(x, y);
        // Halving both sides of the fraction keeps its value up to the truncation of odd numbers,
        // so the result may be approximate.
        larger /= 2;
        halveOther(other);
    }
    return x * y;
}

} // namespace

void detail::multiplyRational64(int64_t an, int64_t ad, int64_t bn, int64_t bd, int64_t& n, int64_t& d)
{
    if (an == 0 || bn == 0) {
        n = 0;
        d = 1;
        return;
    }
    if (an == ad) {
        n = bn;
        d = bd;
        return;
    }
    if (bn == bd) {
        n = an;
        d = ad;
        return;
    }
    if (an == bd) {
        n = bn;
        d = ad;
        return;
    }
    if (bn == ad) {
        n = an;
        d = bd;
        return;
    }
    // Products that fit are stored unreduced: 2/9 times 3/5 gives 6/45.
    const bool numeratorOverflows = productOverflows(an, bn);
    const bool denominatorOverflows = productOverflows(ad, bd);
    if (!numeratorOverflows && !denominatorOverflows) {
        n = an * bn;
        d = ad * bd;
        return;
    }
    if (!denominatorOverflows) {
        d = ad * bd;
        n = fitProduct(an, bn, d);
        return;
    }
    if (!numeratorOverflows) {
        n = an * bn;
        d = fitProduct(ad, bd, n);
        return;
    }
    int64_t p1 = an;
    int64_t p2 = bn;
    if (magnitude(p1) < magnitude(p2))
        std::swap(p1, p2);
    int64_t q1 = ad;
    int64_t q2 = bd;
    if (magnitude(q1) < magnitude(q2))
        std::swap(q1, q2);
    divideBoth(p1, q1);
    divideBoth(p2, q2);
    while (productOverflows(p1, p2)) {
        largerOf(p1, p2) /= 2;
        halveOneOf(q1, q2);
    }
    // Halving p1 or p2 here only shrinks their product, so the fit reached by the loop above still
    // holds.
    while (productOverflows(q1, q2)) {
        largerOf(q1, q2) /= 2;
        halveOneOf(p1, p2);
    }
    n = p1 * p2;
    d = q1 * q2;
}

} // namespace zarn
