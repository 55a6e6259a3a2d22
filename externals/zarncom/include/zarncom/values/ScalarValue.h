#pragma once
// zarncom::ScalarValue: the ECU library's number. A 64-bit payload and a type
// code that says how to read it: bits 0-3 the size in bytes, 0x10 boolean,
// 0x20 communication code, 0x40 floating, 0x80 signed integer; code 0 is no
// value. Raw ECU values, engineering values, limits, defaults and breakpoints
// are all ScalarValues, and the value pipelines do their arithmetic through it,
// element by element, so it stays a plain record and nothing here throws
// (the ZIN records aside, whose archive reports its own read failures).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include <opalite5/op5.h>

#include "zarn/base/String.h"
#include "zarncom/values/EcuComCode.h"

namespace zarn {
class Archive;
}

namespace zarncom {

class ZinArchive;

class ScalarValue {
public:
    // The type codes; every other code is invalid.
    static constexpr uint32_t kEmpty = 0x00;
    static constexpr uint32_t kU8 = 0x01;
    static constexpr uint32_t kU16 = 0x02;
    static constexpr uint32_t kU24 = 0x03;
    static constexpr uint32_t kU32 = 0x04;
    static constexpr uint32_t kU64 = 0x08;
    static constexpr uint32_t kBool = 0x11;
    static constexpr uint32_t kComCode16 = 0x22;
    static constexpr uint32_t kComCode24 = 0x23;
    static constexpr uint32_t kComCode32 = 0x24;
    static constexpr uint32_t kFloat = 0x44;
    static constexpr uint32_t kDouble = 0x48;
    static constexpr uint32_t kS8 = 0x81;
    static constexpr uint32_t kS16 = 0x82;
    static constexpr uint32_t kS24 = 0x83;
    static constexpr uint32_t kS32 = 0x84;
    static constexpr uint32_t kS64 = 0x88;

    static constexpr uint32_t kSizeBits = 0x0F;
    static constexpr uint32_t kBoolBit = 0x10;
    static constexpr uint32_t kComCodeBit = 0x20;
    static constexpr uint32_t kFloatingBit = 0x40;
    static constexpr uint32_t kSignedBit = 0x80;

    // storageTypeOf of a code that the data store has no number for.
    static constexpr uint8_t kNoStorageType = 255;

    // Which fallback the XML form takes when the type entry is missing.
    enum class XmlFallback { Double, Int64 };

    constexpr ScalarValue() noexcept = default;
    constexpr ScalarValue(uint64_t payload, uint32_t code) noexcept : payload_(payload), code_(code) {}

    static ScalarValue fromDouble(double value) noexcept;
    static ScalarValue fromFloat(float value) noexcept;
    // The payload sign-extended; code should be a signed kind.
    static ScalarValue fromSigned(int64_t value, uint32_t code = kS64) noexcept;
    static ScalarValue fromUnsigned(uint64_t value, uint32_t code = kU64) noexcept;
    // A stored value-type number and its payload, unchanged.
    static ScalarValue fromStorage(int storageType, uint64_t payload) noexcept;
    // The little-endian low bytes of a typed record (code & 0x0F of them),
    // sign-extended for signed kinds; a code not in the table gives the empty
    // value, since its size may be more than a payload holds.
    static ScalarValue fromTypedBytes(uint32_t code, const uint8_t* bytes) noexcept;
    static ScalarValue nan() noexcept;
    // The limits of a code, of that code; an unknown code gives it with payload 0.
    static ScalarValue lowest(uint32_t code) noexcept;
    static ScalarValue highest(uint32_t code) noexcept;

    uint64_t payload() const noexcept { return payload_; }
    uint32_t code() const noexcept { return code_; }

    // --- type helpers ---
    static bool isKnownCode(uint32_t code) noexcept;
    static uint32_t sizeOfType(uint32_t code) noexcept { return code & kSizeBits; }
    static uint32_t signedTypeOfSize(uint32_t size) noexcept { return (size & kSizeBits) | kSignedBit; }
    // Unsigned integer kinds become the signed kind of their size; others stay.
    static uint32_t makeSigned(uint32_t code) noexcept;
    static bool isFloating(uint32_t code) noexcept { return code == kFloat || code == kDouble; }
    static bool isSignedInteger(uint32_t code) noexcept { return (code & 0xC0) == kSignedBit; }
    // Stored value-type number to code; *swapped (when given) tells whether the
    // stored bytes are in the order opposite to the host's.
    static uint32_t typeCodeOf(int storageType, bool* swapped = nullptr) noexcept;
    static uint8_t storageTypeOf(uint32_t code) noexcept;
    uint8_t storageTypeOf() const noexcept { return storageTypeOf(code_); }

    // Empty, or a floating NaN.
    bool isInvalid() const noexcept;
    bool isFloating() const noexcept { return isFloating(code_); }
    bool isSigned() const noexcept { return isSignedInteger(code_); }
    // The value as a double, integers by their signedness. Inline, since the
    // value pipelines take it of every sample.
    double toDouble() const noexcept
    {
        if (code_ == kDouble)
            return std::bit_cast<double>(payload_);
        if (code_ == kFloat)
            return std::bit_cast<float>(static_cast<uint32_t>(payload_));
        if (isSignedInteger(code_))
            return static_cast<double>(static_cast<int64_t>(payload_));
        return static_cast<double>(payload_);
    }

    // Truncations toward zero as convertTo makes them: NaN gives 0, a value
    // beyond the target the target's nearest limit. Inline, as toDouble.
    static int64_t truncatedInt64(double value) noexcept
    {
        if (value != value)
            return 0;
        if (value >= 0x1p63)
            return std::numeric_limits<int64_t>::max();
        if (value < -0x1p63)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(value);
    }
    static uint64_t truncatedUInt64(double value) noexcept
    {
        if (value != value || value <= -1.0)
            return 0;
        if (value >= 0x1p64)
            return std::numeric_limits<uint64_t>::max();
        return static_cast<uint64_t>(value);
    }

    // --- arithmetic: a floating operand makes the result floating (double
    // wins), among integers the left operand's code is kept and the payload
    // wraps without being narrowed to the code's width. Integer division by 0,
    // and the most negative signed value by -1, give the empty value. ---
    friend ScalarValue operator+(const ScalarValue& a, const ScalarValue& b) noexcept;
    friend ScalarValue operator-(const ScalarValue& a, const ScalarValue& b) noexcept;
    friend ScalarValue operator*(const ScalarValue& a, const ScalarValue& b) noexcept;
    friend ScalarValue operator/(const ScalarValue& a, const ScalarValue& b) noexcept;
    // Floating values by n per cent of themselves; integers by n, held at the
    // kind's limits; communication codes stay.
    ScalarValue step(int64_t n) const noexcept;
    // By n mod 64 bits; right shifts are arithmetic for signed kinds.
    ScalarValue shiftLeft(unsigned n) const noexcept;
    ScalarValue shiftRight(unsigned n) const noexcept;
    // Computed in unsigned arithmetic: the most negative signed value keeps
    // its bits instead of overflowing. Unsigned integers become signed.
    ScalarValue negate() const noexcept;
    // Floating values lose the sign bit, negative signed integers are
    // negated as negate() does; unsigned integers stay.
    ScalarValue absolute() const noexcept;
    // Floating values rounded half away from zero, keeping their code;
    // integers stay.
    ScalarValue roundToInteger() const noexcept;
    // The value as a float: doubles narrowed, integers by their signedness.
    float toFloat() const noexcept;

    // --- comparisons: exact across signedness; NaN equals nothing ---
    bool equals(const ScalarValue& other) const noexcept;
    bool lessThan(const ScalarValue& other) const noexcept;
    bool greaterThan(const ScalarValue& other) const noexcept;
    bool lessOrEqual(const ScalarValue& other) const noexcept;
    bool greaterOrEqual(const ScalarValue& other) const noexcept;
    // The same payload and code: records compare by what they hold, where
    // equals() compares the numbers.
    friend constexpr bool operator==(const ScalarValue&, const ScalarValue&) noexcept = default;

    // --- conversion ---
    // In place, by wrapping or truncation toward zero, never clamped to the
    // target; a floating value that its integer intermediate cannot hold
    // becomes that intermediate's limit, NaN 0. An unknown code does nothing.
    void convertTo(uint32_t code) noexcept;
    // S32, U32, S64 or U64, whichever first holds exactly this value.
    bool narrowToInteger() noexcept;
    EcuComCode toComCode() const noexcept;
    // Size 2, 3 or anything else for the 16-, 24- and 32-bit form.
    void setComCode(const EcuComCode& code, uint32_t size) noexcept;

    // --- interpolation ---
    // The value at fraction x from this value to end.
    ScalarValue interpolate(const ScalarValue& end, double x) const noexcept;
    // Where value lies from lo to hi: 0 at lo, 1 at hi; 0 when they are equal.
    static double fractionOf(const ScalarValue& value, const ScalarValue& lo, const ScalarValue& hi) noexcept;

    // --- texts ---
    // Base 10 decimal, 16 "0x" and 2 "0b" with every byte of the size; any
    // other base "".
    zarn::String toString(int base) const;
    // Floating kinds through the double formatter ('f', 'e', 'E', 'g', 'G').
    zarn::String toDisplayString(char format, int precision) const;
    zarn::String toText() const;
    // "@4u:", "@2i:-5", "0x1F", "1.5" and the like; what does not read is empty.
    static ScalarValue fromString(const zarn::String& text);
    // The text read in that code as it is, without narrowing; payload 0 when
    // it does not read. Without a base the text's prefix decides.
    static ScalarValue parse(const zarn::String& text, uint32_t code, int base);
    static ScalarValue parse(const zarn::String& text, uint32_t code);
    // "@", a size digit (1, 2, 3, 4 or 8), a kind letter, ":": true and
    // length 4. "u", "i" and "f" give their kinds (false for a size the kind
    // lacks); any other letter gives code 0. False and code 0 otherwise.
    static bool parseTypePrefix(std::u16string_view text, uint32_t& code, size_t& length) noexcept;

    // --- stored forms ---
    // The XML archive: the type code under typeName, the payload under
    // valueName in its code's form. Loading without a type entry reads the
    // value as a double, or by the Int64 fallback as a signed 64-bit integer
    // (an unsigned one, of kind U64, when the text is beyond the signed range).
    void serialize(zarn::Archive& archive, const wchar_t* valueName, const wchar_t* typeName,
                   XmlFallback fallback = XmlFallback::Double);
    // The typed transfer itself; a loaded code not in the table gives the empty value.
    void serializeXml(zarn::Archive& archive, const wchar_t* valueName, const wchar_t* typeName);
    // ZIN records, read or written by the archive's direction. Typed: a 16-bit
    // code, then the code's size in bytes; reading a code not in the table
    // throws, since its length is unknown.
    void serializeTyped(ZinArchive& archive);
    // 8 bytes of double; reading gives a double.
    void serializeAsDouble(ZinArchive& archive);
    // 4 bytes of signed integer (floating values truncated); reading gives S32.
    void serializeAsInt32(ZinArchive& archive);
    // The 8 payload bytes; the code stays.
    void serializeRaw64(ZinArchive& archive);
    // The low 32 payload bits, with a warning when more are set; the code stays.
    void serializeBitmask32(ZinArchive& archive);
    // A store item's value-type number (1 byte) and payload (8 bytes); empty
    // when either is missing or of another size.
    static ScalarValue readItem(OP5_ITEM item, uint16_t typeVid, uint16_t valueVid) noexcept;
    // False, writing nothing, for a code the store has no number for.
    bool writeItem(OP5_ITEM item, uint16_t typeVid, uint16_t valueVid) const noexcept;

private:
    uint64_t payload_ = 0;
    uint32_t code_ = kEmpty;
};

// Passed and returned by value in every value pipeline.
static_assert(std::is_trivially_copyable_v<ScalarValue>);

} // namespace zarncom
