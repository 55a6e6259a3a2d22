/*
 * Presents one logged channel of a LogDataSource through the LogChannel interface, forwarding
 * reads, time lookups and stored limits to the source together with the channel's index or the
 * channel itself. The fixed rate variant overrides the time and index questions with arithmetic on
 * a period and a sample count taken at construction, so those calls do not reach the source, while
 * block reads and stored limits still do.
 */
#include "qmr/sources/LogDataChannel.h"

#include "qmr/channels/NullChannel.h"
#include "qmr/sources/LogDataSource.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr {

LogDataChannel::LogDataChannel(LogDataSource* source, LogChannelInfo::Ptr info, uint64_t channelIndex)
    : LogChannel(std::move(info), source), source_(source), channelIndex_(channelIndex)
{
}

LogDataChannel::~LogDataChannel() = default;

uint64_t LogDataChannel::readBlock(RawSampleBlock& block, uint64_t& nextIndex)
{
    return source_->readSamples(channelIndex_, block, nextIndex);
}

bool LogDataChannel::indexAtTime(int64_t time, uint64_t& index)
{
    return source_->indexAtTime(channelIndex_, time, index);
}

int64_t LogDataChannel::timeAt(uint64_t index)
{
    int64_t time = 0;
    source_->timeAt(time, channelIndex_, index);
    return time;
}

bool LogDataChannel::hasData()
{
    // A channel with no definition counts as having no data.
    const LogChannelInfo::Ptr info = getInfo();
    return info && info->sampleCount != 0;
}

bool LogDataChannel::dependsOn(LogChannel&) { return false; }

int64_t LogDataChannel::duration()
{
    int64_t time = 0;
    source_->duration(time, *this);
    return time;
}

bool LogDataChannel::storedLimits(double& minimum, double& maximum)
{
    return source_->storedLimits(*this, minimum, maximum);
}

bool LogDataChannel::isCalculated() { return false; }

LogDataChannelFixedRate::LogDataChannelFixedRate(LogDataSource* source, LogChannelInfo::Ptr info,
                                                 uint64_t channelIndex)
    : LogDataChannel(source, info, channelIndex)
{
    const SampleRate rate = info->effectiveRate();
    // Without one constant period the arithmetic in timeAt and duration has no meaning, so
    // construction fails.
    if (rate.kind == SampleRate::Variable)
        throw zarn::Exception(zarn::translate(u"LogDataChannelFixedRate: Variable rate channel."));
    period_ = rate.periodNs();
    // Copied once: a later change to the definition's sampleCount does not alter indexAtTime or
    // duration.
    count_ = info->sampleCount;
}

LogDataChannelFixedRate::~LogDataChannelFixedRate() = default;

bool LogDataChannelFixedRate::indexAtTime(int64_t time, uint64_t& index)
{
    return fixedRateIndexAtTime(time, period_, count_, index);
}

int64_t LogDataChannelFixedRate::timeAt(uint64_t index) { return static_cast<int64_t>(index) * period_; }

// A period of 10,000,000 and 500 samples give 5,000,000,000, one period past the last sample at
// timeAt(499).
int64_t LogDataChannelFixedRate::duration() { return static_cast<int64_t>(count_) * period_; }

} // namespace qmr
