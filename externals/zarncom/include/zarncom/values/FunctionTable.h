#pragma once
// zarncom::FunctionTable: converts raw values to engineering values through
// breakpoints, linearly between them or by stepping to the nearer one, and
// back. Shared by its owners through the reference count; changed only while
// one owner builds it.

#include <cstdint>
#include <vector>

#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarncom/values/ScalarValue.h"

namespace zarncom {

class ZinArchive;

struct Breakpoint {
    ScalarValue raw;
    ScalarValue real;
};

// The fraction used instead of the exact one when a table does not interpolate.
double stepFraction(double fraction) noexcept;

class FunctionTable : public zarn::thread::RCObjectBase {
public:
    FunctionTable() = default;
    // From the legacy arrays of count + 2 numbers each: the two ends, then
    // the breakpoints; with count 0 nothing is set.
    FunctionTable(uint32_t count, const int32_t* raws, const float* reals);

    // Raw to real. Outside the table (or with no breakpoints) the error text
    // makes the result empty, else the error value is the result, else the
    // nearer end's real (highReal for an empty table).
    ScalarValue lookup(const ScalarValue& raw) const noexcept;

    // The breakpoints' raws prepared once for many lookups, which search them
    // by halves where lookup's comparisons are plain ones: bounds hold the
    // running maximum of raws 1 to n-1 (minimum for a falling table), so that
    // halving them finds the breakpoint the linear search finds, in any order.
    struct Search {
        // For double raws, which lookup compares as doubles.
        std::vector<double> bounds;
        double first = 0.0;
        bool falling = false;
        // False when some comparison would not be one of doubles: no
        // breakpoints, a communication-code raw, or a NaN raw.
        bool usable = false;
        // For integer raws, when every breakpoint raw is an integer within
        // int64 (unsigned ones below 2^63): lookup compares those exactly.
        std::vector<int64_t> integerBounds;
        int64_t integerFirst = 0;
        bool integersUsable = false;
    };
    Search prepareSearch() const;
    // lookup(raw) exactly; a double raw, or an integer one, is searched by
    // halves when the search was prepared for that kind.
    ScalarValue lookup(const ScalarValue& raw, const Search& search) const noexcept;
    // Real to raw; outside the reals the nearer end's raw.
    ScalarValue map(const ScalarValue& real) const noexcept;
    ScalarValue realMinimum() const noexcept;
    ScalarValue realMaximum() const noexcept;
    // The ends from the breakpoints; nothing changes without breakpoints.
    void updateEnds() noexcept;

    const std::vector<Breakpoint>& breakpoints() const noexcept { return breakpoints_; }
    std::vector<Breakpoint>& breakpoints() noexcept { return breakpoints_; }
    const ScalarValue& lowReal() const noexcept { return lowReal_; }
    const ScalarValue& highReal() const noexcept { return highReal_; }
    const ScalarValue& lowRaw() const noexcept { return lowRaw_; }
    const ScalarValue& highRaw() const noexcept { return highRaw_; }
    void setLowReal(const ScalarValue& value) noexcept { lowReal_ = value; }
    void setHighReal(const ScalarValue& value) noexcept { highReal_ = value; }
    void setLowRaw(const ScalarValue& value) noexcept { lowRaw_ = value; }
    void setHighRaw(const ScalarValue& value) noexcept { highRaw_ = value; }
    bool interpolates() const noexcept { return interpolate_; }
    void setInterpolate(bool interpolate) noexcept { interpolate_ = interpolate; }
    bool isSigned() const noexcept { return signed_; }
    void setSigned(bool isSigned) noexcept { signed_ = isSigned; }
    const zarn::String& errorText() const noexcept { return errorText_; }
    void setErrorText(const zarn::String& text) { errorText_ = text; }
    const ScalarValue& errorValue() const noexcept { return errorValue_; }
    void setErrorValue(const ScalarValue& value) noexcept { errorValue_ = value; }

    // The ZIN record of the archive's version; reading replaces the breakpoints.
    void serialize(ZinArchive& archive);
    // The fixed record of the oldest bodies: a 16-bit count, the raws as
    // 32-bit integers, the reals as 32-bit floats.
    void writeLegacy(ZinArchive& archive) const;
    static zarn::RCPtr<FunctionTable> readLegacy(ZinArchive& archive);

    // The data-store form. save throws zarn::narrow_cast_error, appending
    // nothing, for more breakpoints than 16 bits count.
    void save(OP5_ITEM item) const;
    // False, the breakpoints kept, when the item has no breakpoint children.
    bool load(OP5_ITEM item);

private:
    // What lies outside the table gives: no value, the error value, or fallback.
    ScalarValue outside(const ScalarValue& fallback) const noexcept;
    ScalarValue between(size_t index, const ScalarValue& raw) const noexcept;

    std::vector<Breakpoint> breakpoints_;
    ScalarValue lowReal_;
    ScalarValue highReal_;
    ScalarValue lowRaw_;
    ScalarValue highRaw_;
    bool interpolate_ = true;
    bool signed_ = false;
    zarn::String errorText_;
    ScalarValue errorValue_;
};

} // namespace zarncom
