#pragma once
// The conversion types that group channel item types by how they convert
// their input, with their display names.

#include <cstdint>

#include "zarn/base/String.h"

enum class ChannelSensorType : uint32_t {
    None = 0,
    Linear,
    Function,
    SensorLibrary,
    Text,
    Filter,
    Bitmask,
    Differentiator,
    Maths,
    CalibrationFactor,
    Eta,
    DistanceCountdown,
    DistanceTrip,
    TimeOfDay,
    Fuel,
    CountdownTimer,
    HistoryString,
    If,
    Case,
    Integrator,
    OnChange,
    Toggle,
    EcuText,
    Freeze,
    AudioControl,
};

// None for every item type that is no conversion.
ChannelSensorType channelSensorTypeOfTid(uint16_t tid) noexcept;
// The translated display name; empty outside the known types.
zarn::String channelSensorTypeName(uint32_t type);
inline zarn::String channelSensorTypeName(ChannelSensorType type)
{
    return channelSensorTypeName(static_cast<uint32_t>(type));
}
