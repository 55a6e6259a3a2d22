#pragma once
// One CAN identifier kept in two values of an item: a 2-byte standard VID and
// a 4-byte extended VID, at most one of them present. Identifiers carry bit 29
// (0x20000000) for the 29-bit form; otherwise they are 11-bit identifiers.

#include <opalite/ValueInterface.h>

#include <cstdint>
#include <optional>

// The identifier, or none when neither value is there; the standard value
// wins when both are.
std::optional<uint32_t> readCanIdPair(const ValueInterface& item, uint16_t standardVid, uint16_t extendedVid);
// Writes the value of the identifier's form unless it is already held, then
// deletes the other form when present: an unchanged identifier writes nothing.
void writeCanIdPair(ValueInterface& item, uint32_t id, uint16_t standardVid, uint16_t extendedVid);
