#include <can/records/CanDbcData.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/domain/CanEndian.h"

namespace can {

namespace {

constexpr uint32_t kKindInteger = 0;
constexpr uint32_t kKindFloat = 256;
constexpr uint32_t kKindDouble = 512;
constexpr uint32_t kKindInteger32 = 768;
constexpr uint32_t kKindInteger64 = 1024;

// Bytes past the eighth fall out of the 8-bit mask.
uint8_t byteBit(uint32_t pattern, uint32_t shift)
{
    return shift >= 8 ? 0 : static_cast<uint8_t>(pattern << shift);
}

} // namespace

CanDbcData::CanDbcData(const sdb::signal_info& signal)
    : bitLength(signal.length), littleEndian(signal.big_endian ? 0 : 1), multiplexValue(signal.multiplex_value)
{
    startBit = signal.big_endian
                   ? static_cast<uint16_t>(zarn::motorolaStartBitToOther(signal.start_bit, signal.length, 1))
                   : signal.start_bit;
    if (signal.value_type == 1)
        dataType = 2;
    else if (signal.value_type != 0)
        dataType = 3;
    else
        dataType = signal.is_signed ? 0 : 1;
}

void CanDbcData::insertCompatibleCanMask(ValueInterface& target) const
{
    if (dataType >= 4)
        throw zarn::InternalException(zarn::String(u"CanDbcData::insertCompatibleCanMask: Unhandled DBC Data Type"));
    // A big-endian value of more than a byte is found from its first byte.
    const uint32_t first = littleEndian ? startBit : (startBit < 24 ? 0u : startBit - 24u);
    uint8_t mask = 0;
    uint32_t kind = kKindInteger;
    if (dataType == 2) {
        kind = kKindFloat;
        mask = byteBit(1, first / 8);
    } else if (dataType == 3) {
        kind = kKindDouble;
        mask = 1;
    } else if (bitLength <= 8) {
        mask = byteBit(1, startBit / 8u);
    } else if (bitLength <= 16) {
        mask = byteBit(3, 2 * (startBit / 16u));
    } else if (bitLength <= 32) {
        kind = kKindInteger32;
        mask = byteBit(1, first / 8);
    } else {
        kind = kKindInteger64;
        mask = 1;
    }
    target.insertValueT<uint8_t>(VID_CANMASK, mask);
    target.insertValueT<uint32_t>(VID_CAN_DATA_TYPE, kind);
}

} // namespace can
