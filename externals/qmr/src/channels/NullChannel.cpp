#include "qmr/channels/NullChannel.h"

#include <algorithm>
#include <cstring>

#include "qmr/channels/RawSampleBlock.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr {

bool fixedRateIndexAtTime(int64_t time, int64_t period, uint64_t count, uint64_t& index) noexcept
{
    if (period == 0)
        return false;
    // A time at or below minus one period gives a negative quotient, which
    // taken unsigned is past every sample.
    const uint64_t found = static_cast<uint64_t>(time / period);
    if (found >= count)
        return false;
    index = found;
    return true;
}

NullChannel::NullChannel(LogChannelInfo::Ptr info, LogChannelSource* source) : LogChannel(info, source)
{
    const SampleRate rate = info->effectiveRate();
    if (rate.kind == SampleRate::Variable)
        throw zarn::Exception(zarn::translate(u"NullChannel: Cannot be a variable rate channel."));
    period_ = rate.periodNs();
    count_ = info->sampleCount;
}

NullChannel::~NullChannel() = default;

uint64_t NullChannel::readBlock(RawSampleBlock& block, uint64_t& nextIndex)
{
    if (!block.rawBytes.empty())
        std::memset(block.rawBytes.data(), 0, block.rawBytes.size());
    if (!block.times.empty())
        std::fill(block.times.begin(), block.times.end(), int64_t(0));
    if (!block.values.empty())
        std::fill(block.values.begin(), block.values.end(), FlaggedSample{});
    const uint64_t start = block.start;
    const uint64_t n = start < count_ ? std::min<uint64_t>(block.count, count_ - start) : 0;
    const uint64_t timed = std::min<uint64_t>(n, block.times.size());
    for (uint64_t k = 0; k < timed; ++k)
        block.times[k] = static_cast<int64_t>(start + k) * period_;
    nextIndex = start + n;
    return n;
}

bool NullChannel::indexAtTime(int64_t time, uint64_t& index) { return fixedRateIndexAtTime(time, period_, count_, index); }

int64_t NullChannel::timeAt(uint64_t index) { return static_cast<int64_t>(index) * period_; }

bool NullChannel::hasData() { return count_ != 0; }

bool NullChannel::dependsOn(LogChannel&) { return false; }

int64_t NullChannel::duration() { return static_cast<int64_t>(count_) * period_; }

bool NullChannel::storedLimits(double& minimum, double& maximum)
{
    minimum = 0.0;
    maximum = 0.0;
    return true;
}

bool NullChannel::isCalculated() { return false; }

} // namespace qmr
