/*
 * Holds the list of bit operations that cut a field out of a raw sample, along with the field's
 * type, and gives the resulting bits that type. addOperation() gathers the operations while the
 * map is built; finish() then reads the payload as floating, signed or unchanged.
 */
#include "qmr/channels/BitFieldMap.h"

#include <bit>
#include <cmath>
#include <utility>

#include "qmr/channels/RawSampleLayout.h"

namespace qmr {

using zarncom::ScalarValue;

namespace {

// Widens an IEEE 754 half to a float without loss; 0x3C00 has exponent 15 and gives 1.0.
float halfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    if (exponent == 0) {
        // Zero and subnormal halves count in steps of 2 to the power -24.
        const float magnitude = std::ldexp(float(mantissa), -24);
        return sign != 0 ? -magnitude : magnitude;
    }
    // Infinity keeps its zero mantissa and NaN its payload bits.
    if (exponent == 0x1F)
        return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
    // 112 is the difference of the exponent biases, 127 - 15.
    return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

ScalarValue floatValue(float value) { return ScalarValue(std::bit_cast<uint32_t>(value), ScalarValue::kFloat); }

} // namespace

BitFieldMap::BitFieldMap(BitFieldMap&& other) noexcept { *this = std::move(other); }

BitFieldMap& BitFieldMap::operator=(BitFieldMap&& other) noexcept
{
    if (this != &other) {
        operations = std::move(other.operations);
        // A moved-from vector has no specified content, so it is emptied explicitly.
        other.operations.clear();
        storageType = other.storageType;
        resultType = other.resultType;
        valueKind = other.valueKind;
        bitWidth = other.bitWidth;
        errorFlag = other.errorFlag;
        sampleBytes = other.sampleBytes;
        byteOffset = other.byteOffset;
        byteLength = other.byteLength;
    }
    return *this;
}

void BitFieldMap::addOperation(const BitOperation& operation)
{
    // An empty operation marks the whole map as faulty, while an identity is left out to save work
    // per sample.
    if (operation.empty)
        errorFlag = true;
    if (!operation.isIdentity())
        operations.push_back(operation);
}

ScalarValue BitFieldMap::finish(ScalarValue value) const noexcept
{
    const uint64_t payload = value.payload();
    if (valueKind == RawSampleLayout::kFloating) {
        switch (bitWidth) {
        case 32:
            return ScalarValue(payload & 0xFFFFFFFFu, ScalarValue::kFloat);
        case 64:
            return ScalarValue(payload, ScalarValue::kDouble);
        case 16:
            return floatValue(halfToFloat(uint16_t(payload)));
        default:
            // No floating format is known here for other widths.
            return ScalarValue::nan();
        }
    }
    if (valueKind == RawSampleLayout::kSigned) {
        const uint32_t code = value.code();
        // Marks a plain integer as signed and leaves its payload bits as they are.
        if ((code & (ScalarValue::kComCodeBit | ScalarValue::kFloatingBit | ScalarValue::kSignedBit)) == 0)
            return ScalarValue(payload, code | ScalarValue::kSignedBit);
    }
    return value;
}

} // namespace qmr
