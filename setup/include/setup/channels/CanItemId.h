#pragma once
// The CAN identifier of a channel item of the open document, written through
// its value interface so that a change is undoable: the same source form as
// readItemCanId/writeItemCanId on raw store items (CanIdPair.h).

#include <opalite/ValueInterface.h>

#include <cstdint>

// 0 when the item holds neither value; the extended value wins.
uint32_t readItemCanId(const ValueInterface& item);
// Writes only a value that differs and deletes the other form when present.
void writeItemCanId(ValueInterface& item, uint32_t id);
