/*
 * Compares laps and finds them by time or by index. lapAt turns a time into a lap index and
 * lapRange turns an index into start and end times; -1 stands for the whole log in both.
 */
#include "qmr/channels/LogDataLapInfo.h"

#include <algorithm>

namespace qmr {

bool operator==(const LogDataLap& a, const LogDataLap& b) noexcept
{
    if (a.duration != b.duration || a.start != b.start || a.end != b.end || a.reserved1 != b.reserved1 ||
        !(a.reserved2 == b.reserved2) || a.markerSplits != b.markerSplits || a.axisSplits.size() != b.axisSplits.size())
        return false;
    for (size_t i = 0; i < a.axisSplits.size(); ++i)
        if (!(a.axisSplits[i].offset == b.axisSplits[i].offset) || a.axisSplits[i].time != b.axisSplits[i].time)
            return false;
    return true;
}

LogDataLapInfo::LogDataLapInfo() = default;

LogDataLapInfo::~LogDataLapInfo() = default;

int32_t LogDataLapInfo::lapAt(int64_t time) const noexcept
{
    if (laps.empty())
        return -1;
    // The search needs the laps in ascending order of start. With starts 0, 100 and 250, time 100
    // gives lap 1 and time 99 gives lap 0; a time before the first start also gives lap 0.
    const auto after = std::upper_bound(laps.begin(), laps.end(), time,
                                        [](int64_t t, const LogDataLap& lap) { return t < lap.start; });
    return after == laps.begin() ? 0 : int32_t(after - laps.begin() - 1);
}

std::pair<int64_t, int64_t> LogDataLapInfo::lapRange(int32_t index) const noexcept
{
    if (index == -1)
        return {0, logDuration};
    if (index < 0 || size_t(index) >= laps.size())
        return {0, 0};
    const LogDataLap& lap = laps[size_t(index)];
    // Ordered, so the first time is never above the second.
    return {std::min(lap.start, lap.end), std::max(lap.start, lap.end)};
}

bool LogDataLapInfo::sameLaps(const LogDataLapInfo& other) const noexcept
{
    return laps == other.laps;
}

} // namespace qmr
