// The store forms of RationalFunction: four coefficients, or the older gain,
// offset and reciprocal flag, all through the store's raw item calls.

#include "zarncom/values/RationalFunction.h"

#include <cstdint>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

namespace zarncom {

namespace {

// The store's numbers for the four coefficients of f(x) = (N1·x + N0) / (D1·x + D0).
constexpr uint16_t kVidRationalN0 = 12011;
constexpr uint16_t kVidRationalN1 = 12012;
constexpr uint16_t kVidRationalD0 = 12014;
constexpr uint16_t kVidRationalD1 = 12015;

// A value of another size is not this coefficient: fallback.
double readCoefficient(OP5_ITEM item, uint16_t vid, double fallback) noexcept
{
    double value = 0;
    if (OP5_getValueSize(item, vid) != sizeof value || OP5_getValue(item, vid, &value, sizeof value) != sizeof value)
        return fallback;
    return value;
}

bool writeCoefficient(OP5_ITEM item, uint16_t vid, const ScalarValue& coefficient) noexcept
{
    const double value = coefficient.toDouble();
    return OP5_setValue(item, vid, &value, sizeof value) == OP5_OK;
}

} // namespace

RationalFunction RationalFunction::readOpalite(OP5_ITEM item) noexcept
{
    return {ScalarValue::fromDouble(readCoefficient(item, kVidRationalN1, 1.0)),
            ScalarValue::fromDouble(readCoefficient(item, kVidRationalN0, 0.0)),
            ScalarValue::fromDouble(readCoefficient(item, kVidRationalD1, 0.0)),
            ScalarValue::fromDouble(readCoefficient(item, kVidRationalD0, 1.0))};
}

bool RationalFunction::writeOpalite(OP5_ITEM item) const noexcept
{
    // Every coefficient is tried, so one refusal does not leave the rest unwritten.
    bool written = writeCoefficient(item, kVidRationalN1, a);
    written = writeCoefficient(item, kVidRationalN0, b) && written;
    written = writeCoefficient(item, kVidRationalD1, c) && written;
    written = writeCoefficient(item, kVidRationalD0, d) && written;
    return written;
}

RationalFunction RationalFunction::readOpaliteLinear(OP5_ITEM item) noexcept
{
    const double gain = readCoefficient(item, VID_MULTIPLIER, 1.0);
    const double offset = readCoefficient(item, VID_OFFSET, 0.0);
    uint8_t reciprocal = 0;
    if (OP5_getValueSize(item, VID_RECIPROCAL) != sizeof reciprocal ||
        OP5_getValue(item, VID_RECIPROCAL, &reciprocal, sizeof reciprocal) != sizeof reciprocal)
        reciprocal = 0;
    if (reciprocal != 0)
        return {ScalarValue::fromDouble(offset), ScalarValue::fromDouble(gain), ScalarValue::fromDouble(1.0),
                ScalarValue::fromDouble(0.0)};
    return makeLinear(ScalarValue::fromDouble(gain), ScalarValue::fromDouble(offset));
}

bool RationalFunction::writeOpaliteLinear(OP5_ITEM item) const
{
    if (isLinear()) {
        bool written = OP5_deleteValue(item, VID_RECIPROCAL) == OP5_OK;
        written = writeCoefficient(item, VID_MULTIPLIER, a) && written;
        written = writeCoefficient(item, VID_OFFSET, b) && written;
        return written;
    }
    if (!isReciprocal())
        throw zarn::Exception("RationalFunction::writeOpaliteLinear can't extract offset");
    const uint8_t reciprocal = 1;
    bool written = OP5_setValue(item, VID_RECIPROCAL, &reciprocal, sizeof reciprocal) == OP5_OK;
    written = writeCoefficient(item, VID_MULTIPLIER, b) && written;
    written = writeCoefficient(item, VID_OFFSET, a) && written;
    return written;
}

} // namespace zarncom
