/*
 * Loads a sensor definition from a store item, saves it again, and applies it to samples. Decoding
 * takes a raw word through byte order, byte window, mask, conversion and lookup table; encodeValue
 * goes back from the table to the window. decodeBlock chooses one specialised loop per block from
 * the sensor's flags, while blocks that decode themselves go through decodeBlockInPlace. The
 * methods share flags, byteSelect, bitMask and dataType, so these have to agree with one another,
 * which load and setSigned see to.
 */
#include "qmr/channels/LogSensorInfo.h"

#include <algorithm>
#include <bit>
#include <string>

#include <opalite/BitStringStore.h>
#include <opalite/ReadWriteValueMixin.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "qmr/channels/Formatters.h"
#include "qmr/channels/RawSampleBlock.h"
#include "zarn/base/FloorLog2.h"

namespace qmr {

using zarncom::ScalarValue;

namespace {

constexpr uint64_t kAllOnes = ~uint64_t(0);

// The size of T becomes the stored length, which is why callers name the type and do not leave it
// to deduction.
template <typename T>
void put(OP5_ITEM item, uint16_t vid, T value) noexcept
{
    OP5_setValue(item, vid, &value, sizeof value);
}

void putText(OP5_ITEM item, uint16_t vid, const zarn::String& text) noexcept
{
    // An empty text removes the value, so none from an earlier save survives.
    if (text.empty())
        OP5_deleteValue(item, vid);
    else
        OP5_setUtf16(item, vid, std::u16string(text).c_str());
}

// The kind bit of a store item type; 0 for a type that is no sensor kind.
uint16_t kindFlagOf(uint16_t tid) noexcept
{
    switch (tid) {
    case TID_SCALAR:
        return LogSensorInfo::kScalar;
    case TID_RATIONAL:
        return LogSensorInfo::kRational;
    case TID_INTEGRATE:
    case TID_INTEGRATOR:
        return LogSensorInfo::kIntegrating;
    case TID_BITMASK:
        return LogSensorInfo::kBitMaskKind;
    case TID_FUNCTION:
        return LogSensorInfo::kLookupTable;
    case TID_FUNCTION_STRING:
        return LogSensorInfo::kFunctionString;
    case TID_COMSTR:
        return LogSensorInfo::kComString;
    case TID_BIT_STRING:
        return LogSensorInfo::kBitString;
    case TID_MATHS:
        return LogSensorInfo::kMaths;
    default:
        return 0;
    }
}

// Eight bytes are a case of their own because shifting a 64-bit number by 64 is undefined. Size 3
// gives 0xFFFFFF.
uint64_t lowBytesMask(int size) noexcept { return size >= 8 ? kAllOnes : (uint64_t(1) << (8 * size)) - 1; }

// The low size bytes of v, sign-extended from their top bit or zero-extended.
template <bool Signed>
constexpr uint64_t extendFrom(uint64_t v, int size) noexcept
{
    if (size >= 8)
        return v;
    const uint64_t low = v & ((uint64_t(1) << (8 * size)) - 1);
    if constexpr (Signed) {
        const uint64_t sign = uint64_t(1) << (8 * size - 1);
        // Flipping the sign bit and subtracting it extends without a branch. For one byte, 0xFE
        // becomes 0x7E, and less 0x80 that is -2; 0x05 becomes 0x85 and then 5 again.
        return (low ^ sign) - sign;
    } else {
        return low;
    }
}

// Byte k moves to place N - 1 - k, and bytes above N are dropped: three bytes 0x123456 become
// 0x563412.
template <int N>
constexpr uint64_t reverseBytes(uint64_t v) noexcept
{
    uint64_t out = 0;
    for (int k = 0; k < N; ++k)
        out |= ((v >> (8 * k)) & 0xFF) << (8 * (N - 1 - k));
    return out;
}

} // namespace

LogSensorInfo::LogSensorInfo() = default;

// The bookmark set by load is not in this list, so a copy is not tied to the stored item. A new
// field has to be added here by hand, or clone loses it. The formatter is shared through its
// pointer.
LogSensorInfo::LogSensorInfo(const LogSensorInfo& other)
    : zarn::thread::RCObjectBase(other),
      byteSelect(other.byteSelect),
      name(other.name),
      comment(other.comment),
      sampleBytes(other.sampleBytes),
      bitMask(other.bitMask),
      rangeLow(other.rangeLow),
      rangeHigh(other.rangeHigh),
      conversion(other.conversion),
      flags(other.flags),
      dataType(other.dataType),
      table(other.table),
      functionString(other.functionString),
      bitString(other.bitString),
      count(other.count),
      itemTid(other.itemTid),
      storedTid(other.storedTid),
      displayFormat(other.displayFormat),
      formatter(other.formatter),
      mathsText(other.mathsText),
      legacy(other.legacy),
      units(other.units),
      reserved(other.reserved)
{
}

LogSensorInfo::~LogSensorInfo() = default;

zarn::RCPtr<LogSensorInfo> LogSensorInfo::clone() const { return zarn::RCPtr<LogSensorInfo>(new LogSensorInfo(*this)); }

bool LogSensorInfo::load(OP5_ITEM item)
{
    // Cleared first, so that loading a second time does not leave two kinds set.
    flags &= uint16_t(~kKindBits);
    storedTid = -1;

    bool scaled = false;
    // A stored scaling type names the kind. Without one the item's own type is the kind, and only
    // then does storedTid record it.
    const uint16_t scalingType = Opalite5::getValueOr<uint16_t>(item, VID_SCALING_TYPE, TID_SENSOR_LIBRARY, &scaled);
    uint16_t kind = scalingType;
    if (!scaled) {
        kind = OP5_getTid(item, nullptr);
        storedTid = kind;
    }
    itemTid = int16_t(kind);
    bookmark = OP5_createBookmark(item);

    const uint16_t kindFlag = kindFlagOf(kind);
    // An unknown kind fails here, with itemTid and bookmark already changed but the name, units,
    // range and the rest untouched.
    if (kindFlag == 0)
        return false;
    flags |= kindFlag;

    Opalite5::getString(item, VID_NAME, name);
    Opalite5::getString(item, VID_COMMENT, comment);
    zarn::String unitsText;
    // Units are parsed only when the item has a text for them; otherwise the present ones stay.
    if (Opalite5::getString(item, VID_UNITS, unitsText))
        units.parse(unitsText);
    Opalite5::getString(item, VID_FORMAT, displayFormat);
    ensureFormatter();

    const auto setFlag = [this](uint16_t bit, bool on) { flags = on ? uint16_t(flags | bit) : uint16_t(flags & ~bit); };
    setFlag(kReciprocal, Opalite5::getValueOr<uint8_t>(item, VID_RECIPROCAL, 0) != 0);

    // 0 stands for the whole 16-bit word and so two bytes; another value selects one byte, until a
    // stored data type says otherwise.
    byteSelect = Opalite5::getValueOr<uint8_t>(item, VID_GAIN, 0);
    sampleBytes = byteSelect == 0 ? 2 : 1;
    setFlag(kSigned, Opalite5::getValueOr<uint8_t>(item, VID_SIGNED, 0) != 0);

    bool typed = false;
    const uint8_t storedType = Opalite5::getValueOr<uint8_t>(item, VID_DATA_TYPE, 0, &typed);
    if (typed) {
        dataType = int32_t(ScalarValue::typeCodeOf(storedType));
        if (dataType != 0) {
            // The type code carries its width in the low four bits and its sign in 0x80: 0x84
            // means four bytes, signed. It overrules the size and sign read before.
            sampleBytes = dataType & 0xF;
            setFlag(kSigned, (dataType & 0x80) != 0);
            // A two-byte type uses the whole word. For other widths a byteSelect of 0 has to go,
            // since selectByte would take it as a 16-bit word and cut the value.
            if (sampleBytes == 2)
                byteSelect = 0;
            else if (byteSelect == 0)
                byteSelect = kNoByteSelect;
        }
    }

    // The present bounds are the fallback, so a missing value changes nothing.
    rangeLow = Opalite5::getValueOr<double>(item, VID_MIN, rangeLow);
    rangeHigh = Opalite5::getValueOr<double>(item, VID_MAX, rangeHigh);

    conversion = (flags & kRational) != 0 ? zarncom::RationalFunction::readOpalite(item)
                                          : zarncom::RationalFunction::readOpaliteLinear(item);

    if ((flags & kComString) != 0)
        count = Opalite5::getValueOr<int16_t>(item, VID_COUNT, count);

    // The mask is read from the narrowest value to the widest, each falling back on the one
    // before, so the widest one present wins. With only a 16-bit 0x00FF stored, both later reads
    // keep 0xFF.
    bitMask = 0;
    if ((flags & kBitMaskKind) != 0)
        bitMask = Opalite5::getValueOr<uint16_t>(item, VID_BITMASK, 0);
    bitMask = Opalite5::getValueOr<uint32_t>(item, VID_LONG_BITMASK, uint32_t(bitMask));
    bitMask = Opalite5::getValueOr<uint64_t>(item, VID_BITMASK_64, bitMask);

    // Two bits keep a missing byte order apart from one given as big-endian; save relies on this
    // to write the value or remove it.
    flags &= uint16_t(~(kByteOrderGiven | kLittleEndian));
    bool ordered = false;
    const uint8_t little = Opalite5::getValueOr<uint8_t>(item, VID_LITTLE_ENDIAN, 0, &ordered);
    if (ordered)
        flags |= little != 0 ? uint16_t(kByteOrderGiven | kLittleEndian) : uint16_t(kByteOrderGiven);

    // A kind named by the item keeps its details in its first child of that kind.
    OP5_ITEM details = scaled ? Opalite5::firstItem(item, kind) : item;
    // A kind without its child item still loads; the table, function, bit strings or maths text
    // are then left as they were.
    if (!details)
        return true;
    if ((flags & kLookupTable) != 0)
        table.load(details);
    if ((flags & kFunctionString) != 0)
        functionString.load(details);
    if ((flags & kBitString) != 0)
        Opalite5::loadBitStringSet(bitString, details);
    if ((flags & kMaths) == 0)
        return true;
    // Refused before the maths text is read, so mathsText keeps its former value although the
    // other fields are loaded.
    if (OP5_valueHandle(details, VID_LONG_VARSTR) != nullptr)
        return false;
    Opalite5::getString(details, VID_MATH_FUNCTION, mathsText);
    return true;
}

// Writes into an item that may hold an earlier save, so optional values that are unset are
// deleted; load would otherwise pick them up again.
bool LogSensorInfo::save(OP5_ITEM item) const
{
    OP5_setUtf16(item, VID_NAME, std::u16string(name).c_str());
    putText(item, VID_COMMENT, comment);
    putText(item, VID_UNITS, units.toString());

    put<uint8_t>(item, VID_GAIN, byteSelect);
    put<uint8_t>(item, VID_SIGNED, isSigned() ? 1 : 0);
    put<double>(item, VID_MIN, rangeLow);
    put<double>(item, VID_MAX, rangeHigh);

    if ((flags & kRational) != 0)
        conversion.writeOpalite(item);
    else
        conversion.writeOpaliteLinear(item);

    putText(item, VID_FORMAT, displayFormat);

    if (bitMask != 0) {
        // The 32-bit value holds only the low half: mask 0x1000000FF is stored as 0xFF here and in
        // full below. load reads the 64-bit value last, so nothing is lost.
        put<uint32_t>(item, VID_LONG_BITMASK, uint32_t(bitMask));
        put<uint64_t>(item, VID_BITMASK_64, bitMask);
    } else {
        OP5_deleteValue(item, VID_LONG_BITMASK);
        OP5_deleteValue(item, VID_BITMASK_64);
    }
    // The 16-bit form belongs to the bit mask kind alone, as in load.
    if ((flags & kBitMaskKind) != 0)
        put<uint16_t>(item, VID_BITMASK, uint16_t(bitMask));
    else
        OP5_deleteValue(item, VID_BITMASK);

    // Deleting the value keeps an unspecified byte order unspecified after the next load.
    if ((flags & kByteOrderGiven) != 0)
        put<uint8_t>(item, VID_LITTLE_ENDIAN, (flags & kLittleEndian) != 0 ? 1 : 0);
    else
        OP5_deleteValue(item, VID_LITTLE_ENDIAN);

    if ((flags & kLookupTable) != 0)
        table.save(item);
    if ((flags & kFunctionString) != 0)
        functionString.save(item);
    if ((flags & kBitString) != 0)
        Opalite5::saveBitStringSet(bitString, item);
    if ((flags & kComString) != 0)
        put<int16_t>(item, VID_COUNT, count);

    if ((flags & kMaths) != 0) {
        // Without the older token form its group children are stale.
        OP5_deleteItems(item, TID_GROUP);
        putText(item, VID_MATH_FUNCTION, mathsText);
    }

    if (dataType != 0)
        put<uint8_t>(item, VID_DATA_TYPE, ScalarValue::storageTypeOf(uint32_t(dataType)));
    else
        OP5_deleteValue(item, VID_DATA_TYPE);
    return true;
}

void LogSensorInfo::setSigned(bool isSigned) noexcept
{
    flags = isSigned ? uint16_t(flags | kSigned) : uint16_t(flags & ~kSigned);
    // Without a data type the flag alone carries the sign.
    if (dataType == 0)
        return;
    // A floating type fixes its own sign, so the flag follows the type and the argument has no
    // effect. An integer type changes with the flag: 0x04 set to signed becomes 0x84.
    if ((dataType & 0x40) != 0)
        flags = (dataType & 0x80) != 0 ? uint16_t(flags | kSigned) : uint16_t(flags & ~kSigned);
    else
        dataType = isSigned ? (dataType | 0x80) : (dataType & ~0x80);
}

void LogSensorInfo::ensureFormatter()
{
    // Without a format text there is nothing to format by.
    if (displayFormat.empty())
        formatter.reset();
    else
        formatter = zarn::RCPtr<Formatter>(new UserFormatter(displayFormat));
}

uint64_t LogSensorInfo::selectByte(uint64_t raw) const noexcept
{
    if (hasByteSelect()) {
        // byteSelect is the window's lowest bit counted from 1. For raw 0x12F0, 9 shifts by 8 and
        // gives 0x12, while 1 gives 0xF0, or -16 when signed.
        const uint64_t window = (raw >> (byteSelect - 1)) & 0xFF;
        return isSigned() ? extendFrom<true>(window, 1) : window;
    }
    if (byteSelect == 0)
        return isSigned() ? extendFrom<true>(raw, 2) : extendFrom<false>(raw, 2);
    return raw;
}

// The place value of the window's lowest bit within the word: 1 for byteSelect 1 and 256 for
// byteSelect 9.
double LogSensorInfo::byteWeight() const noexcept
{
    return hasByteSelect() ? double(uint64_t(1) << (byteSelect - 1)) : 1.0;
}

uint64_t LogSensorInfo::swapBytes(uint64_t raw, int size) const noexcept
{
    // Both bits are needed: an order that is big-endian or not given leaves the raw value as it
    // is.
    if ((flags & (kByteOrderGiven | kLittleEndian)) != (kByteOrderGiven | kLittleEndian))
        return raw;
    switch (size) {
    case 2:
        return reverseBytes<2>(raw);
    case 3:
        return reverseBytes<3>(raw);
    case 4:
        return reverseBytes<4>(raw);
    case 8:
        return reverseBytes<8>(raw);
    default:
        return raw;
    }
}

// A mask of 0 gives 0 here and does not mean unmasked; decodeRawValue tests for that case before
// it masks.
uint64_t LogSensorInfo::maskAndExtend(uint64_t raw, int size) const noexcept { return extend(raw & bitMask, size); }

uint64_t LogSensorInfo::extend(uint64_t value, int size) const noexcept
{
    // Size 0 would make extendFrom shift by a negative amount, so sizes outside 1 to 8 give 0.
    if (size < 1 || size > 8)
        return 0;
    return isSigned() ? extendFrom<true>(value, size) : extendFrom<false>(value, size);
}

namespace {

// Takes the place of a missing fetch function, so the sample loop needs no null test.
ScalarValue& fetchNothing(const RawSampleBlock&, ScalarValue& out, uint64_t) noexcept
{
    out = ScalarValue();
    return out;
}

// The raw payloads of a block, a slice at a time: without a call per sample
// when the block reads through its storage type's own reader.
constexpr uint64_t kPayloadSlice = 256;

// Calls perSample once for each index from 0 to n - 1, in ascending order. 600 samples are handled
// as slices of 256, 256 and 88.
template <typename PerSample>
void forEachPayload(RawSampleBlock& block, uint64_t n, PerSample&& perSample)
{
    const RawSampleBlock::FetchRaw fetch = block.fetchRaw != nullptr ? block.fetchRaw : &fetchNothing;
    uint64_t payloads[kPayloadSlice];
    ScalarValue raw;
    for (uint64_t first = 0; first < n; first += kPayloadSlice) {
        const uint64_t count = std::min(kPayloadSlice, n - first);
        // When the block cannot deliver a slice of payloads at once, that slice is fetched sample
        // by sample with the same result type.
        if (block.readPayloads(first, count, payloads)) {
            for (uint64_t k = 0; k < count; ++k)
                perSample(first + k, payloads[k]);
        } else {
            for (uint64_t k = 0; k < count; ++k)
                perSample(first + k, fetch(block, raw, first + k).payload());
        }
    }
}

// The block's conversion and table, tested once per block: all-double
// coefficients and a table searched by halves take evaluate's and lookup's
// results without their per-sample steps.
class BlockConversion {
public:
    // Keeps a reference to the sensor, which must outlive this object. The search is prepared only
    // for a tabled sensor, so lookup is meant for those alone.
    explicit BlockConversion(const LogSensorInfo& sensor, bool tabled)
        : sensor_(sensor), inDoubles_(sensor.conversion.doubleCoefficients(doubles_))
    {
        if (tabled)
            search_ = sensor.table.prepareSearch();
    }

    ScalarValue evaluate(const ScalarValue& x) const noexcept
    {
        // The result is wrapped from its bits with the double type code, so the lookup that may
        // follow sees a floating value.
        if (inDoubles_)
            return ScalarValue(std::bit_cast<uint64_t>(doubles_.evaluate(x.toDouble())), ScalarValue::kDouble);
        return sensor_.conversion.evaluate(x);
    }

    ScalarValue lookup(const ScalarValue& value) const noexcept { return sensor_.table.lookup(value, search_); }

private:
    const LogSensorInfo& sensor_;
    // Must stay declared before inDoubles_: members are initialised in declaration order, and in
    // the other order the empty initialiser would wipe the coefficients that doubleCoefficients
    // has just written.
    zarncom::RationalFunction::Doubles doubles_{};
    bool inDoubles_;
    zarncom::FunctionTable::Search search_;
};

// The per-block choices of the integer loop, fixed at compile time.
template <int N, bool Signed, bool Swap, bool Window, bool Masked, bool Table>
void decodeIntegers(const LogSensorInfo& sensor, RawSampleBlock& block, uint64_t n)
{
    // Odd widths take the next larger type code: 3 bytes are passed on as a 4-byte value, 5 to 7
    // as an 8-byte one. That fits because x is already extended to 64 bits.
    constexpr uint32_t code = N == 1 ? (Signed ? 0x81 : 0x01)
                              : N == 2 ? (Signed ? 0x82 : 0x02)
                              : N <= 4 ? (Signed ? 0x84 : 0x04)
                                       : (Signed ? 0x88 : 0x08);
    const uint64_t mask = sensor.bitMask & lowBytesMask(N);
    // Wraps round when byteSelect is 0, which does no harm since the shift is used only in the
    // Window case.
    const unsigned shift = sensor.byteSelect - 1u;
    const BlockConversion conversion(sensor, Table);
    // Written without a bounds check, so n must not exceed the buffer; decodeBlock limits it.
    FlaggedSample* values = block.values.data();
    forEachPayload(block, n, [&](uint64_t i, uint64_t payload) {
        uint64_t x = extendFrom<Signed>(payload, N);
        // The sign sits in another byte after the reversal, so the value is extended again. Signed
        // 16-bit 0x01FF becomes 0xFF01, which is -255.
        if constexpr (Swap)
            x = extendFrom<Signed>(reverseBytes<N>(x), N);
        if constexpr (Window)
            x = extendFrom<Signed>((x >> shift) & 0xFF, 1);
        // Comes after the window, so the mask applies to the byte already shifted down and not to
        // its place in the word.
        if constexpr (Masked)
            x = extendFrom<Signed>(x & mask, N);
        ScalarValue value = conversion.evaluate(ScalarValue(x, code));
        if constexpr (Table)
            value = conversion.lookup(value);
        values[i].set(value);
    });
}

template <uint32_t Code, bool Swap, bool Masked, bool Table>
void decodeFloats(const LogSensorInfo& sensor, RawSampleBlock& block, uint64_t n)
{
    constexpr int width = Code == ScalarValue::kFloat ? 4 : 8;
    // The mask works on the float's bit pattern, before it is read as a number, and is cut to the
    // width of the type.
    const uint64_t mask = sensor.bitMask & lowBytesMask(width);
    const BlockConversion conversion(sensor, Table);
    FlaggedSample* values = block.values.data();
    forEachPayload(block, n, [&](uint64_t i, uint64_t payload) {
        uint64_t bits = payload & lowBytesMask(width);
        if constexpr (Swap)
            bits = reverseBytes<width>(bits);
        if constexpr (Masked)
            bits &= mask;
        ScalarValue value = conversion.evaluate(ScalarValue(bits, Code));
        if constexpr (Table)
            value = conversion.lookup(value);
        values[i].set(value);
    });
}

// Turns the runtime flags into template arguments, one after the other.
template <typename F>
void withFlag(bool flag, F&& f)
{
    // The flag arrives in the lambda as a type, whose value can serve as a template argument. Both
    // branches are compiled, so each nested call doubles the number of loops built.
    if (flag)
        f(std::true_type{});
    else
        f(std::false_type{});
}

template <int N>
void decodeWidth(const LogSensorInfo& sensor, RawSampleBlock& block, uint64_t n)
{
    // Only the widths the sensor reverses; a window only of 16-bit words.
    constexpr bool canSwap = N == 2 || N == 3 || N == 4 || N == 8;
    // Tying the flag to canSwap keeps widths without a reversal from building swapped loops. Width
    // 2 has 32 variants, widths 3, 4 and 8 have 16, and the others 8.
    const bool swap = canSwap && sensor.isLittleEndian();
    const bool window = N == 2 && sensor.hasByteSelect();
    withFlag(sensor.isSigned(), [&](auto isSigned) {
        withFlag(swap, [&](auto swapped) {
            withFlag(window, [&](auto windowed) {
                withFlag(sensor.bitMask != 0, [&](auto masked) {
                    withFlag((sensor.flags & LogSensorInfo::kLookupTable) != 0, [&](auto tabled) {
                        decodeIntegers<N, isSigned, canSwap && swapped, N == 2 && windowed, masked, tabled>(sensor,
                                                                                                          block, n);
                    });
                });
            });
        });
    });
}

template <uint32_t Code>
void decodeFloatBlock(const LogSensorInfo& sensor, RawSampleBlock& block, uint64_t n)
{
    // Floating samples have neither a sign choice nor a byte window, so three flags are enough.
    withFlag(sensor.isLittleEndian(), [&](auto swapped) {
        withFlag(sensor.bitMask != 0, [&](auto masked) {
            withFlag((sensor.flags & LogSensorInfo::kLookupTable) != 0,
                     [&](auto tabled) { decodeFloats<Code, swapped, masked, tabled>(sensor, block, n); });
        });
    });
}

} // namespace

void LogSensorInfo::decodeBlock(RawSampleBlock& block) const
{
    const int32_t rawType = block.fieldMap.storageType;
    if (rawType >= 0x8000 && rawType <= 0x8008) {
        // These storage types are decoded by the block itself. That has to come first, because
        // decodeBlockInPlace reads the values it leaves in the buffer.
        block.decode();
        decodeBlockInPlace(block);
        return;
    }
    // Never more than the buffer holds.
    const uint64_t n = std::min<uint64_t>(block.count, block.values.size());
    if (n == 0)
        return;
    // Floating types are picked out before the stride is looked at; by stride alone a float would
    // be decoded as a 4-byte integer.
    if (rawType == int32_t(ScalarValue::kFloat)) {
        decodeFloatBlock<ScalarValue::kFloat>(*this, block, n);
        return;
    }
    if (rawType == int32_t(ScalarValue::kDouble)) {
        decodeFloatBlock<ScalarValue::kDouble>(*this, block, n);
        return;
    }
    switch (block.rawStride) {
    case 1:
        decodeWidth<1>(*this, block, n);
        break;
    case 2:
        decodeWidth<2>(*this, block, n);
        break;
    case 3:
        decodeWidth<3>(*this, block, n);
        break;
    case 4:
        decodeWidth<4>(*this, block, n);
        break;
    case 5:
        decodeWidth<5>(*this, block, n);
        break;
    case 6:
        decodeWidth<6>(*this, block, n);
        break;
    case 7:
        decodeWidth<7>(*this, block, n);
        break;
    case 8:
        decodeWidth<8>(*this, block, n);
        break;
    // Another stride leaves the values as they were.
    default:
        break;
    }
}

void LogSensorInfo::decodeBlockInPlace(RawSampleBlock& block) const
{
    const uint64_t n = std::min<uint64_t>(block.count, block.values.size());
    if (n == 0)
        return;
    const bool masked = bitMask != 0;
    // Ones from the mask's highest bit upwards. Mask 0x0FFF has bit 11 on top, so a signed 0x0FF0
    // is filled up to -16. The test for a mask keeps floorLog2 from being asked about 0.
    const uint64_t signFill = masked ? kAllOnes << zarn::floorLog2(bitMask) : 0;
    const uint64_t signBit = masked ? uint64_t(1) << zarn::floorLog2(bitMask) : 0;
    const bool identity = conversion.isIdentity();
    const bool tabled = (flags & kLookupTable) != 0;
    // Each sample would be written back as it is.
    if (!masked && identity && !tabled)
        return;
    const BlockConversion blockConversion(*this, tabled);
    const bool isSignedSensor = isSigned();
    // The raw width's own sign bit, for signed samples of an unsigned sensor.
    const bool rawSign = block.rawBits >= 1 && block.rawBits <= 64;
    // A width outside 1 to 64 would make the shift invalid; sign bit and fill are then 0, and the
    // test below never matches.
    const uint64_t rawSignBit = rawSign ? uint64_t(1) << (block.rawBits - 1) : 0;
    const uint64_t rawSignFill = rawSign ? kAllOnes << (block.rawBits - 1) : 0;
    FlaggedSample* values = block.values.data();
    for (uint64_t i = 0; i < n; ++i) {
        uint32_t t = values[i].typeCode();
        uint64_t v = values[i].payload();
        if (masked) {
            if ((t & ScalarValue::kFloatingBit) != 0) {
                // The number is truncated to an integer first, so the mask meets its integer bits
                // and not its floating bit pattern. Other floating codes are masked as they stand.
                if (t == ScalarValue::kFloat || t == ScalarValue::kDouble) {
                    ScalarValue truncated(v, t);
                    truncated.convertTo(ScalarValue::kS64);
                    v = truncated.payload();
                }
                v &= bitMask;
                t = ScalarValue::kS64;
                if (isSignedSensor && (v & signBit) != 0)
                    v |= signFill;
            } else {
                v &= bitMask;
                if (isSignedSensor) {
                    // The type has to become signed along with the fill, or an extended -16 would
                    // be read as a huge unsigned number.
                    if ((t & (ScalarValue::kFloatingBit | ScalarValue::kComCodeBit)) == 0)
                        t |= ScalarValue::kSignedBit;
                    if ((v & signBit) != 0)
                        v |= signFill;
                } else if (ScalarValue::isSignedInteger(t) && (v & rawSignBit) != 0) {
                    // The sample's type is signed although the sensor is not, so its sign comes
                    // from the raw width: with rawBits 12, a masked value with bit 11 set is
                    // filled from there.
                    v |= rawSignFill;
                }
            }
        }
        ScalarValue value(v, t);
        if (!identity)
            value = blockConversion.evaluate(value);
        if (tabled)
            value = blockConversion.lookup(value);
        values[i].set(value);
    }
}

int64_t LogSensorInfo::decodeRawValue(uint64_t raw, int width) const noexcept
{
    // Byte order is settled first, since the window and the mask refer to bit positions in the
    // reordered word.
    uint64_t x = swapBytes(raw, width);
    // A window exists only within a 16-bit word.
    if (width == 2)
        x = selectByte(x);
    if (bitMask == 0)
        return int64_t(extend(x, width));
    const uint64_t r = extend(x & bitMask, width);
    const unsigned k = zarn::floorLog2(bitMask);
    // The mask's highest bit is the sign of a masked field. Width 2, mask 0x0FFF and raw 0x0FF0,
    // with no swap or byte window, give -16 for a signed sensor and 4080 for an unsigned one.
    if (isSigned() && ((r >> k) & 1) != 0)
        return int64_t(r | (kAllOnes << k));
    return int64_t(r);
}

// Changes the caller's value in place and returns the same object. The steps undo decoding from
// its end: table, conversion, mask, then window.
ScalarValue& LogSensorInfo::encodeValue(ScalarValue& value, int width) const
{
    if ((flags & kLookupTable) != 0)
        value = table.map(value);
    if (!conversion.isIdentity())
        value = conversion.evaluateInverse(value);
    // With neither a mask nor a 16-bit word or window to fit, the value keeps its type, so a
    // floating result stays floating.
    if (!(bitMask == 0 && byteSelect == kNoByteSelect)) {
        uint32_t code;
        if (isSigned())
            code = width == 1 ? ScalarValue::kS8 : byteSelect != 0 ? ScalarValue::kS64 : ScalarValue::kS16;
        else
            code = width == 1 ? ScalarValue::kU8 : ScalarValue::kU64;
        value.convertTo(code);
        if (bitMask != 0)
            value = ScalarValue(value.payload() & bitMask, value.code());
    }
    // Moves the byte back to its place in the word, the reverse of selectByte: 0x12 with
    // byteSelect 9 becomes 0x1200. At width 1 the byte stands alone and is not shifted.
    if ((value.code() & ScalarValue::kFloatingBit) == 0 && hasByteSelect() && width != 1)
        value = ScalarValue(value.payload() << (byteSelect - 1), value.code());
    return value;
}

} // namespace qmr
