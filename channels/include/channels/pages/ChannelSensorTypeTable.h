#pragma once
// The conversion types the editor offers: the store type that makes a
// channel's conversion of each type, the order the type selector lists them
// in, and which of them a setup's display model supports.

#include <setup/channels/ChannelSensorType.h>

#include <array>
#include <cstdint>

class Setup;

namespace channels {

// The conversion TID of the type; 0 for None, Filter and the types the
// editor never offers.
uint16_t channelSensorTypeTid(ChannelSensorType type) noexcept;
// The help key of the type's selector button; null for a type without one.
const char* channelSensorTypeHelpKey(ChannelSensorType type) noexcept;
// The selector's buttons, top to bottom.
const std::array<ChannelSensorType, 21>& channelSensorTypeOrder() noexcept;
// The five types of the restricted selector (CAN signal conversions).
bool isRestrictedSensorType(ChannelSensorType type) noexcept;
// Whether the selector of the mode (1 restricted) offers the type for the
// setup: None always; Filter by the display type's filters; the others when
// the display type's selectable conversions hold their TID. The sensor
// library counts only while it is loaded.
bool isSensorTypeSupported(const Setup& setup, int mode, ChannelSensorType type, bool libraryLoaded);

} // namespace channels
