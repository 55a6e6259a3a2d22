#pragma once
// What the channel editor lets the user change on a channel, worked out from
// the channel alone: its kind flags, its conversion type, whether its
// conversion is shared or comes from the sensor library, and what feeds it.
// The editor shows, hides, enables and disables its rows by these bits.

#include <setup/channels/ChannelSensorType.h>

#include "zarn/base/GuardedObject.h"

#include <cstdint>

class Channel;

namespace channels {

struct ChannelEditorCapabilities {
    enum Bit : uint32_t {
        NameEditable = 1u << 0,
        UnitsShown = 1u << 1,
        UnitsEnabled = 1u << 2,
        OutputUnitsEditable = 1u << 3,
        InputUnitsEditable = 1u << 4,
        ConversionShown = 1u << 5,
        ConversionTypeEditable = 1u << 6,
        ConversionEditable = 1u << 7,
        PrimaryInputEditable = 1u << 8,
        PrimaryInputShown = 1u << 9,
        CanSourceInput = 1u << 10,
        ConversionShared = 1u << 11,
        LibrarySensor = 1u << 12,
    };

    uint32_t channelFlags = 0;
    ChannelSensorType conversionType = ChannelSensorType::None;
    uint32_t bits = PrimaryInputShown;

    bool has(Bit bit) const noexcept { return (bits & bit) != 0; }
    void set(Bit bit, bool on) noexcept { bits = on ? (bits | bit) : (bits & ~uint32_t{bit}); }

    // Numeric channels have units; text and time-valued ones do not.
    static bool hasUnits(uint32_t flags) noexcept;
    // The empty record (only the primary input shown) for a dead channel.
    static ChannelEditorCapabilities fromChannel(const zarn::GuardedPtr<Channel>& channel);

    friend bool operator==(const ChannelEditorCapabilities&, const ChannelEditorCapabilities&) = default;
};

} // namespace channels
