#pragma once
// Setup documents before compatibility version 1 hold some texts in 8-bit
// Windows-1252 form; from version 1 on the store keeps them as it writes
// every text (Windows-1252, or UTF-8 with its marker).

#include <cstdint>

#include "opalite5/op5.h"

namespace qmr::stf {

// The compatibility version of setup documents this program writes.
inline constexpr uint32_t kSetupCompatibilityVersion = 1;

// The texts that documents before version 1 may hold in 8-bit form.
bool isLegacyTextVid(uint16_t vid) noexcept;

// Rewrites every such text below the item (the item included) in the form the
// store writes today; true when a stored value changed.
bool convertLegacyTexts(OP5_ITEM start);

} // namespace qmr::stf
