#include "zarncom/values/ScalarValue.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>

namespace zarncom {

namespace {

using SV = ScalarValue;

constexpr double kTwo31 = 2147483648.0;
constexpr double kTwo32 = 4294967296.0;
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

float floatOf(uint64_t payload) { return std::bit_cast<float>(static_cast<uint32_t>(payload)); }
double doubleOf(uint64_t payload) { return std::bit_cast<double>(payload); }
uint64_t floatBits(float value) { return std::bit_cast<uint32_t>(value); }
uint64_t doubleBits(double value) { return std::bit_cast<uint64_t>(value); }

uint64_t lowBytes(uint64_t payload, unsigned bytes)
{
    return bytes >= 8 ? payload : payload & ((uint64_t(1) << (8 * bytes)) - 1);
}

uint64_t signExtend(uint64_t payload, unsigned bytes)
{
    if (bytes == 0 || bytes >= 8)
        return payload;
    const unsigned shift = 64 - 8 * bytes;
    return static_cast<uint64_t>(static_cast<int64_t>(payload << shift) >> shift);
}

// Truncations toward zero that stay defined: NaN gives 0, a value beyond the
// target the target's nearest limit.
int64_t truncInt64(double value)
{
    return ScalarValue::truncatedInt64(value);
}

int32_t truncInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= kTwo31)
        return std::numeric_limits<int32_t>::max();
    if (value < -kTwo31)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint64_t truncUInt64(double value)
{
    return ScalarValue::truncatedUInt64(value);
}

uint32_t truncUInt32(double value)
{
    if (std::isnan(value) || value <= -1.0)
        return 0;
    if (value >= kTwo32)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

// A double beyond the float range becomes an infinity instead of undefined behaviour.
float narrowFloat(double value)
{
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

double asDouble(const SV& v) { return v.toDouble(); }

float asFloat(const SV& v)
{
    switch (v.code()) {
    case SV::kDouble:
        return narrowFloat(doubleOf(v.payload()));
    case SV::kFloat:
        return floatOf(v.payload());
    default:
        if (SV::isSignedInteger(v.code()))
            return static_cast<float>(static_cast<int64_t>(v.payload()));
        return static_cast<float>(v.payload());
    }
}

enum class Op { Add, Sub, Mul, Div };

template <typename T>
T apply(Op op, T a, T b)
{
    switch (op) {
    case Op::Add:
        return a + b;
    case Op::Sub:
        return a - b;
    case Op::Mul:
        return a * b;
    case Op::Div:
        break;
    }
    return a / b;
}

SV arithmetic(const SV& a, const SV& b, Op op)
{
    SV r = a;
    if ((r.code() & SV::kComCodeBit) != 0)
        r.convertTo(r.code() & SV::kSizeBits);

    if (b.code() == SV::kDouble)
        return SV::fromDouble(apply(op, asDouble(r), doubleOf(b.payload())));
    if (b.code() == SV::kFloat) {
        if (r.code() == SV::kDouble)
            return SV::fromDouble(apply(op, doubleOf(r.payload()), static_cast<double>(floatOf(b.payload()))));
        return SV::fromFloat(apply(op, asFloat(r), floatOf(b.payload())));
    }
    if (r.code() == SV::kFloat)
        return SV::fromFloat(apply(op, floatOf(r.payload()), asFloat(b)));
    if (r.code() == SV::kDouble)
        return SV::fromDouble(apply(op, doubleOf(r.payload()), asDouble(b)));

    const uint64_t x = r.payload();
    const uint64_t y = b.payload();
    if (op != Op::Div)
        return SV(apply(op, x, y), r.code());
    if (y == 0)
        return SV();
    if (SV::isSignedInteger(r.code()) && SV::isSignedInteger(b.code())) {
        const int64_t sx = static_cast<int64_t>(x);
        const int64_t sy = static_cast<int64_t>(y);
        if (sx == std::numeric_limits<int64_t>::min() && sy == -1)
            return SV();
        return SV(static_cast<uint64_t>(sx / sy), r.code());
    }
    return SV(x / y, r.code());
}

struct Limits {
    uint64_t lowest;
    uint64_t highest;
};

Limits limitsOf(uint32_t code)
{
    switch (code) {
    case SV::kU8:
        return {0, 0xFF};
    case SV::kU16:
    case SV::kComCode16:
        return {0, 0xFFFF};
    case SV::kU24:
    case SV::kComCode24:
        return {0, 0xFFFFFF};
    case SV::kU32:
    case SV::kComCode32:
        return {0, 0xFFFFFFFF};
    case SV::kU64:
        return {0, ~uint64_t(0)};
    case SV::kBool:
        return {0, 1};
    case SV::kFloat:
        return {floatBits(-FLT_MAX), floatBits(FLT_MAX)};
    case SV::kDouble:
        return {doubleBits(-DBL_MAX), doubleBits(DBL_MAX)};
    case SV::kS8:
        return {static_cast<uint64_t>(int64_t(-128)), 127};
    case SV::kS16:
        return {static_cast<uint64_t>(int64_t(-32768)), 32767};
    case SV::kS24:
        return {static_cast<uint64_t>(int64_t(-8388608)), 8388607};
    case SV::kS32:
        return {static_cast<uint64_t>(int64_t(std::numeric_limits<int32_t>::min())),
                static_cast<uint64_t>(std::numeric_limits<int32_t>::max())};
    case SV::kS64:
        return {static_cast<uint64_t>(std::numeric_limits<int64_t>::min()),
                static_cast<uint64_t>(std::numeric_limits<int64_t>::max())};
    default:
        return {0, 0};
    }
}

struct StorageEntry {
    uint32_t code;
    bool swapped;
};

constexpr StorageEntry kStorageTypes[] = {
    {SV::kDouble, false},    {SV::kFloat, false},     {SV::kU32, true},        {SV::kU32, false},
    {SV::kS32, true},        {SV::kS32, false},       {SV::kU16, true},        {SV::kU16, false},
    {SV::kS16, true},        {SV::kS16, false},       {SV::kS8, false},        {SV::kU8, false},
    {SV::kEmpty, false},     {SV::kEmpty, false},     {SV::kEmpty, false},     {SV::kEmpty, false},
    {SV::kEmpty, false},     {SV::kEmpty, false},     {SV::kEmpty, false},     {SV::kU64, true},
    {SV::kU64, false},       {SV::kS64, true},        {SV::kS64, false},       {SV::kU24, true},
    {SV::kU24, false},       {SV::kS24, true},        {SV::kS24, false},       {SV::kComCode16, false},
    {SV::kComCode24, false}, {SV::kComCode32, false}, {SV::kComCode16, true},  {SV::kComCode24, true},
    {SV::kComCode32, true},  {SV::kDouble, true},     {SV::kFloat, true},      {SV::kBool, false},
};

// Whether a floating value lies in an integer kind's range, so that a copy
// converted to it can be exact (a truncation held at a limit is not).
bool fitsInteger(double value, uint32_t code)
{
    switch (code) {
    case SV::kS32:
        return value >= -kTwo31 && value < kTwo31;
    case SV::kU32:
        return value > -1.0 && value < kTwo32;
    case SV::kS64:
        return value >= -kTwo63 && value < kTwo63;
    case SV::kU64:
        return value > -1.0 && value < kTwo64;
    default:
        return false;
    }
}

} // namespace

// --- construction and type helpers ---

ScalarValue ScalarValue::fromDouble(double value) noexcept { return ScalarValue(doubleBits(value), kDouble); }

ScalarValue ScalarValue::fromFloat(float value) noexcept { return ScalarValue(floatBits(value), kFloat); }

ScalarValue ScalarValue::fromSigned(int64_t value, uint32_t code) noexcept
{
    return ScalarValue(static_cast<uint64_t>(value), code);
}

ScalarValue ScalarValue::fromUnsigned(uint64_t value, uint32_t code) noexcept { return ScalarValue(value, code); }

ScalarValue ScalarValue::fromStorage(int storageType, uint64_t payload) noexcept
{
    return ScalarValue(payload, typeCodeOf(storageType));
}

ScalarValue ScalarValue::fromTypedBytes(uint32_t code, const uint8_t* bytes) noexcept
{
    if (!isKnownCode(code))
        return ScalarValue();
    const unsigned size = sizeOfType(code);
    uint64_t payload = 0;
    for (unsigned i = 0; i < size; ++i)
        payload |= uint64_t(bytes[i]) << (8 * i);
    if (isSignedInteger(code))
        payload = signExtend(payload, size);
    return ScalarValue(payload, code);
}

ScalarValue ScalarValue::nan() noexcept { return ScalarValue(0x7FF8000000000000ull, kDouble); }

ScalarValue ScalarValue::lowest(uint32_t code) noexcept { return ScalarValue(limitsOf(code).lowest, code); }

ScalarValue ScalarValue::highest(uint32_t code) noexcept { return ScalarValue(limitsOf(code).highest, code); }

bool ScalarValue::isKnownCode(uint32_t code) noexcept
{
    switch (code) {
    case kEmpty:
    case kU8:
    case kU16:
    case kU24:
    case kU32:
    case kU64:
    case kBool:
    case kComCode16:
    case kComCode24:
    case kComCode32:
    case kFloat:
    case kDouble:
    case kS8:
    case kS16:
    case kS24:
    case kS32:
    case kS64:
        return true;
    default:
        return false;
    }
}

uint32_t ScalarValue::makeSigned(uint32_t code) noexcept
{
    switch (code) {
    case kU8:
    case kU16:
    case kU24:
    case kU32:
    case kU64:
        return code | kSignedBit;
    default:
        return code;
    }
}

uint32_t ScalarValue::typeCodeOf(int storageType, bool* swapped) noexcept
{
    StorageEntry entry{kEmpty, false};
    if (storageType >= 0 && storageType < static_cast<int>(std::size(kStorageTypes)))
        entry = kStorageTypes[storageType];
    if (swapped != nullptr)
        *swapped = entry.swapped;
    return entry.code;
}

uint8_t ScalarValue::storageTypeOf(uint32_t code) noexcept
{
    switch (code) {
    case kU8:
        return 11;
    case kU16:
        return 7;
    case kU24:
        return 24;
    case kU32:
        return 3;
    case kU64:
        return 20;
    case kBool:
        return 35;
    case kComCode16:
        return 27;
    case kComCode24:
        return 28;
    case kComCode32:
        return 29;
    case kFloat:
        return 1;
    case kDouble:
        return 0;
    case kS8:
        return 10;
    case kS16:
        return 9;
    case kS24:
        return 26;
    case kS32:
        return 5;
    case kS64:
        return 22;
    default:
        return kNoStorageType;
    }
}

bool ScalarValue::isInvalid() const noexcept
{
    if (code_ == kEmpty)
        return true;
    if (code_ == kFloat)
        return std::isnan(floatOf(payload_));
    if (code_ == kDouble)
        return std::isnan(doubleOf(payload_));
    return false;
}

// --- arithmetic ---

ScalarValue operator+(const ScalarValue& a, const ScalarValue& b) noexcept { return arithmetic(a, b, Op::Add); }
ScalarValue operator-(const ScalarValue& a, const ScalarValue& b) noexcept { return arithmetic(a, b, Op::Sub); }
ScalarValue operator*(const ScalarValue& a, const ScalarValue& b) noexcept { return arithmetic(a, b, Op::Mul); }
ScalarValue operator/(const ScalarValue& a, const ScalarValue& b) noexcept { return arithmetic(a, b, Op::Div); }

ScalarValue ScalarValue::step(int64_t n) const noexcept
{
    if (n == 0 || (code_ & kComCodeBit) != 0)
        return *this;
    if (code_ == kDouble) {
        const double v = doubleOf(payload_);
        return fromDouble(v + (v / 100) * static_cast<double>(n));
    }
    if (code_ == kFloat) {
        const float v = floatOf(payload_);
        return fromFloat(v + (v / 100) * static_cast<float>(n));
    }
    const Limits limits = limitsOf(code_);
    if (isSignedInteger(code_)) {
        // 128 bits, so that no difference overflows.
        const __int128 v = static_cast<int64_t>(payload_);
        const __int128 lo = static_cast<int64_t>(limits.lowest);
        const __int128 hi = static_cast<int64_t>(limits.highest);
        const __int128 by = n;
        if (n < 0 ? v - lo < -by : hi - v < by)
            return ScalarValue(n < 0 ? limits.lowest : limits.highest, code_);
        return ScalarValue(static_cast<uint64_t>(static_cast<int64_t>(v + by)), code_);
    }
    const uint64_t v = payload_;
    const uint64_t by = n < 0 ? uint64_t(0) - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    if (n < 0)
        return ScalarValue(v - limits.lowest < by ? limits.lowest : v - by, code_);
    return ScalarValue(limits.highest - v < by ? limits.highest : v + by, code_);
}

ScalarValue ScalarValue::shiftLeft(unsigned n) const noexcept { return ScalarValue(payload_ << (n % 64), code_); }

ScalarValue ScalarValue::shiftRight(unsigned n) const noexcept
{
    n %= 64;
    if (isSignedInteger(code_))
        return ScalarValue(static_cast<uint64_t>(static_cast<int64_t>(payload_) >> n), code_);
    return ScalarValue(payload_ >> n, code_);
}

ScalarValue ScalarValue::negate() const noexcept
{
    if (code_ == kDouble)
        return ScalarValue(payload_ ^ (uint64_t(1) << 63), code_);
    if (code_ == kFloat)
        return ScalarValue(payload_ ^ (uint64_t(1) << 31), code_);
    return ScalarValue(uint64_t(0) - payload_, makeSigned(code_));
}

ScalarValue ScalarValue::absolute() const noexcept
{
    if (code_ == kDouble)
        return ScalarValue(payload_ & ~(uint64_t(1) << 63), code_);
    if (code_ == kFloat)
        return ScalarValue(payload_ & ~(uint64_t(1) << 31), code_);
    if (isSignedInteger(code_) && static_cast<int64_t>(payload_) < 0)
        return ScalarValue(uint64_t(0) - payload_, code_);
    return *this;
}

ScalarValue ScalarValue::roundToInteger() const noexcept
{
    // std::round, not floor(x + 0.5): the sum rounds 0.49999999999999994 up to 1.
    if (code_ == kDouble)
        return fromDouble(std::round(std::bit_cast<double>(payload_)));
    if (code_ == kFloat)
        return fromFloat(std::round(std::bit_cast<float>(static_cast<uint32_t>(payload_))));
    return *this;
}

float ScalarValue::toFloat() const noexcept
{
    if (code_ == kFloat)
        return std::bit_cast<float>(static_cast<uint32_t>(payload_));
    if (code_ == kDouble)
        return static_cast<float>(std::bit_cast<double>(payload_));
    if (isSignedInteger(code_))
        return static_cast<float>(static_cast<int64_t>(payload_));
    return static_cast<float>(payload_);
}

// --- comparisons ---

bool ScalarValue::equals(const ScalarValue& other) const noexcept
{
    if (code_ == other.code_) {
        if (code_ == kFloat)
            return floatOf(payload_) == floatOf(other.payload_);
        if (code_ == kDouble)
            return doubleOf(payload_) == doubleOf(other.payload_);
        return payload_ == other.payload_;
    }
    if ((code_ & kComCodeBit) != 0)
        return toComCode() == other.toComCode();
    if (isFloating() || other.isFloating())
        return asDouble(*this) == asDouble(other);
    return payload_ == other.payload_;
}

bool ScalarValue::lessThan(const ScalarValue& other) const noexcept
{
    if (code_ == other.code_) {
        if (code_ == kFloat)
            return floatOf(payload_) < floatOf(other.payload_);
        if (code_ == kDouble)
            return doubleOf(payload_) < doubleOf(other.payload_);
        if (isSigned())
            return static_cast<int64_t>(payload_) < static_cast<int64_t>(other.payload_);
        return payload_ < other.payload_;
    }
    if (isFloating() || other.isFloating())
        return asDouble(*this) < asDouble(other);
    const bool aSigned = isSigned();
    const bool bSigned = other.isSigned();
    if (aSigned == bSigned) {
        if (aSigned)
            return static_cast<int64_t>(payload_) < static_cast<int64_t>(other.payload_);
        return payload_ < other.payload_;
    }
    constexpr uint64_t kTopBit = uint64_t(1) << 63;
    // An unsigned value from 2^63 up is above every signed one.
    if (!aSigned && payload_ >= kTopBit)
        return false;
    if (aSigned && other.payload_ >= kTopBit)
        return true;
    return static_cast<int64_t>(payload_) < static_cast<int64_t>(other.payload_);
}

bool ScalarValue::greaterThan(const ScalarValue& other) const noexcept { return other.lessThan(*this); }

bool ScalarValue::lessOrEqual(const ScalarValue& other) const noexcept
{
    return equals(other) || lessThan(other);
}

bool ScalarValue::greaterOrEqual(const ScalarValue& other) const noexcept
{
    return equals(other) || greaterThan(other);
}

// --- conversion ---

void ScalarValue::convertTo(uint32_t code) noexcept
{
    if (code == code_ || !isKnownCode(code))
        return;
    const bool floating = isFloating();
    const double value = floating ? asDouble(*this) : 0.0;
    const unsigned size = sizeOfType(code);
    switch (code) {
    case kEmpty:
        break;
    case kU8:
    case kU16:
    case kU24:
    case kU32:
        payload_ = lowBytes(floating ? static_cast<uint64_t>(truncInt64(value)) : payload_, size);
        break;
    case kU64:
        if (floating)
            payload_ = truncUInt64(value);
        break;
    case kS8:
    case kS16:
        payload_ = signExtend(floating ? static_cast<uint64_t>(int64_t(truncInt32(value))) : payload_, size);
        break;
    case kS24:
    case kS32: {
        const int32_t wide = floating ? truncInt32(value) : static_cast<int32_t>(static_cast<uint32_t>(payload_));
        if (code == kS32)
            payload_ = static_cast<uint64_t>(int64_t(wide));
        else if (wide < 0)
            payload_ = (uint64_t(static_cast<uint32_t>(wide)) & 0xFFFFFF) | ~uint64_t(0xFFFFFF);
        else
            payload_ = uint64_t(static_cast<uint32_t>(wide)) & 0xFFFFFF;
        break;
    }
    case kS64:
        if (floating)
            payload_ = static_cast<uint64_t>(truncInt64(value));
        break;
    case kFloat:
        payload_ = floatBits(asFloat(*this));
        break;
    case kDouble:
        payload_ = doubleBits(asDouble(*this));
        break;
    case kBool:
        payload_ = payload_ != 0 ? 1 : 0;
        break;
    default:
        // The communication-code kinds.
        setComCode(toComCode(), size);
        break;
    }
    code_ = code;
}

bool ScalarValue::narrowToInteger() noexcept
{
    for (const uint32_t code : {kS32, kU32, kS64, kU64}) {
        if (isFloating() && !fitsInteger(asDouble(*this), code))
            continue;
        ScalarValue copy = *this;
        copy.convertTo(code);
        // Equal payloads are not enough between kinds of other signedness.
        if (copy.equals(*this) && !copy.lessThan(*this) && !copy.greaterThan(*this)) {
            *this = copy;
            return true;
        }
    }
    return false;
}

EcuComCode ScalarValue::toComCode() const noexcept
{
    const uint32_t raw = isFloating() ? truncUInt32(asDouble(*this)) : static_cast<uint32_t>(payload_);
    switch (sizeOfType(code_)) {
    case 2:
        return EcuComCode::fromCode13(static_cast<uint16_t>(raw));
    case 3:
        return EcuComCode::fromCode24(raw);
    default:
        return EcuComCode::fromCode32(raw);
    }
}

void ScalarValue::setComCode(const EcuComCode& code, uint32_t size) noexcept
{
    switch (size) {
    case 2:
        payload_ = code.toCode13();
        code_ = kComCode16;
        break;
    case 3:
        payload_ = code.toCode24();
        code_ = kComCode24;
        break;
    default:
        payload_ = code.toCode32();
        code_ = kComCode32;
        break;
    }
}

// --- interpolation ---

ScalarValue ScalarValue::interpolate(const ScalarValue& end, double x) const noexcept
{
    const bool wide = sizeOfType(code_) > 4 || sizeOfType(end.code_) > 4;
    if (!isFloating() && !end.isFloating() && wide) {
        const bool swap = greaterThan(end);
        const ScalarValue& low = swap ? end : *this;
        const ScalarValue& high = swap ? *this : end;
        if (swap)
            x = 1 - x;
        // 32.32 fixed point, so that 64-bit ends keep every bit.
        const uint64_t span = high.payload_ - low.payload_;
        const uint64_t f = static_cast<uint64_t>(truncInt64(x * kTwo32));
        const uint64_t result = low.payload_ + (((span & 0xFFFFFFFF) * f) >> 32) + (span >> 32) * f;
        return ScalarValue(result, isSigned() || end.isSigned() ? kS64 : kU64);
    }
    const double a = asDouble(*this);
    const double b = asDouble(end);
    // Scaled down first, so that the difference stays finite.
    if (b > 1e24)
        return fromDouble(((b / 1000 - a / 1000) * x + a / 1000) * 1000);
    return fromDouble(a + (b - a) * x);
}

double ScalarValue::fractionOf(const ScalarValue& value, const ScalarValue& lo, const ScalarValue& hi) noexcept
{
    const bool wide = sizeOfType(lo.code_) > 4 || sizeOfType(hi.code_) > 4;
    if (!lo.isFloating() && !hi.isFloating() && wide) {
        __int128 v = 0;
        __int128 l = 0;
        __int128 h = 0;
        // A floating value between integer ends is truncated toward zero.
        if (value.isSigned() || hi.isSigned()) {
            int64_t sv = value.isFloating() ? truncInt64(asDouble(value)) : static_cast<int64_t>(value.payload_);
            int64_t sl = static_cast<int64_t>(lo.payload_);
            int64_t sh = static_cast<int64_t>(hi.payload_);
            constexpr int64_t kQuarter = int64_t(1) << 62;
            if (std::min(sl, sh) <= -kQuarter && std::max(sl, sh) >= kQuarter - 1) {
                sv /= 2;
                sl /= 2;
                sh /= 2;
            }
            v = sv;
            l = sl;
            h = sh;
        } else {
            v = value.isFloating() ? truncUInt64(asDouble(value)) : value.payload_;
            l = lo.payload_;
            h = hi.payload_;
        }
        __int128 distance = v - l;
        __int128 span = h - l;
        if (span == 0)
            return 0.0;
        constexpr __int128 kTwo52 = __int128(1) << 52;
        if (span >= kTwo52 || span <= -kTwo52) {
            distance >>= 12;
            span >>= 12;
        }
        return static_cast<double>(distance) / static_cast<double>(span);
    }
    double v = asDouble(value);
    double l = asDouble(lo);
    double h = asDouble(hi);
    if (h > 1e24) {
        v /= 1000;
        l /= 1000;
        h /= 1000;
    }
    if (h == l)
        return 0.0;
    return (v - l) / (h - l);
}

} // namespace zarncom
