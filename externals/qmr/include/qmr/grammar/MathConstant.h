#pragma once
// qmr::MathConstant: a named constant that a script may use by name, and the
// five built-in ones (PI, PHI, E, true, false) every builder knows.

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "qmr/grammar/MathOp.h"
#include "zarn/base/String.h"

namespace qmr {

struct MathConstant {
    zarn::String name;            // compared exactly
    MathOp kind = MathOp::Real;   // Integer, Unsigned or Real
    uint64_t value = 0;           // the value's bits, read by kind
    uint64_t extra = 0;           // carried into the constant's instruction
    zarn::String text;            // a second text (units); empty for the built-ins

    static MathConstant real(zarn::String name, double value)
    {
        return MathConstant{std::move(name), MathOp::Real, std::bit_cast<uint64_t>(value), 0, {}};
    }
    static MathConstant integer(zarn::String name, int64_t value)
    {
        return MathConstant{std::move(name), MathOp::Integer, static_cast<uint64_t>(value), 0, {}};
    }
    static MathConstant unsignedInteger(zarn::String name, uint64_t value)
    {
        return MathConstant{std::move(name), MathOp::Unsigned, value, 0, {}};
    }

    double realValue() const noexcept { return std::bit_cast<double>(value); }
    int64_t intValue() const noexcept { return static_cast<int64_t>(value); }
};

namespace OpaliteMath {

// PI, PHI, E, true, false, in that order; built before any caller runs.
std::span<const MathConstant> builtinConstants() noexcept;
// The first record in [first, last) with exactly that name, or null.
const MathConstant* findConstant(const MathConstant* first, const MathConstant* last, const zarn::String& name);
const MathConstant* findBuiltinConstant(const zarn::String& name);
// Appends copies of the five built-ins in table order.
void fillSetupConstants(std::vector<MathConstant>& list);
// Appends each name followed by one blank.
void constantNamesText(const MathConstant* first, const MathConstant* last, zarn::String& text);

} // namespace OpaliteMath

} // namespace qmr
