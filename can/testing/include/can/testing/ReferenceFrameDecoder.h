#pragma once
// A plain decoder of received CAN frames, for tests and benchmarks: what a
// receive signal stored in a setup (its source, and its channel's scalar or
// text table) makes of a payload. Written bit by bit and apart from the
// importers, so that it can check what they store.

#include <opalite/CanSource.h>

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class SetupItem;

namespace can::testing {

// One raw value as the payload holds it.
struct RawValue {
    enum Kind { Signed, Unsigned, Real };
    Kind kind = Unsigned;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    double real = 0.0;

    double toDouble() const;
    // Integers in decimal; a real with 17 significant digits.
    std::string text() const;
    friend bool operator==(const RawValue&, const RawValue&) = default;
};

// The bits of one signal: LSB position (8 x byte + bit in byte, in both
// orders), length, value type (0 signed, 1 unsigned, 2 float, 3 double).
struct BitLayout {
    uint16_t startBit = 0;
    uint16_t length = 0;
    uint8_t dataType = 1;
    bool littleEndian = true;
};

// Null when a bit lies outside the payload, the length is 0 or over 64, or a
// float is not 32 (double: 64) bits long.
std::optional<RawValue> extractRaw(const BitLayout& layout, std::span<const uint8_t> payload);

// A channel's conversion: a scalar, or a text table keyed by the raw value.
struct Conversion {
    bool isTextTable = false;
    double multiplier = 1.0;
    double offset = 0.0;
    bool reciprocal = false;
    struct Entry {
        uint32_t value = 0;
        std::string text;
    };
    std::vector<Entry> entries;

    // raw x multiplier + offset; with reciprocal (1 / raw) x multiplier +
    // offset, 0 for a raw 0.
    double physical(const RawValue& raw) const;
    // The first entry whose 32-bit value is the raw value; null when none or
    // the raw value does not fit 32 bits.
    const std::string* text(const RawValue& raw) const;
};

// A receive signal read back from its channel item.
struct ReceiveSignal {
    // Identifier and multiplexing as the device readers see them.
    CanSource source;
    BitLayout layout;
    // The CAN FD mark and the wide layout values.
    bool fd = false;
    bool multiplexor = false;
    Conversion conversion;
    zarn::RCPtr<SetupItem> sourceItem;
};

// The channel's source (reference 1 followed to its end) read by the plain
// source reader, with the wide start bit and length when stored; the
// conversion from reference 65. Null without a readable source.
std::optional<ReceiveSignal> readReceiveSignal(const zarn::RCPtr<SetupItem>& channel);

// The conversion item itself: a scalar (TID_SCALAR) or a text table
// (TID_BIT_STRING with TID_GROUP entries); a missing item is the unity scalar.
Conversion readConversion(const zarn::RCPtr<SetupItem>& item);

} // namespace can::testing
