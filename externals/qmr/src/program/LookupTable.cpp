/*
 * Finds a value in a multi-dimensional table by linear interpolation between axis breakpoints.
 * lookup turns each coordinate into a pair of neighbours and a fraction, interpolate recurses from
 * the last dimension down to the first, and valueAt reads the flat array, in which dimension 0
 * varies fastest. Coordinates outside a sorted axis are held at its ends, and cells beyond the
 * stored values read as 0.0. The caller's scratch carries locations and indices between these
 * steps, so one scratch must not serve two lookups at once.
 */
#include "qmr/program/LookupTable.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace qmr {

void LookupAxis::setBreakpoints(std::vector<double> values)
{
    breakpoints = std::move(values);
    first = breakpoints.empty() ? 0.0 : breakpoints.front();
    last = breakpoints.empty() ? 0.0 : breakpoints.back();
    // is_sorted with <= and >= comparisons would accept NaN; these reject it.
    const auto rises = [](double a, double b) { return !(a <= b); };
    const auto falls = [](double a, double b) { return !(a >= b); };
    // Equal neighbours are allowed, so a constant axis counts as ascending. A NaN next to another
    // value fails both tests and leaves the axis in neither order.
    ascending = std::adjacent_find(breakpoints.begin(), breakpoints.end(), rises) == breakpoints.end();
    descending = !ascending && std::adjacent_find(breakpoints.begin(), breakpoints.end(), falls) == breakpoints.end();
}

namespace {

void setEdge(LookupAxis::Location& location, uint64_t index, double value) noexcept
{
    location.lowerIndex = location.upperIndex = index;
    location.lowerValue = location.upperValue = value;
    location.fraction = 0.0;
}

// Bisects to the pair of neighbours around x; beyond(x, b) tells that x lies
// before breakpoint b in the axis' order. NaN ends between the last two.
template <typename Beyond>
void bisect(const std::vector<double>& b, double x, Beyond beyond, LookupAxis::Location& location) noexcept
{
    // For {0, 10, 20, 40} and x = 25 the bounds go 0..3, 1..3, 2..3, which gives the neighbours 20
    // and 40 and a fraction of 5 / 20 = 0.25.
    uint64_t lo = 0;
    uint64_t hi = b.size() - 1;
    while (hi - lo > 1) {
        const uint64_t mid = (lo + hi) / 2;
        if (beyond(x, b[mid]))
            hi = mid;
        else
            lo = mid;
    }
    location.lowerIndex = lo;
    location.upperIndex = hi;
    location.lowerValue = b[lo];
    location.upperValue = b[hi];
    location.fraction = b[hi] == b[lo] ? 0.0 : (x - b[lo]) / (b[hi] - b[lo]);
}

} // namespace

void LookupAxis::locate(double x, Location& location) const noexcept
{
    const uint64_t n = breakpoints.size();
    if (n <= 1) {
        setEdge(location, 0, first);
    } else if (ascending) {
        // The end tests come first so that bisect gets an x inside the axis, or a NaN, for which
        // each comparison is false.
        if (x >= last)
            setEdge(location, n - 1, last);
        else if (x < first)
            setEdge(location, 0, first);
        else
            bisect(breakpoints, x, std::less<double>(), location);
    } else if (descending) {
        if (x > first)
            setEdge(location, 0, first);
        else if (x <= last)
            setEdge(location, n - 1, last);
        else
            bisect(breakpoints, x, std::greater<double>(), location);
    }
}

LookupAxis::Location LookupAxis::locate(double x) const noexcept
{
    Location location;
    locate(x, location);
    return location;
}

uint64_t LookupTable::sizeOf(size_t dimension) const noexcept
{
    // At least 1, so interpolate can subtract one and a missing axis leaves the stride unchanged.
    if (dimension >= axes.size() || axes[dimension].breakpoints.empty())
        return 1;
    return axes[dimension].breakpoints.size();
}

double LookupTable::lookup(const double* coordinates, size_t count, Scratch& scratch) const
{
    scratch.locations.resize(count);
    scratch.coordinates.resize(count);
    const size_t located = std::min(count, axes.size());
    for (size_t i = 0; i < located; ++i)
        axes[i].locate(coordinates[i], scratch.locations[i]);
    for (size_t i = located; i < count; ++i)
        setEdge(scratch.locations[i], 0, 0.0);
    // Here count - 1 would wrap; with no coordinates the result is values[0], or 0.0 without
    // values.
    if (count == 0)
        return valueAt(nullptr, 0);
    return interpolate(count - 1, scratch);
}

double LookupTable::interpolate(size_t dimension, Scratch& scratch) const noexcept
{
    const LookupAxis::Location& location = scratch.locations[dimension];
    const uint64_t top = sizeOf(dimension) - 1;
    // A scratch kept from another table may hold any index: clamp before stepping.
    const uint64_t lower = std::min(location.lowerIndex, top);
    const auto at = [&](uint64_t index) {
        scratch.coordinates[dimension] = index;
        if (dimension == 0)
            return valueAt(scratch.coordinates.data(), scratch.coordinates.size());
        return interpolate(dimension - 1, scratch);
    };
    // Both neighbours are read at each level, so n coordinates cost 2^n calls of valueAt.
    const double a = at(lower);
    const double b = at(std::min(lower + 1, top));
    return (b - a) * location.fraction + a;
}

double LookupTable::valueAt(const uint64_t* coordinates, size_t count) const noexcept
{
    // An index that overflows 64 bits is beyond any value count too.
    uint64_t index = 0;
    // With sizes 3 and 2, the coordinates (1, 1) give 1 * 1 + 1 * 3 = 4.
    uint64_t stride = 1;
    for (size_t i = 0; i < count; ++i) {
        uint64_t term = 0;
        if (__builtin_mul_overflow(coordinates[i], stride, &term) || __builtin_add_overflow(index, term, &index))
            return 0.0;
        // The builtin stores the wrapped product when it overflows, which is why stride is then
        // replaced.
        if (i + 1 < count && __builtin_mul_overflow(stride, sizeOf(i), &stride))
            stride = UINT64_MAX;  // saturated: a later non-zero coordinate lands beyond the values
    }
    return index < values.size() ? values[index] : 0.0;
}

} // namespace qmr
