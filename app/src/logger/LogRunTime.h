#pragma once
// How long the display can log the setup's selection: the record table the
// export would build, read without writing the store, turned into bytes per
// second, and the run time of the logger's memory at that rate.

#include <array>
#include <cstdint>
#include <vector>

#include "zarn/base/String.h"

class SetupModel;

namespace vantic::logger {

// The memory the estimate fills, in bytes.
inline constexpr uint32_t kLogMemoryBytes = 209'715'200;

// Bytes one sample of a record takes: a record whose number carries bits
// 0x3000 (CAN frames, GPS values) says its width in bits 8 to 10, every other
// record is two bytes.
uint32_t logRecordSize(uint16_t record) noexcept;

// Bytes per second of the ten period lists (1kHz first, 1Hz last), in the
// logger's 32-bit arithmetic.
uint32_t logDataRate(const std::array<std::vector<uint16_t>, 10>& records) noexcept;

// The same for the setup's record table, built with the export's builder but
// without its gauges or schedule, so that the store is left as it was. A
// setup the builder cannot read (no display or screen 0) gives 0.
uint32_t logDataRate(const SetupModel& setup);

struct LogRunTime {
    uint32_t days = 0;
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
};

// The memory's run time at the rate; all zero for no rate.
LogRunTime logRunTime(uint32_t bytesPerSecond) noexcept;

// "Run time: 1d:5h:7m:37s  -  Log Rate: 1.95kBytes/s".
zarn::String logRunTimeText(uint32_t bytesPerSecond);

} // namespace vantic::logger
