#pragma once
// qmr::LogDataLap: one lap of a log, and qmr::LogDataLapInfo: the laps of a
// log as its data source published them. Counted and never changed once
// published, so that readers keep the table they took without a lock while
// a new one is built.
//
// Lap 0 runs from the start of the log to the first lap marker (the out
// lap), the last from the last lap marker to the end: n lap markers give
// n + 1 laps. Times are nanoseconds from the start of the log.

#include <cstdint>
#include <utility>
#include <vector>

#include "zarn/base/RCPtr.h"

namespace qmr {

struct LogDataLap {
    // A distance split of the log file: when the lap reached offset from its start.
    struct AxisSplit {
        double offset = 0.0;
        int64_t time = 0;
    };

    int64_t duration = 0;
    int64_t start = 0;
    int64_t end = 0;
    // Carried for the file kinds; read by nothing here.
    int64_t reserved1 = 0;
    double reserved2 = 0.0;
    // The split markers inside the lap, in marker order.
    std::vector<int64_t> markerSplits;
    std::vector<AxisSplit> axisSplits;

    // Doubles compare as doubles: a NaN is unequal to everything.
    friend bool operator==(const LogDataLap& a, const LogDataLap& b) noexcept;
};

// The maths side's names: one lap, and the laps of a log in time order,
// grown by doubling.
using LapRecord = LogDataLap;
using LapArray = std::vector<LogDataLap>;

class LogDataLapInfo : public zarn::thread::RCObjectBase {
public:
    using Ptr = zarn::RCPtr<LogDataLapInfo>;
    using ConstPtr = zarn::RCPtrConst<LogDataLapInfo>;

    LogDataLapInfo();
    ~LogDataLapInfo() override;

    size_t count() const noexcept { return laps.size(); }
    bool empty() const noexcept { return laps.empty(); }

    // The last lap whose start is at or before time; 0 before the first lap's
    // start; -1 without laps.
    int32_t lapAt(int64_t time) const noexcept;
    // -1: the whole log (0, logDuration); another negative index or one past
    // the laps: (0, 0); a lap: its start and end, the smaller first.
    std::pair<int64_t, int64_t> lapRange(int32_t index) const noexcept;
    // The same laps, lap by lap; logDuration and generation take no part.
    bool sameLaps(const LogDataLapInfo& other) const noexcept;

    // Ordered by start time.
    std::vector<LogDataLap> laps;
    // The log's duration when the table was built.
    int64_t logDuration = 0;
    // 0 for a source's first table, one more for each table after it.
    int64_t generation = 0;
};

} // namespace qmr
