#pragma once
// qmr::LogSensorInfo: how a log channel's raw samples become engineering
// values: where the value sits in the raw word, its width, sign and byte
// order, and its conversion (gain and offset, rational function, lookup
// table, text table, bit string or maths expression). Read from and written
// to a logger setup's store item. Shared by reference count; never changed
// once a published channel definition holds it (changes go to a clone).

#include <cstdint>

#include <opalite/BitStringSet.h>
#include <opalite5/op5.h>

#include "qmr/channels/Formatter.h"
#include "qmr/legacy/LegacyMath.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitID.h"
#include "zarncom/values/FunctionString.h"
#include "zarncom/values/FunctionTable.h"
#include "zarncom/values/RationalFunction.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

class RawSampleBlock;

class LogSensorInfo : public zarn::thread::RCObjectBase {
public:
    // Bits of flags.
    enum Flag : uint16_t {
        kSigned = 1u << 0,
        kScalar = 1u << 1,
        kRational = 1u << 2,
        kIntegrating = 1u << 3,
        kBitMaskKind = 1u << 4,
        kLookupTable = 1u << 5,
        kFunctionString = 1u << 6,
        kComString = 1u << 7,
        kBitString = 1u << 8,
        kMaths = 1u << 9,
        kByteOrderGiven = 1u << 10,
        kLittleEndian = 1u << 11,
        kDefaultFlag = 1u << 12,
        kCopiedFlag = 1u << 13,
        kReciprocal = 1u << 14,
    };
    // The kind bits that load chooses afresh.
    static constexpr uint16_t kKindBits = kScalar | kRational | kIntegrating | kBitMaskKind | kLookupTable
                                          | kFunctionString | kComString | kMaths;

    // byteSelect: 0 the whole 16-bit word, 1 to 9 an 8-bit window starting at
    // bit byteSelect - 1, this and above no selection.
    static constexpr uint8_t kNoByteSelect = 10;

    LogSensorInfo();
    // Copies every field but the bookmark (a copy is bound to no store item);
    // the formatter is shared, the tables and lists copied.
    LogSensorInfo(const LogSensorInfo& other);
    LogSensorInfo& operator=(const LogSensorInfo&) = delete;
    ~LogSensorInfo() override;

    // A new sensor info with this one's settings, referred to by nobody else.
    virtual zarn::RCPtr<LogSensorInfo> clone() const;

    // Reads the settings of a store item; false for an item of an unsupported
    // kind and for a maths item that carries a long text.
    bool load(OP5_ITEM item);
    // Writes the settings into the item; values that are not set are deleted.
    // Throws zarn::Exception when a plain conversion has no gain-and-offset form.
    bool save(OP5_ITEM item) const;

    // The signed flag; a set integer dataType follows it, a floating one sets it.
    void setSigned(bool isSigned) noexcept;
    // The formatter of displayFormat; none for an empty one.
    void ensureFormatter();

    // Per-value steps of the decoders.
    uint64_t selectByte(uint64_t raw) const noexcept;
    bool hasByteSelect() const noexcept { return byteSelect >= 1 && byteSelect <= 9; }
    double byteWeight() const noexcept;
    uint64_t swapBytes(uint64_t raw, int size) const noexcept;
    bool isLittleEndian() const noexcept { return (flags & kByteOrderGiven) != 0 && (flags & kLittleEndian) != 0; }
    uint64_t maskAndExtend(uint64_t raw, int size) const noexcept;
    // The low size bytes, sign- or zero-extended by the signed flag; size 8
    // unchanged, a size outside 1 to 8 gives 0.
    uint64_t extend(uint64_t value, int size) const noexcept;

    bool isSigned() const noexcept { return (flags & kSigned) != 0; }

    // Decodes the block's first count raw samples into its values.
    void decodeBlock(RawSampleBlock& block) const;
    // Applies the mask, sign, conversion and table to samples already typed.
    void decodeBlockInPlace(RawSampleBlock& block) const;
    // One raw integer of width bytes: byte order, window, mask and sign, no conversion.
    int64_t decodeRawValue(uint64_t raw, int width) const noexcept;
    // The raw value the logger stores for an engineering value, in place.
    zarncom::ScalarValue& encodeValue(zarncom::ScalarValue& value, int width) const;

    int32_t bookmark = -1;
    uint8_t byteSelect = kNoByteSelect;
    zarn::String name;
    zarn::String comment;
    int32_t sampleBytes = 2;
    uint64_t bitMask = 0;
    double rangeLow = 0.0;
    double rangeHigh = 0.0;
    zarncom::RationalFunction conversion;
    uint16_t flags = kDefaultFlag;
    int32_t dataType = 0;
    zarncom::FunctionTable table;
    zarncom::FunctionString functionString;
    BitStringSet bitString;
    int16_t count = 0;
    int16_t itemTid = 0;
    int32_t storedTid = -1;
    zarn::String displayFormat;
    zarn::RCPtr<Formatter> formatter;
    zarn::String mathsText;
    LegacyMathExpression legacy;
    zarn::units::UnitID units;
    int32_t reserved = 0;
};

} // namespace qmr
