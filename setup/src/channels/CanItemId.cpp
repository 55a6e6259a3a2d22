/*
 * Reads and writes an item's CAN identifier through the document interface, as an integer shifted
 * left by 3 (extended) or 5 (standard). Writing one form deletes the other, which matters because
 * reading prefers the extended one.
 */
#include <setup/channels/CanItemId.h>

#include <opalite5/Identifiers.h>

namespace {
// Bit 29, just above the 29 identifier bits; it marks an identifier as extended in memory and is
// not stored.
constexpr uint32_t kExtended = 0x20000000;
}

uint32_t readItemCanId(const ValueInterface& item)
{
    uint32_t extended = 0;
    if (item.hasValue(VID_EXT_CAN_OUTPUT) && item.getValueTP(VID_EXT_CAN_OUTPUT, &extended))
        return (extended >> 3) | kExtended;
    uint16_t standard = 0;
    if (item.hasValue(VID_CAN_OUTPUT) && item.getValueTP(VID_CAN_OUTPUT, &standard))
        return standard >> 5;
    return 0;
}

void writeItemCanId(ValueInterface& item, uint32_t id)
{
    if ((id & kExtended) != 0) {
        // The flag and anything above the 29 bits fall out of the shift.
        item.setValueT<uint32_t>(VID_EXT_CAN_OUTPUT, id << 3);
        if (item.hasValue(VID_CAN_OUTPUT))
            item.deleteValue(VID_CAN_OUTPUT);
    } else {
        item.setValueT<uint16_t>(VID_CAN_OUTPUT, static_cast<uint16_t>(id << 5));
        if (item.hasValue(VID_EXT_CAN_OUTPUT))
            item.deleteValue(VID_EXT_CAN_OUTPUT);
    }
}
