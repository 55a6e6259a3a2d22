#pragma once
// qmr::LookupTable: the N-dimensional table a lookup function stands for, and
// qmr::LookupAxis, the breakpoints of one of its dimensions. A query locates
// each coordinate on its axis and interpolates multilinearly between the
// surrounding grid points, clamped to the table's edges.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zarn/base/RCPtr.h"

namespace qmr {

struct LookupAxis {
    // Where a coordinate falls on the axis: between the breakpoints at
    // lowerIndex and upperIndex, fraction of the way from the lower one.
    struct Location {
        double lowerValue = 0.0;
        double upperValue = 0.0;
        double fraction = 0.0;
        uint64_t lowerIndex = 0;
        uint64_t upperIndex = 0;
    };

    std::vector<double> breakpoints;
    double first = 0.0;
    double last = 0.0;
    bool ascending = false;   // never decreasing (equal neighbours allowed)
    bool descending = false;  // never increasing, and not all equal

    // Takes the breakpoints and derives first, last and the two flags from
    // them. Breakpoints in neither order (or holding NaN) are kept as given
    // with neither flag set, so locating on the axis changes nothing. An
    // empty axis has first and last 0.
    void setBreakpoints(std::vector<double> values);

    // Locates x into location. On an axis with neither flag set (and more
    // than one breakpoint) location is left untouched.
    void locate(double x, Location& location) const noexcept;
    // The same, starting from a zero location (indexes 0, fraction 0).
    Location locate(double x) const noexcept;
};

class LookupTable : public zarn::thread::RCObjectBase {
public:
    using Ptr = zarn::RCPtr<LookupTable>;

    // Caller-kept state of one query; reused, it allocates nothing once its
    // arrays have grown to the largest dimension count asked for.
    struct Scratch {
        std::vector<LookupAxis::Location> locations;
        std::vector<uint64_t> coordinates;
    };

    // One axis per dimension, in argument order.
    std::vector<LookupAxis> axes;
    // First dimension varying fastest.
    std::vector<double> values;

    // The value interpolated at coordinates[0..count-1]. Dimensions past the
    // last axis count as axes of one breakpoint, so their coordinates change
    // nothing. A dimension whose axis has neither order keeps the location
    // the scratch already holds for it: the previous query's, or the zero
    // location in a scratch that has just grown.
    double lookup(const double* coordinates, size_t count, Scratch& scratch) const;

    // The value at grid point coordinates[0..count-1]; 0 when its flat index
    // is at or beyond the value count.
    double valueAt(const uint64_t* coordinates, size_t count) const noexcept;

private:
    // Breakpoint count of dimension, 1 past the last axis or on an empty one.
    uint64_t sizeOf(size_t dimension) const noexcept;
    double interpolate(size_t dimension, Scratch& scratch) const noexcept;
};

} // namespace qmr
