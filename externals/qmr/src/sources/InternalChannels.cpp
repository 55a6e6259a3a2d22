/*
 * Provides channels that are computed rather than read from the log: the time, the time within the
 * lap, and the lap number. A definition is built first from the log's duration and the sample
 * period, and the fixed-rate base takes its period and count from that. Block reads turn sample
 * indexes into times and ask the concrete channel's valueAt for the value at each time. Times are
 * in nanoseconds throughout, while time values are delivered in seconds.
 */
#include "qmr/sources/InternalChannels.h"

#include <algorithm>
#include <optional>

#include "qmr/channels/Formatters.h"
#include "qmr/channels/NullChannel.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/sources/LogDataSource.h"

namespace qmr {

namespace {

using zarncom::ScalarValue;

constexpr double kNsPerSecond = 1e9;

// The lap that holds a time: its index (0 before the first lap, -1 without
// laps) and, when it is one of the laps, its start.
struct LapPosition {
    int32_t index = -1;
    std::optional<int64_t> start;
};

// None without lap information at all.
std::optional<LapPosition> lapPositionAt(const LogDataLapInfo* laps, int64_t time)
{
    if (laps == nullptr)
        return std::nullopt;
    LapPosition position;
    position.index = laps->lapAt(time);
    if (position.index >= 0 && size_t(position.index) < laps->count())
        position.start = laps->laps[size_t(position.index)].start;
    return position;
}

LogChannelInfo::Ptr internalDefinition(LogDataSource& source, int64_t period, const zarn::String& name,
                                       zarn::RCPtr<Formatter> formatter)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->setFlag(ChannelSettings::kInternal, true);
    info->rawLayout.storageType = static_cast<int32_t>(ScalarValue::kDouble);
    info->rawLayout.sampleBytes = 8;
    info->ensureSensorInfo();
    info->rate = SampleRate::fromNanoseconds(period);
    LogDataInfo log;
    // Whole periods only: a log of 10.05 seconds with a period of 0.1 seconds gets 100 samples.
    source.readInfo(log);
    // A period without length cannot divide the log.
    info->setSampleCount(period > 0 && log.duration > 0 ? static_cast<uint64_t>(log.duration / period) : 0);
    info->name = name;
    info->displayFormat.clear();
    info->formatter = std::move(formatter);
    return info;
}

LogChannelInfo::Ptr lapDefinition(LogDataSource& source, int64_t period)
{
    LogChannelInfo::Ptr info = internalDefinition(source, period, u":Lap", zarn::RCPtr<Formatter>(new LapFormatter));
    info->displayCacheIndex = 0;
    return info;
}

} // namespace

InternalChannel::InternalChannel(LogDataSource* source, LogChannelInfo::Ptr info)
    : LogChannel(std::move(info), source), source_(source)
{
}

InternalChannel::~InternalChannel() = default;

// Looks at the current definition, whereas the fixed-rate reads use the count taken at
// construction.
bool InternalChannel::hasData()
{
    const LogChannelInfo::Ptr info = getInfo();
    return info && info->sampleCount != 0;
}

// Values come from the sample time and the lap table, never from another channel.
bool InternalChannel::dependsOn(LogChannel&) { return false; }

int64_t InternalChannel::duration()
{
    return source_->lapTimeRange(-1).second;
}

bool InternalChannel::storedLimits(double&, double&) { return false; }

// The period is read back from the definition's rate instead of being passed along, so times
// follow the rate that the definition reports.
InternalChannelFixedRate::InternalChannelFixedRate(LogDataSource* source, LogChannelInfo::Ptr info)
    : InternalChannel(source, info), period_(info->effectiveRate().periodNs()), count_(info->sampleCount)
{
}

InternalChannelFixedRate::~InternalChannelFixedRate() = default;

// Fills the block from its start index and returns the number of values. At or past the end it
// returns 0, and nextIndex is the start index in either case.
uint64_t InternalChannelFixedRate::readBlock(RawSampleBlock& block, uint64_t& nextIndex)
{
    const uint64_t start = block.start;
    nextIndex = start;
    if (start >= count_)
        return 0;
    // Never more than the values the block has room for.
    const uint64_t n = std::min<uint64_t>({count_ - start, block.count, block.values.size()});
    // The times buffer may be shorter than the values or empty; values beyond it are still
    // delivered.
    const uint64_t timed = std::min<uint64_t>(n, block.times.size());
    // One table for the whole block, however the laps change meanwhile.
    const LogDataLapInfo::Ptr laps = source()->effectiveLapInfo();
    for (uint64_t k = 0; k < n; ++k) {
        // With a period of 10000000 ns and start 5, the first sample is at 50000000 ns, which the
        // time channel delivers as 0.05.
        const int64_t time = static_cast<int64_t>(start + k) * period_;
        if (k < timed)
            block.times[k] = time;
        block.values[k].set(valueAt(time, laps.get()));
    }
    return n;
}

bool InternalChannelFixedRate::indexAtTime(int64_t time, uint64_t& index)
{
    return fixedRateIndexAtTime(time, period_, count_, index);
}

int64_t InternalChannelFixedRate::timeAt(uint64_t index) { return static_cast<int64_t>(index) * period_; }

// Counts full periods, so this lies one period after the time of the last sample.
int64_t InternalChannelFixedRate::duration() { return static_cast<int64_t>(count_) * period_; }

bool InternalChannelFixedRate::isCalculated() { return false; }

InternalChannelTime::InternalChannelTime(LogDataSource* source, int64_t period)
    : InternalChannelFixedRate(source,
                               internalDefinition(*source, period, u":Time", zarn::RCPtr<Formatter>(new TimeFormatter)))
{
}

InternalChannelTime::~InternalChannelTime() = default;

ScalarValue InternalChannelTime::valueAt(int64_t time, const LogDataLapInfo*) const
{
    return ScalarValue::fromDouble(static_cast<double>(time) / kNsPerSecond);
}

InternalChannelLapTime::InternalChannelLapTime(LogDataSource* source, int64_t period)
    : InternalChannelFixedRate(
          source, internalDefinition(*source, period, u":LapTime", zarn::RCPtr<Formatter>(new TimeFormatter)))
{
}

InternalChannelLapTime::~InternalChannelLapTime() = default;

ScalarValue InternalChannelLapTime::valueAt(int64_t time, const LogDataLapInfo* laps) const
{
    // Three cases: without a lap table the value is the log time, outside the laps it is 0, and
    // inside a lap it is the time since the lap's start. A lap starting at 90 s gives 5.5 at 95.5
    // s.
    const std::optional<LapPosition> lap = lapPositionAt(laps, time);
    if (!lap)
        return ScalarValue::fromDouble(static_cast<double>(time) / kNsPerSecond);
    if (!lap->start)
        return ScalarValue::fromDouble(0.0);
    return ScalarValue::fromDouble(static_cast<double>(time - *lap->start) / kNsPerSecond);
}

InternalChannelLap::InternalChannelLap(LogDataSource* source, int64_t period)
    : InternalChannelFixedRate(source, lapDefinition(*source, period))
{
}

InternalChannelLap::~InternalChannelLap() = default;

ScalarValue InternalChannelLap::valueAt(int64_t time, const LogDataLapInfo* laps) const
{
    const std::optional<LapPosition> lap = lapPositionAt(laps, time);
    // The index is passed on even when it names no lap in the table; -1 also stands for having no
    // table.
    return ScalarValue::fromSigned(lap ? lap->index : -1, ScalarValue::kS32);
}

} // namespace qmr
