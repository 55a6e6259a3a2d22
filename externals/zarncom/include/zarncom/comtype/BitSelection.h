#pragma once
// The bits of an ECU object that a communication code selects, and their
// text ("LSB", "B3", "B2-B4", "B{0,2,5}") shown after the object's name.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarncom {

struct BitSelection {
    uint8_t mask = 0;
    // The object's bits, at most 8 for these texts; only the low bitCount bits of mask count.
    uint8_t bitCount = 8;
};

bool selectsAllBits(BitSelection selection) noexcept;
uint8_t selectedBitCount(BitSelection selection) noexcept;
// 8 when no bit is set, at most bitCount.
uint8_t lowestSelectedBit(BitSelection selection) noexcept;
bool selectionIsContiguous(BitSelection selection) noexcept;
// Empty when no bit is selected.
zarn::String bitSelectionText(BitSelection selection);

} // namespace zarncom
