#pragma once
// qmr::RawSampleLayout: where a channel's value lies in the words its logger
// stores, as the log file describes it: the stored type and width, a byte
// selection or shuffle, a bit mask and shift, or a CAN database signal.
// BitOperation::fromLayout turns it into the step that cuts the value out.

#include <cstdint>

namespace qmr {

struct RawSampleLayout {
    static constexpr int32_t kByteOrderNone = 0;
    static constexpr int32_t kLittleEndian = 1;
    static constexpr int32_t kBigEndian = 2;

    static constexpr int32_t kKindNone = 0;
    static constexpr int32_t kUnsigned = 1;
    static constexpr int32_t kSigned = 2;
    static constexpr int32_t kFloating = 3;

    // A byte-selected sample is stored as this plus its byte count.
    static constexpr int32_t kByteGroupType = 0x8000;
    static constexpr int64_t kNoLaneMap = -1;

    // Type code of a stored sample; kByteGroupType plus the count when bytes are selected.
    int32_t storageType = 2;
    int32_t sampleBytes = 2;
    // Byte shuffle; kNoLaneMap means none (built from byteMask when needed).
    int64_t byteLaneMap = kNoLaneMap;
    uint64_t bitMask = 0;
    // Where the field's lowest bit lands in the extracted value.
    int16_t bitShift = 0;
    // Offset and length of the field's bytes in a stored record.
    uint16_t byteOffset = 0;
    uint8_t dbcStartBit = 0;
    uint8_t dbcLength = 0;
    // Bytes of an 8-byte word that are selected.
    uint8_t byteMask = 0;
    // 0 means (dbcLength + 7) / 8.
    uint8_t byteLength = 0;
    int32_t byteOrder = kByteOrderNone;
    int32_t valueKind = kKindNone;

    // A non-zero mask also sets the width and the group type; a map of
    // kNoLaneMap is then replaced by the mask's own lanes.
    void setByteMask(uint8_t mask, int64_t map = kNoLaneMap);
    void setGroupStorageType();
    // The stored data-type number: 0 signed, 1 unsigned, 2 float, 3 double.
    void setValueKindFromCode(int32_t code);
    // The inverse of setValueKindFromCode; -1 when the kind has no number.
    int32_t valueKindCode() const;
    // Bytes of the word the field is cut from.
    int32_t inputWidth() const;
    bool hasByteLaneMap() const { return byteLaneMap != kNoLaneMap; }
    void clearByteLaneMap() { byteLaneMap = kNoLaneMap; }
};

} // namespace qmr
