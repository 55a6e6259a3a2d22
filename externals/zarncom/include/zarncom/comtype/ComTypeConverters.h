/*
 * Converts raw ECU numbers to engineering values and back through static run functions, each
 * compiled for one combination of stages and usable as a ComType::Routine. A run function carries
 * the value in a local from stage to stage, while the gain, offset, denominator, masks and
 * function table are read from the object on each call. The raw direction also depends on the raw
 * type and bounds recorded when the routine was chosen, so a change to a conversion attribute must
 * empty the cached converters before the next call. The axis-source stage leaves the object and
 * enters the conversion entry points of another ComType.
 */
#pragma once
// The converter routines of ComType: two families of fixed chains of stages,
// every attribute test decided by the template parameters.
//   ToEngineeringConverter<masked, stage, user scalar, rounded>: 72 routines;
//   ToRawConverter<user scalar, stage, raw kind>: 46 (the axis-source and
//   function-table stages have one each, without a raw kind).
// Raw to engineering: mask, stage, user scalar, rounding; the result keeps
// the type its stages gave. Engineering to raw: user scalar, inverse stage,
// raw kind, saturation to the raw type, sign fill.

#include <cmath>
#include <cstdint>

#include "zarncom/comtype/ComType.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/values/ExactArithmetic.h"

namespace zarncom {

namespace detail {

// Shifts a raw value between the element sizes of an object and its axis
// source; floating values are not shifted.
inline ScalarValue widthAdapted(const ScalarValue& value, uint32_t from, uint32_t to) noexcept
{
    if ((value.code() & ScalarValue::kFloatingBit) != 0 || from == to)
        return value;
    // Widening moves the value to the high end: 0x12 from 1 byte to 2 becomes 0x1200. The & 63
    // keeps the shift count below the 64 bits of the payload.
    if (from < to)
        return ScalarValue(value.payload() << ((8 * (to - from)) & 63), value.code());
    const unsigned n = (8 * (from - to)) & 63;
    // Signed payloads are shifted as int64_t to keep their sign: -256 from 2 bytes to 1 gives -1.
    // A logical shift would bring in zeros at the top and make it positive.
    if ((value.code() & ScalarValue::kSignedBit) != 0)
        return ScalarValue(static_cast<uint64_t>(static_cast<int64_t>(value.payload()) >> n), value.code());
    return ScalarValue(value.payload() >> n, value.code());
}

// ceil(x - 0.5) + 0.0 below zero, else floor(x + 0.5), without a library
// call: below 2^52 the truncation of x -+ 0.5 is that integer, from there on
// (and for NaN and infinities) the sum already is.
inline double roundHalfAway(double x) noexcept
{
    constexpr double kIntegral = 4503599627370496.0;
    if (x < 0) {
        const double y = x - 0.5;
        // The bound is tested before the cast, because converting a double outside the int64_t
        // range is undefined. Here -2.5 becomes -3.0 and then -3, while -0.3 becomes -0.8 and then
        // 0.
        return y > -kIntegral ? static_cast<double>(static_cast<int64_t>(y)) + 0.0 : y + 0.0;
    }
    // NaN also arrives here, since x < 0 is false for it; it then fails the comparison below and
    // is returned without a cast.
    const double y = x + 0.5;
    return y < kIntegral ? static_cast<double>(static_cast<int64_t>(y)) : y;
}

} // namespace detail

[[gnu::always_inline]] inline ScalarValue ComType::roundByType(const ScalarValue& value) noexcept
{
    switch (value.code()) {
    case ScalarValue::kDouble:
        return detail::doubleValue(detail::roundHalfAway(value.toDouble()));
    case ScalarValue::kFloat:
        return ScalarValue::fromFloat(static_cast<float>(detail::roundHalfAway(value.toDouble())));
    case 0x42: {
        // Converted to float before rounding, so the result carries the float code and not the
        // code it came with.
        ScalarValue f = value;
        f.convertTo(ScalarValue::kFloat);
        return ScalarValue::fromFloat(static_cast<float>(detail::roundHalfAway(f.toDouble())));
    }
    default:
        return value;
    }
}

// Saturates a value to the raw type recorded with the routine, then applies the object's value and
// sign masks. Doubles bound for small integers are handled here; everything else goes to
// finishRaw.
inline ScalarValue ComType::finishChosenRaw(const ScalarValue& value, ICalibration* cal)
{
    const uint32_t type = chosenRawType_;
    const uint32_t size = type & ScalarValue::kSizeBits;
    // Doubles into integers of up to four bytes: bounds held exactly as doubles.
    if (value.code() == ScalarValue::kDouble && (type & 0x70) == 0 && size >= 1 && size <= 4) {
        const double d = value.toDouble();
        // False only for NaN, which has no integer form and falls through to finishRaw.
        if (d == d) {
            uint64_t payload;
            // Saturation comes before the casts, which are undefined for a double outside the
            // target range. A fraction that is still present is cut toward zero by the cast.
            if (d > chosenHighestD_)
                payload = chosenHighest_.payload();
            else if (d < chosenLowestD_)
                payload = chosenLowest_.payload();
            else if ((type & ScalarValue::kSignedBit) != 0)
                payload = static_cast<uint64_t>(static_cast<int64_t>(d));
            else
                payload = static_cast<uint64_t>(d);
            if ((type & ScalarValue::kSignedBit) == 0 || size < 8)
                payload &= size >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * size)) - 1;
            // Restores the sign bits the width mask removed: -2 in one signed byte is masked to
            // 0xFE, bit 7 is set, and the upper 56 bits are filled with ones again.
            if ((type & ScalarValue::kSignedBit) != 0 && (payload >> (8 * size - 1) & 1) != 0)
                payload |= ~((uint64_t(1) << (8 * size)) - 1);
            const uint64_t p = payload & valueMask();
            // Where signMask() is a single bit, subtracting it from 0 sets that bit and all above
            // it, so a negative field narrower than the type is extended too. With the bit clear
            // the OR adds nothing.
            return ScalarValue(p | (0 - (p & signMask())), type);
        }
    }
    return finishRaw(value, cal);
}

// Only the branch for S is compiled into each instance. The exact-arithmetic branches pass the
// type code of the value computed so far, not that of the gain, offset or denominator.
template <ComType::Stage S>
ScalarValue ComType::forwardAt(const ScalarValue& v, ICalibration* cal)
{
    if constexpr (S == Stage::AxisSource) {
        ComType* source = axisSource(cal);
        if (source == nullptr)
            return v;
        const ScalarValue shifted = detail::widthAdapted(v, dataRef().size, source->dataRef().size);
        return source->rawToEngineering(shifted, kWholeObject, cal);
    } else if constexpr (S == Stage::FunctionTable) {
        return functionTable_->lookup(v);
    } else if constexpr (S == Stage::ReciprocalDouble) {
        const double x = v.toDouble() + offsetAsDouble_;
        // Tested after the offset is added, because the sum is the divisor. With gain 100 and
        // offset 5, raw 15 gives 100 / 20 = 5.
        if (x == 0.0)
            return {};
        return detail::doubleValue(gainAsDouble_ / x);
    } else if constexpr (S == Stage::ReciprocalValue) {
        const ScalarValue t = detail::exact(v, detail::Arith::Add, offset_, v.code());
        if (t.payload() == 0)
            return {};
        return detail::exact(gain_, detail::Arith::Div, t, t.code());
    } else if constexpr (S == Stage::Identity) {
        return v;
    } else if constexpr (S == Stage::DenominatorOnly) {
        return detail::exact(v, detail::Arith::Div, denominator_, v.code());
    } else if constexpr (S == Stage::LinearDouble) {
        const double product = v.toDouble() * gainAsDouble_;
        return detail::doubleValue(product + offsetAsDouble_);
    } else if constexpr (S == Stage::LinearValue) {
        const ScalarValue scaled = detail::exact(gain_, detail::Arith::Mul, v, v.code());
        return detail::exact(scaled, detail::Arith::Add, offset_, scaled.code());
    } else {
        // With gain 3, denominator 4 and offset 1, raw 8 goes 24, 6, 7; the inverse goes 7, 6, 24,
        // 8.
        const ScalarValue scaled = detail::exact(gain_, detail::Arith::Mul, v, v.code());
        const ScalarValue divided = detail::exact(scaled, detail::Arith::Div, denominator_, scaled.code());
        return detail::exact(divided, detail::Arith::Add, offset_, divided.code());
    }
}

// Undoes forwardAt with the steps in reverse order. The linear stages need a gain other than zero;
// ComType::toRaw calls refuseZeroGain before it converts.
template <ComType::Stage S>
ScalarValue ComType::inverseAt(const ScalarValue& v, ICalibration* cal)
{
    if constexpr (S == Stage::AxisSource) {
        ComType* source = axisSource(cal);
        if (source == nullptr)
            return v;
        const ScalarValue raw = source->engineeringToRaw(v, kWholeObject, cal);
        // The source's raw value is shifted back to this object's size. Bits dropped on the way
        // forward do not return: 0x1234 in 2 bytes reads as 0x12 in a 1-byte source and comes back
        // as 0x1200.
        return detail::widthAdapted(raw, source->dataRef().size, dataRef().size);
    } else if constexpr (S == Stage::FunctionTable) {
        return functionTable_->map(v);
    } else if constexpr (S == Stage::ReciprocalDouble) {
        if (v.payload() == 0)
            return {};
        double y = gainAsDouble_ / v.toDouble() - offsetAsDouble_;
        if ((rawType(cal) & ScalarValue::kFloatingBit) == 0)
            y = detail::roundHalfAway(y);
        return detail::doubleValue(y);
    } else if constexpr (S == Stage::ReciprocalValue) {
        if (v.payload() == 0)
            return {};
        const ScalarValue q = detail::exact(gain_, detail::Arith::Div, v, v.code());
        const ScalarValue t = detail::exact(q, detail::Arith::Sub, offset_, q.code());
        return (rawType(cal) & ScalarValue::kFloatingBit) == 0 ? roundByType(t) : t;
    } else if constexpr (S == Stage::Identity) {
        return v;
    } else if constexpr (S == Stage::DenominatorOnly) {
        return detail::exact(v, detail::Arith::Mul, denominator_, v.code());
    } else if constexpr (S == Stage::LinearDouble) {
        return detail::doubleValue((v.toDouble() - offsetAsDouble_) / gainAsDouble_);
    } else if constexpr (S == Stage::LinearValue) {
        const ScalarValue shifted = detail::exact(v, detail::Arith::Sub, offset_, v.code());
        return detail::exact(shifted, detail::Arith::Div, gain_, shifted.code());
    } else {
        const ScalarValue shifted = detail::exact(v, detail::Arith::Sub, offset_, v.code());
        const ScalarValue scaled = detail::exact(shifted, detail::Arith::Mul, denominator_, shifted.code());
        return detail::exact(scaled, detail::Arith::Div, gain_, scaled.code());
    }
}

// Prepares the value for finishChosenRaw. Unsigned turns negatives into 0 before rounding, signed
// only rounds, and floating passes the value through with its fraction.
template <ComType::RawKind K>
[[gnu::always_inline]] inline ScalarValue ComType::rawKindAt(const ScalarValue& v) noexcept
{
    if constexpr (K == RawKind::Unsigned) {
        if (v.code() == ScalarValue::kDouble)
            return v.toDouble() < 0 ? ScalarValue(0, ScalarValue::kU32) : roundByType(v);
        if (v.lessThan(ScalarValue(0, ScalarValue::kU32)))
            return ScalarValue(0, ScalarValue::kU32);
        return roundByType(v);
    } else if constexpr (K == RawKind::Signed) {
        return roundByType(v);
    } else {
        return v;
    }
}

// The cell reaches only the user scalar, so without one the routine converts every cell alike.
// Because out is assigned last, it may be the same object as in.
template <bool Masked, ComType::Stage S, bool WithUserScalar, bool Rounded>
struct ComType::ToEngineeringConverter {
    static ScalarValue& run(ComType& object, ScalarValue& out, const ScalarValue& in, const CellIndex& cell,
                            ICalibration* context)
    {
        ScalarValue v = Masked ? object.masked(in) : in;
        v = object.forwardAt<S>(v, context);
        if constexpr (WithUserScalar)
            v = object.applyUserScalar(v, cell, context);
        if constexpr (Rounded)
            v = roundByType(v);
        out = v;
        return out;
    }
};

// Seven stages with three raw kinds plus two stages without one make 23 routines, doubled by the
// user scalar to 46.
template <bool WithUserScalar, ComType::Stage S, ComType::RawKind K>
struct ComType::ToRawConverter {
    static ScalarValue& run(ComType& object, ScalarValue& out, const ScalarValue& in, const CellIndex& cell,
                            ICalibration* context)
    {
        ScalarValue v = in;
        // The user scalar is applied last on the way to engineering units, so it has to be removed
        // first here.
        if constexpr (WithUserScalar)
            v = object.invertUserScalar(v, cell, context);
        v = object.inverseAt<S>(v, context);
        // These two stages skip rawKindAt, so their result reaches finishChosenRaw without being
        // rounded here.
        if constexpr (S != Stage::AxisSource && S != Stage::FunctionTable)
            v = rawKindAt<K>(v);
        out = object.finishChosenRaw(v, context);
        return out;
    }
};

} // namespace zarncom
