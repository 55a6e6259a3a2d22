#pragma once
// The logger's own settings that an stf file carries on its main item: CAN
// output, telemetry, bus timing, beacon options and the triggers that start,
// stop and zero logging. Beacon loggers (25, 28, 30, 31) and the old family
// (3, 12, 15, 16) store them differently; other loggers store only the zero
// trigger.

#include <array>
#include <cstdint>
#include <vector>

#include "qmr/channels/LogChannelInfo.h"

namespace qmr::stf {

// A condition on one channel.
struct LogTrigger {
    LogChannelInfo::Ptr channel;
    uint8_t comparator = 0;
    // In the channel's engineering units.
    double value = 0.0;
    // Refreshed from the channel's sensor description before every write.
    uint64_t bitMask = 0;
};

struct LogTriggerPair {
    bool present = false;
    LogTrigger a;
    uint8_t logic = 0;
    LogTrigger b;
};

struct LoggerConfiguration {
    bool outputEnable = false;
    bool option2 = false;
    uint8_t serialType = 0;
    uint8_t serialType2 = 0;
    uint32_t telemetryBaud = 9600;
    uint8_t telemetrySize = 11;
    uint8_t telemetrySize2 = 11;
    // Bit 29 marks an extended identifier.
    uint32_t canOutputId = 0;
    uint8_t can1Timing0 = 0;
    uint8_t can1Timing1 = 0;
    uint16_t can0RateCode = 0;
    uint8_t can2Timing0 = 0;
    uint8_t can2Timing1 = 0;
    uint16_t can1RateCode = 0;
    uint8_t bridgeMode = 0;
    uint32_t bridgeModeHigh = 0;
    bool canListenOnly = false;
    bool can1LittleEndian = false;
    bool can2LittleEndian = false;
    bool canOutputInternals = false;
    bool useExternalBeacon = false;
    bool useGpsCanBeacon = false;
    uint16_t beaconMask = 5000;
    LogTriggerPair pair1;
    LogTriggerPair pair2;
    std::vector<LogTriggerPair> pairs;
    LogTrigger zeroTrigger;
    std::array<bool, 7> options{true, false, false, false, false, false, false};
    uint16_t can0Id = 0x580;
    uint16_t can1Id = 0x580;
};

inline bool isBeaconLogger(uint16_t type) { return type == 25 || type == 28 || type == 30 || type == 31; }
inline bool isOldConfigurationFamily(uint16_t type) { return type == 3 || type == 12 || type == 15 || type == 16; }

} // namespace qmr::stf
