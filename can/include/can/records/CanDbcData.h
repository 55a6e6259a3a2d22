#pragma once
// The bit layout of one CAN receive signal as the importers and the device
// readers pass it on, and the older byte-mask form still written for older
// readers. Identifiers are read and written by the helpers beside the items
// (CanIdPair.h for raw items, CanItemId.h for document items, CanSource.h for
// the plain and protected reads).

#include <can/dbc/SignalInfo.h>

#include <opalite/SetupItemAdaptor.h>

#include <cstdint>
#include <string>

namespace can {

struct CanDbcData {
    std::string name;
    // The least significant bit: 8 x byte index + bit in byte, in both orders.
    uint16_t startBit = 0;
    uint16_t bitLength = 0;
    // 0 signed, 1 unsigned, 2 IEEE float, 3 IEEE double.
    uint8_t dataType = 0;
    uint8_t littleEndian = 0;
    uint32_t multiplexValue = 0;
    SetupItemAdaptor item;

    CanDbcData() = default;
    // A big-endian DBC start bit becomes the least significant bit's position.
    explicit CanDbcData(const sdb::signal_info& signal);

    // Writes VID_CANMASK and VID_CAN_DATA_TYPE for this layout; a data type
    // past 3 throws zarn::InternalException before anything is written.
    void insertCompatibleCanMask(ValueInterface& target) const;
};

} // namespace can
