#pragma once
// The CAN identifier of a channel or source item: VID_EXT_CAN_OUTPUT holds a
// 29-bit identifier shifted left by 3, VID_CAN_OUTPUT an 11-bit one shifted
// left by 5. Identifiers carry bit 29 (0x20000000) for the 29-bit form.

#include <opalite/ValueInterface.h>

#include <cstdint>

// 0 when the item holds neither value.
uint32_t readItemCanId(const ValueInterface& item);
// Writes the value of the identifier's form unless it is already held and
// deletes the other form when present.
void writeItemCanId(ValueInterface& item, uint32_t id);
