/*
 * Converts between a channel's input and output numbers using settings copied from its sensor item
 * by load. Going forward, bits are picked from the input, then either a function table or
 * reciprocal, scale and offset are applied; toInput undoes these steps in reverse order.
 */
#include <setup/channels/ChannelScaling.h>

#include "channels/ChannelValues.h"

#include <setup/sensors/FunctionTable.h>
#include <setup/sensors/SensorProperties.h>

#include <opalite5/Identifiers.h>

#include <cmath>
#include <limits>

using namespace channelvalues;

namespace {

// Truncates toward zero into 64 bits; what does not fit (or is not a number)
// gives 0 rather than undefined behaviour.
int64_t truncated(double x) noexcept
{
    // The upper bound, 2^63, is itself excluded because the largest int64_t is one less; -2^63
    // fits and is let through.
    if (!std::isfinite(x) || x >= 9.2233720368547758e18 || x < -9.2233720368547758e18)
        return 0;
    return static_cast<int64_t>(x);
}

} // namespace

ChannelScaling::ChannelScaling() = default;
ChannelScaling::ChannelScaling(ChannelScaling&&) noexcept = default;
ChannelScaling& ChannelScaling::operator=(ChannelScaling&&) noexcept = default;
ChannelScaling::~ChannelScaling() = default;

void ChannelScaling::load(const zarn::RCPtr<SetupItem>& sensor)
{
    *this = ChannelScaling();
    if (!sensor)
        return;
    // Without a stored gain, 10 makes rawValue and packRawValue pass numbers through unchanged.
    gain = read<uint8_t>(*sensor, VID_GAIN).value_or(10);
    isSigned = nonZeroByte(*sensor, VID_SIGNED);
    scale = read<double>(*sensor, VID_MULTIPLIER).value_or(1.0);
    offset = read<double>(*sensor, VID_OFFSET).value_or(0.0);
    reciprocal = nonZeroByte(*sensor, VID_RECIPROCAL);
    if (sensor->tid() == TID_BIT_STRING) {
        auto items = std::make_unique<BitStringSet>();
        BitStringSensorProperties::loadFromStore(*items, *sensor);
        bitStrings = std::move(items);
    }
    if (sensor->tid() == TID_FUNCTION) {
        zarn::RCPtr<FunctionTable> loaded(new FunctionTable);
        loaded->load(sensor);
        table = std::move(loaded);
    }
}

// Gain 0 takes the low 16 bits, and gains 1 to 9 take the 8 bits starting at bit gain - 1. With
// gain 9, 0x1234 gives 0x12, which is 18.
double ChannelScaling::rawValue(double x) const noexcept
{
    if (gain >= 10)
        return x;
    const auto bits = static_cast<uint16_t>(truncated(x));
    if (gain == 0)
        return isSigned ? static_cast<double>(static_cast<int16_t>(bits)) : static_cast<double>(bits);
    const auto byte = static_cast<uint8_t>(bits >> (gain - 1));
    return isSigned ? static_cast<double>(static_cast<int8_t>(byte)) : static_cast<double>(byte);
}

// Puts the number back where rawValue finds it, with all other bits zero: 18 with gain 9 gives
// 4608. A negative number comes back as its unsigned bit pattern.
double ChannelScaling::packRawValue(double y) const noexcept
{
    if (gain >= 10)
        return y;
    const uint64_t bits = static_cast<uint64_t>(truncated(y));
    if (gain == 0)
        return static_cast<double>(static_cast<uint16_t>(bits));
    return static_cast<double>(static_cast<uint16_t>((bits & 0xFF) << (gain - 1)));
}

double ChannelScaling::apply(double x) const noexcept
{
    double r = rawValue(x);
    if (reciprocal) {
        // A zero input gives 0 outright, without the offset.
        if (r == 0.0)
            return 0.0;
        r = 1.0 / r;
    }
    return r * scale + offset;
}

double ChannelScaling::toOutput(double x) const noexcept
{
    // A table replaces reciprocal, scale and offset, but the bits are still picked first.
    if (table)
        return table->toReal(zarncom::ScalarValue::fromDouble(rawValue(x))).toDouble();
    return apply(x);
}

double ChannelScaling::toInput(double y) const noexcept
{
    if (table)
        return packRawValue(table->toRaw(zarncom::ScalarValue::fromDouble(y)).toDouble());
    double a = y;
    if (!(scale == 1.0 && offset == 0.0)) {
        // A scale of 0 has no inverse, so 1 is used to avoid dividing by zero. Otherwise, scale 2
        // and offset 5 turn 25 back into 12.5 - 2.5 = 10.
        const double s = scale == 0.0 ? 1.0 : scale;
        a = y * (1.0 / s) - offset / s;
    }
    if (reciprocal) {
        if (a == 0.0)
            return 0.0;
        a = 1.0 / a;
    }
    return packRawValue(a);
}

// Any loaded table makes this false, whatever its points are.
bool ChannelScaling::isIdentity() const noexcept
{
    return !table && (gain < 1 || gain > 9) && !reciprocal && scale == 1.0 && offset == 0.0;
}
