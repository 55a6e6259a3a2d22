#include "qmr/channels/RawSampleLayout.h"

#include <bit>

#include "zarn/domain/EcuByteOrder.h"

namespace qmr {

void RawSampleLayout::setByteMask(uint8_t mask, int64_t map)
{
    byteMask = mask;
    if (mask != 0) {
        sampleBytes = std::popcount(mask);
        storageType = kByteGroupType + sampleBytes;
        if (map == kNoLaneMap)
            map = static_cast<int64_t>(zarn::byteMaskToBitMask(mask));
    }
    byteLaneMap = map;
}

void RawSampleLayout::setGroupStorageType() { storageType = int32_t(int64_t(kByteGroupType) + sampleBytes); }

void RawSampleLayout::setValueKindFromCode(int32_t code)
{
    switch (code & 0xFF) {
    case 0:
        valueKind = kSigned;
        break;
    case 1:
        valueKind = kUnsigned;
        break;
    case 2:
        valueKind = kFloating;
        if (dbcLength != 16)
            dbcLength = 32;
        break;
    case 3:
        valueKind = kFloating;
        dbcLength = 64;
        break;
    default:
        break;
    }
}

int32_t RawSampleLayout::valueKindCode() const
{
    switch (valueKind) {
    case kUnsigned:
        return 1;
    case kSigned:
        return 0;
    case kFloating:
        return dbcLength == 64 ? 3 : 2;
    default:
        return -1;
    }
}

int32_t RawSampleLayout::inputWidth() const { return byteMask != 0 ? 8 : sampleBytes; }

} // namespace qmr
