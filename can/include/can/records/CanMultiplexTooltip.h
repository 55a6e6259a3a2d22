#pragma once
// The tip that explains a receive signal's multiplex role.

#include "zarn/base/String.h"

#include <cstdint>

namespace can {

// Mode 1 "This signal is the multiplexor for this CAN frame"; mode 2
// "Multiplex Index: %0 (0x%1)", the index in decimal, then in hexadecimal
// with 2 digits below 256, 4 below 65536, else 8; any other mode "Not
// Multiplexed". Translated.
zarn::String canMultiplexTooltip(uint8_t mode, uint32_t index);

} // namespace can
